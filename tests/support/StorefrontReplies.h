#pragma once

#include "support/FakeWebServer.h"

#include <QByteArray>
#include <QStringList>

namespace orvella::test {

// Reply bodies of the storefront service made from their lines, each ended by "\r\n" as the
// service writes them (UTF-8).
class StorefrontReplies
{
public:
    static QByteArray body(const QStringList &lines)
    {
        QByteArray text;
        for (const QString &line : lines)
            text += line.toUtf8() + "\r\n";
        return text;
    }

    static FakeWebServer::Reply reply(const QStringList &lines)
    {
        FakeWebServer::Reply answer;
        answer.body = body(lines);
        return answer;
    }
};

} // namespace orvella::test
