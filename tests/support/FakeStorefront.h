#pragma once

#include "support/FakeWebServer.h"

#include "base/settings/SystemPreferences.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace orvella::test {

// The service site over the loopback fake: the storefront address points at it while it lives,
// both login scripts answer with the welcome page, and pages are served by id at "/page<id>.php", each with its hidden
// fields, links and a link that opens a new window. The visible view and the page reader both ask
// for every page; the engine's requests carry its user agent, the reader's none.
class FakeStorefront
{
public:
    struct Page
    {
        QList<QPair<QString, QString>> hiddenFields;
        // Link texts and addresses (paths with queries, or full addresses).
        QList<QPair<QString, QString>> links;
        QString newWindowLink;
        QString title = QStringLiteral("Service page");
    };

    FakeStorefront()
        : m_previousAddress(SystemPreferences::getStorefrontAddress())
    {
        SystemPreferences::setStorefrontAddress(server.url(QStringLiteral("/")));
        setWelcomePage(Page{{}, {}, {}, QStringLiteral("Welcome")});
        for (const int id : kServedIds)
            setPage(id, Page{{}, {}, {}, QStringLiteral("Page ") + QString::number(id)});
    }

    ~FakeStorefront() { SystemPreferences::setStorefrontAddress(m_previousAddress); }
    FakeStorefront(const FakeStorefront &) = delete;
    FakeStorefront &operator=(const FakeStorefront &) = delete;

    // The ids served from the start, with a plain page each.
    static constexpr int kServedIds[] = {0, 8, 17, 18, 23, 24, 31, 40, 41, 42, 64, 68};

    // The answer of both login scripts.
    void setWelcomePage(const Page &page)
    {
        server.setReply(QStringLiteral("/index_phov.php"), reply(page));
        server.setReply(QStringLiteral("/photographer_login_phov.phtml"), reply(page));
    }
    void setPage(int id, const Page &page) { server.setReply(path(id), reply(page)); }
    // The page's address with the query after "id=<id>".
    QString pageUrl(int id, const QString &moreQuery = QString()) const
    {
        return server.url(path(id) + QStringLiteral("?id=") + QString::number(id) + moreQuery);
    }
    static QString path(int id) { return QStringLiteral("/page") + QString::number(id) + QStringLiteral(".php"); }

    QList<FakeWebServer::Request> readerRequests(const QString &path) const { return byReader(path, false); }
    QList<FakeWebServer::Request> engineRequests(const QString &path) const { return byReader(path, true); }

    static FakeWebServer::Reply reply(const Page &page)
    {
        FakeWebServer::Reply answer;
        answer.body = html(page);
        answer.contentType = "text/html; charset=utf-8";
        return answer;
    }

    static QByteArray html(const Page &page)
    {
        QByteArray text = "<html><head><title>" + page.title.toUtf8()
                          + "</title></head><body style=\"font-family:sans-serif\"><h2>" + page.title.toUtf8()
                          + "</h2><form>";
        for (const auto &[name, value] : page.hiddenFields)
            text += "<input type=\"hidden\" name=\"" + name.toUtf8() + "\" value=\"" + value.toUtf8() + "\">";
        text += "</form><ul>";
        for (const auto &[label, address] : page.links)
            text += "<li><a id=\"" + label.toUtf8() + "\" href=\"" + address.toUtf8() + "\">" + label.toUtf8()
                    + "</a></li>";
        if (!page.newWindowLink.isEmpty())
            text += "<li><a id=\"new\" target=\"_blank\" href=\"" + page.newWindowLink.toUtf8()
                    + "\">New window</a></li>";
        return text + "</ul></body></html>";
    }

    FakeWebServer server;

private:
    QString m_previousAddress;

    QList<FakeWebServer::Request> byReader(const QString &path, bool engine) const
    {
        QList<FakeWebServer::Request> found;
        for (const FakeWebServer::Request &request : server.requests(path)) {
            if (request.header("User-Agent").contains("QtWebEngine") == engine)
                found.append(request);
        }
        return found;
    }
};

} // namespace orvella::test
