#pragma once

#include "base/IoResult.h"

#include <QString>
#include <QStringList>

#include <chrono>
#include <optional>

namespace orvella {

class URLConnector;

// The request frame under the storefront's operations (WebAlbumUtils): a function's address in
// query form, its GET or form post with the short-reply time-outs, the status lines of a reply,
// and the form decoding of texts the service hands out. It knows no function of the service;
// WebAlbumUtils names them and reads what their replies mean.
//
// Stateless but for the time-outs tests set; any thread, at the same time. Each request blocks its
// thread until the reply is read.
class StorefrontCall
{
public:
    StorefrontCall() = delete;

    // The form decoding: "+" is a blank, "%" and two hexadecimal digits a byte, the bytes UTF-8;
    // null for null.
    static QString decode(const QString &text);

    // The query-form address of a function; every parameter encoded. Null when a parameter is null.
    static QString functionAddress(const QString &page, const char *function, const QStringList &parameters);
    // GET of the function's address; a null parameter fails before anything is sent.
    static IoResult<QStringList>
    request(const QString &page, const char *function, const QStringList &parameters);
    // A form post of the function with the prepared parameter text; the reply lines.
    static IoResult<QStringList>
    post(const QString &page, const char *function, const QString &parameterText);
    // The failure of a request that lacks a parameter; nothing was sent.
    static IoStatus missingParameter(const char *function);

    // The line at the index, or the failure of a reply too short for it.
    static IoResult<QString> lineAt(const IoResult<QStringList> &reply, qsizetype index);
    // Whether line 1 is the word; a failure for a reply without lines.
    static IoResult<bool> lineOneIs(const IoResult<QStringList> &reply, const char *word);
    // Line 2 when line 1 is the word, else null.
    static IoResult<QString> lineTwoAfter(const IoResult<QStringList> &reply, const char *word);
    // The lines as a list text: "[a, b]".
    static QString listText(const QStringList &lines);

    // The time-outs of short replies, for tests that stall the fake service; none restores the
    // default.
    struct ReplyTimeouts
    {
        std::chrono::milliseconds connect;
        std::chrono::milliseconds total;
    };
    static void setShortReplyTimeoutsForTests(std::optional<ReplyTimeouts> timeouts);
    // The time-outs of requests that read a short reply.
    static void applyShortReplyTimeouts(URLConnector &connector);
};

} // namespace orvella
