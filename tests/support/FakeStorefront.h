#pragma once

#include "support/FakeWebServer.h"
#include "support/StorefrontReplies.h"

#include "base/settings/PhotographerAccount.h"
#include "base/settings/SystemPreferences.h"
#include "storefront/WebAlbumPreferences.h"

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

    // ---- The storefront screen's and the card-data dialog's requests ----------------------------

    // The program's side of a login: the account id, and the login name and digest stored with
    // remember-login on. False when the settings could not be written.
    static bool storeLogin(const QString &accountId, const QString &loginName, const QString &digest)
    {
        WebAlbumPreferences::setUserName(loginName);
        WebAlbumPreferences::setRememberLogin(true);
        WebAlbumPreferences::setUserPassword(digest);
        PhotographerAccount::setPhotographerID(accountId);
        return WebAlbumPreferences::saveWebAlbumPreferences().ok();
    }
    // The site's own root, which the screen's connection test asks for.
    void serveSiteRoot() { server.setReply(QStringLiteral("/"), QByteArray("<html>Orvella</html>")); }
    // The reply of get_number_current_events: its one line.
    void setCurrentEvents(const QString &line)
    {
        server.setFunctionReply(QStringLiteral("/phov_api.php"),
                                QStringLiteral("get_number_current_events"),
                                StorefrontReplies::body({line}));
    }
    QList<FakeWebServer::Request> functionRequests(const QString &path, const QString &function) const
    {
        QList<FakeWebServer::Request> found;
        for (const FakeWebServer::Request &request : server.requests(path)) {
            if (request.queryValue(QStringLiteral("function")) == function)
                found.append(request);
        }
        return found;
    }

    // An order's billing and shipping addresses as get_order_shipping_billing_info sends them: 15
    // lines of key "=" value, the billing name, street, city, state, zip, phone and e-mail, then the
    // shipping name, street, city, state, zip and phone.
    struct OrderAddresses
    {
        QString billingFirstName = QStringLiteral("Ann");
        QString billingLastName = QStringLiteral("Lee");
        QString billingStreet = QStringLiteral("1 Main St");
        QString billingCity = QStringLiteral("Springfield");
        QString billingState = QStringLiteral("IL");
        QString billingZip = QStringLiteral("62701");
        QString phone = QStringLiteral("555-0100");
        QString email = QStringLiteral("ann@example.com");
        QString shippingFirstName = QStringLiteral("Bob");
        QString shippingLastName = QStringLiteral("Ray");
        QString shippingStreet = QStringLiteral("9 Oak Ave");
        QString shippingCity = QStringLiteral("Dayton");
        QString shippingState = QStringLiteral("OH");
        QString shippingZip = QStringLiteral("45402");
        QString shippingPhone = QStringLiteral("555-0199");
    };
    static QStringList orderShippingBillingLines(const OrderAddresses &a)
    {
        return {QStringLiteral("bill_first_name=") + a.billingFirstName,
                QStringLiteral("bill_last_name=") + a.billingLastName,
                QStringLiteral("bill_address=") + a.billingStreet,
                QStringLiteral("bill_city=") + a.billingCity,
                QStringLiteral("bill_state=") + a.billingState,
                QStringLiteral("bill_zip=") + a.billingZip,
                QStringLiteral("bill_phone=") + a.phone,
                QStringLiteral("email=") + a.email,
                QStringLiteral("ship_first_name=") + a.shippingFirstName,
                QStringLiteral("ship_last_name=") + a.shippingLastName,
                QStringLiteral("ship_address=") + a.shippingStreet,
                QStringLiteral("ship_city=") + a.shippingCity,
                QStringLiteral("ship_state=") + a.shippingState,
                QStringLiteral("ship_zip=") + a.shippingZip,
                QStringLiteral("ship_phone=") + a.shippingPhone};
    }
    void setOrderShippingBillingInfo(const QStringList &lines)
    {
        server.setFunctionReply(QStringLiteral("/phov_api.php"),
                                QStringLiteral("get_order_shipping_billing_info"),
                                StorefrontReplies::body(lines));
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
