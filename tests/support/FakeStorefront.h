#pragma once

#include "support/FakeWebServer.h"
#include "support/StorefrontReplies.h"
#include "support/WebOrderReplies.h"

#include "base/settings/PhotographerAccount.h"
#include "base/settings/ServiceAddresses.h"
#include "storefront/WebAlbumPreferences.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <chrono>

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
        : m_previousAddress(ServiceAddresses::getStorefrontAddress())
    {
        ServiceAddresses::setStorefrontAddress(server.url(QStringLiteral("/")));
        setWelcomePage(Page{{}, {}, {}, QStringLiteral("Welcome")});
        for (const int id : kServedIds)
            setPage(id, Page{{}, {}, {}, QStringLiteral("Page ") + QString::number(id)});
    }

    ~FakeStorefront() { ServiceAddresses::setStorefrontAddress(m_previousAddress); }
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

    // ---- The account screens' functions: login, resets, key check and change, key uploads,
    // account creation and update, homepage checks, and the XML service's plan functions. Each
    // answers every later request of its function.

    static inline const QString kAlbumReviewPath = QStringLiteral("/album_review_api.php");
    static inline const QString kStorefrontPath = QStringLiteral("/storefront_api.php");
    static inline const QString kXmlServicesPath
        = QStringLiteral("/orvella/utils/web_services/xml_web_services.php");

    void answer(const QString &path, const char *function, const QStringList &lines)
    {
        server.setFunctionReply(path, QString::fromLatin1(function), StorefrontReplies::body(lines));
    }
    // The login name belongs to the account; the password check answers as told.
    void setLogin(const QString &accountId, bool passwordCorrect)
    {
        answer(kAlbumReviewPath, "get_user_id", {QStringLiteral("accept"), accountId});
        answer(kAlbumReviewPath,
               "verify_login",
               {passwordCorrect ? QStringLiteral("accept") : QStringLiteral("decline")});
    }
    void setUnknownUser() { answer(kAlbumReviewPath, "get_user_id", {QStringLiteral("decline")}); }
    // The login name of an account id.
    void setUserName(const QString &loginName)
    {
        answer(kAlbumReviewPath, "get_user_name", {QStringLiteral("accept"), loginName});
    }
    void setKeyResetNeeded(bool needed)
    {
        answer(kStorefrontPath,
               "check_reset_keys",
               {needed ? QStringLiteral("accept") : QStringLiteral("decline")});
    }
    void setPasswordReset(const QStringList &lines)
    {
        answer(kAlbumReviewPath, "reset_account_password", lines);
    }
    void setPasswordChangeAccepted(bool accepted)
    {
        answer(kAlbumReviewPath,
               "change_online_password",
               {accepted ? QStringLiteral("accept") : QStringLiteral("decline")});
    }
    // Both key uploads and the clearing of the card data kept under the old keys succeed.
    void acceptKeyUploads()
    {
        for (const char *function : {"upload_ppk", "upload_pk", "clear_tdata"})
            answer(kStorefrontPath, function, {QStringLiteral("accept")});
    }
    // A new account gets the id; its e-mail address is free and its password is set.
    void setAccountCreation(const QString &accountId)
    {
        answer(kAlbumReviewPath, "is_existing_user", {QStringLiteral("false")});
        answer(
            kAlbumReviewPath, "create_photographer_account_no_email", {QStringLiteral("accept"), accountId});
        answer(kAlbumReviewPath, "update_photographer_account", {QStringLiteral("accept")});
        answer(kAlbumReviewPath, "silently_update_photographer_pw", {QStringLiteral("success")});
    }
    // The name check answers free or taken; the account owns the name given (none when null) and
    // a claim is accepted or refused.
    void setHomepageChecks(bool nameFree, const QString &ownName, bool claimAccepted)
    {
        answer(kAlbumReviewPath,
               "validate_event_name",
               {nameFree ? QStringLiteral("accept") : QStringLiteral("decline")});
        answer(kStorefrontPath,
               "get_storefront_homepage_address",
               ownName.isNull() ? QStringList{QStringLiteral("decline")}
                                : QStringList{QStringLiteral("accept"), ownName});
        answer(kStorefrontPath,
               "create_storefront_homepage",
               {claimAccepted ? QStringLiteral("accept") : QStringLiteral("decline")});
    }

    // A reply of the XML web service: one Property element per key and value, in order.
    static QByteArray propertyReply(const QList<QPair<QString, QString>> &properties)
    {
        QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Reply>";
        for (const auto &[key, value] : properties)
            xml += "<Property key=\"" + key.toHtmlEscaped().toUtf8() + "\">" + value.toHtmlEscaped().toUtf8()
                   + "</Property>";
        return xml + "</Reply>";
    }
    // A plan's property value: its fields as name=value items joined by "|*|".
    static QString planText(const QList<QPair<QString, QString>> &fields)
    {
        QStringList items;
        for (const auto &[name, value] : fields)
            items.append(name + QLatin1Char('=') + value);
        return items.join(QStringLiteral("|*|"));
    }
    // Points the XML web service at this server and answers the function with the properties.
    void setXmlServiceReply(const char *function, const QList<QPair<QString, QString>> &properties)
    {
        ServiceAddresses::setXmlWebServicesAddress(server.url(kXmlServicesPath));
        FakeWebServer::Reply reply;
        reply.body = propertyReply(properties);
        reply.contentType = "application/xml";
        server.setFunctionReply(kXmlServicesPath, QString::fromLatin1(function), reply);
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
    // The requests of one function to the path, in order.
    QList<FakeWebServer::Request> functionRequests(const QString &path, const QString &function) const
    {
        QList<FakeWebServer::Request> found;
        for (const FakeWebServer::Request &request : server.requests(path)) {
            if (request.queryValue(QStringLiteral("function")) == function)
                found.append(request);
        }
        return found;
    }
    QList<FakeWebServer::Request> functionRequests(const QString &path, const char *function) const
    {
        return functionRequests(path, QString::fromLatin1(function));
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

    // ---- Event uploads ---------------------------------------------------------------------
    // The event script and the upload address it hands out; every size sent there is recorded.

    static inline const QString kEventScript = QStringLiteral("/phov_api.php");
    static inline const QString kUploadPath = QStringLiteral("/upload_image.php");

    // One image size as the upload address received it: its six query fields and its body.
    struct Upload
    {
        QString imageName;
        QString albumId;
        QString photographerId;
        int width = 0;
        int height = 0;
        QString sizeType;
        QByteArray jpeg;
    };

    // The event script answers a capacity, the names the event lacks (reply lines of
    // update_album), the upload address and an event name; the other functions "success".
    void serveEvent(int capacity, const QStringList &missingNames, const QString &eventName = QString())
    {
        eventFunction("get_max_album_images", {QString::number(capacity)});
        eventFunction("update_album", missingNames);
        eventFunction("get_upload_location", {server.url(kUploadPath)});
        eventFunction("get_event_name", {eventName.isNull() ? QStringLiteral("decline") : eventName});
        for (const char *function : {"set_project_id", "set_album_upload_status", "document_individual_upload_charge",
                                     "create_quick_event"})
            eventFunction(function, {QStringLiteral("success")});
        server.setReply(kUploadPath, QByteArray("success"));
    }
    void eventFunction(const char *function, const QStringList &lines)
    {
        server.setFunctionReply(kEventScript, QString::fromLatin1(function), StorefrontReplies::body(lines));
    }
    // The upload request of that number (1 for the first) breaks off before its reply is read;
    // every other one is answered.
    void breakOffUpload(int requestNumber)
    {
        QList<FakeWebServer::Reply> replies;
        for (int i = 1; i <= requestNumber + 1; ++i) {
            FakeWebServer::Reply reply;
            reply.body = "success";
            if (i == requestNumber)
                reply.announcedLength = 1000;
            replies.append(reply);
        }
        // Upload requests name no function: they share the key of the empty one.
        server.setFunctionReplies(kUploadPath, QString(""), replies);
    }
    QList<Upload> uploads() const
    {
        QList<Upload> sent;
        for (const FakeWebServer::Request &request : server.requests(kUploadPath))
            sent.append({request.queryValue(QStringLiteral("image_name")),
                         request.queryValue(QStringLiteral("album_id")),
                         request.queryValue(QStringLiteral("photographer_id")),
                         request.queryValue(QStringLiteral("image_width")).toInt(),
                         request.queryValue(QStringLiteral("image_height")).toInt(),
                         request.queryValue(QStringLiteral("size_type")), request.body});
        return sent;
    }
    // The event script's functions in the order they were asked, each with its parameter text
    // (decoded), as "function parameters"; the Storefront home page's count of current events
    // is left out.
    QStringList eventCalls() const
    {
        QStringList calls;
        for (const FakeWebServer::Request &request : server.requests(kEventScript)) {
            QString function = request.queryValue(QStringLiteral("function"));
            QString parameters = request.queryValue(QStringLiteral("parameters"));
            if (function.isNull()) {
                function = request.formValue(QStringLiteral("function"));
                parameters = request.formValue(QStringLiteral("parameters"));
            }
            if (function == QLatin1String("get_number_current_events"))
                continue;
            calls.append(function + QLatin1Char(' ') + parameters);
        }
        return calls;
    }

    // The event page's hidden fields as the service writes them; a null value leaves the field out.
    static Page groupPage(const QString &groups,
                          const QString &cropping,
                          const QString &watermarking,
                          const QString &quality,
                          const QString &sharpening,
                          const QString &albumId)
    {
        Page page;
        page.title = QStringLiteral("Event");
        const std::pair<const char *, QString> fields[] = {{"groupstoupload", groups},
                                                           {"croppingselection", cropping},
                                                           {"watermarkingselection", watermarking},
                                                           {"imagequalityselection", quality},
                                                           {"sharpeningselection", sharpening},
                                                           {"alb_id", albumId}};
        for (const auto &[name, value] : fields) {
            if (!value.isNull())
                page.hiddenFields.append({QString::fromLatin1(name), value});
        }
        return page;
    }
    // The event page (id 24) with a "save" link to a second page of the same id, which hands the
    // saved choices over as the service does after a save.
    static inline const QString kSavedEventPath = QStringLiteral("/event_saved.php");
    void serveEventPage(const Page &saved)
    {
        Page event;
        event.title = QStringLiteral("Your event");
        event.links.append({QStringLiteral("save"), kSavedEventPath + QStringLiteral("?id=24")});
        setPage(24, event);
        server.setReply(kSavedEventPath, reply(saved));
    }

    // ---- The event image editor's requests ------------------------------------------------------
    // The event's groups in order, each with its image names: get_album_classifications names the
    // groups and get_album_group_images answers the groups' requests in turn (the editor asks in
    // the groups' order; the last answer stands for every later request). No group: the service
    // names none.
    void serveEventGroups(const QList<QPair<QString, QStringList>> &groups)
    {
        QStringList names;
        QList<FakeWebServer::Reply> images;
        for (const auto &[name, imageNames] : groups) {
            names.append(name);
            images.append(StorefrontReplies::reply(imageNames));
        }
        if (images.isEmpty())
            images.append(StorefrontReplies::reply({}));
        eventFunction("get_album_classifications", names);
        server.setFunctionReplies(kEventScript, QStringLiteral("get_album_group_images"), images);
    }
    // The reply of get_album_preview_domains: its one line.
    void setPreviewDomains(const QString &line) { eventFunction("get_album_preview_domains", {line}); }

    // ---- Price lists -------------------------------------------------------------------------

    static inline const QString kStorefrontScript = QStringLiteral("/storefront_api.php");

    // The parameters of every import_price_list request, decoded, in order.
    QList<QStringList> importedPriceLists() const
    {
        QList<QStringList> lists;
        for (const FakeWebServer::Request &request : server.requests(kStorefrontScript)) {
            if (request.queryValue(QStringLiteral("function")) == QLatin1String("import_price_list"))
                lists.append(request.queryValue(QStringLiteral("parameters")).split(QStringLiteral("|*|")));
        }
        return lists;
    }

    // ---- Web orders ------------------------------------------------------------------------
    // The event script holds the customer orders: each order function answers from its queue,
    // every reply after the delay; the billing lines of the first order (the 15 standard ones
    // when none are given) and set_order_to_processed answer every request.

    static constexpr std::chrono::milliseconds kWebOrderDelay{20};

    void serveWebOrders(const QList<WebOrderReplies::StoreOrder> &orders)
    {
        serveWebOrders(orders, orderShippingBillingLines(OrderAddresses()), kWebOrderDelay);
    }
    void serveWebOrders(const QList<WebOrderReplies::StoreOrder> &orders,
                        const QStringList &billingLines,
                        std::chrono::milliseconds delay)
    {
        const WebOrderReplies::Queues queues = WebOrderReplies::queues(orders);
        for (auto queue = queues.constBegin(); queue != queues.constEnd(); ++queue)
            setWebOrderReplies(queue.key(), queue.value(), delay);
        setWebOrderReplies(QStringLiteral("get_order_shipping_billing_info"), {billingLines}, delay);
        setWebOrderReplies(QStringLiteral("set_order_to_processed"), {{QStringLiteral("success")}}, delay);
    }
    // One reply per request of the function in turn, the last answering every later one.
    void setWebOrderReplies(const QString &function,
                            const QList<QStringList> &queue,
                            std::chrono::milliseconds delay = kWebOrderDelay)
    {
        QList<FakeWebServer::Reply> replies;
        for (const QStringList &lines : queue) {
            FakeWebServer::Reply reply = StorefrontReplies::reply(lines);
            // The server waits its delay before the head and again before the body.
            reply.delay = delay / 2;
            replies.append(reply);
        }
        server.setFunctionReplies(kEventScript, function, replies);
    }
    // The function fails with a server error from now on.
    void failWebOrderFunction(const QString &function)
    {
        FakeWebServer::Reply reply;
        reply.status = 500;
        server.setFunctionReply(kEventScript, function, reply);
    }
    // The order ids that set_order_to_processed was sent, in order.
    QStringList processedOrders() const
    {
        QStringList ids;
        for (const FakeWebServer::Request &request : functionRequests(kEventScript, "set_order_to_processed"))
            ids.append(request.queryValue(QStringLiteral("parameters")));
        return ids;
    }

    // ---- Card data and the card-data key -------------------------------------------------------
    // The storefront script sends an order's card-data file (get_file_data) and the account's
    // protected private key (download_ppk) as octet streams that announce their lengths; an
    // announced length above the body's breaks the reply off, as a lost connection does. The
    // removal of the service's copy and the upload of a key protected anew are accepted.

    void serveCardData(const QByteArray &file, qint64 announcedLength = -1)
    {
        server.setFunctionReply(kStorefrontPath, QString::fromLatin1("get_file_data"), octets(file, announcedLength));
        answer(kStorefrontPath, "remove_order_billing_info", {QStringLiteral("accept")});
    }
    void serveProtectedKey(const QByteArray &key)
    {
        server.setFunctionReply(kStorefrontPath, QString::fromLatin1("download_ppk"), octets(key, -1));
        answer(kStorefrontPath, "upload_ppk", {QStringLiteral("accept")});
    }
    // The storefront script's functions in the order they were asked.
    QStringList storefrontCalls() const
    {
        QStringList calls;
        for (const FakeWebServer::Request &request : server.requests(kStorefrontPath))
            calls.append(request.queryValue(QStringLiteral("function")));
        return calls;
    }
    static FakeWebServer::Reply octets(const QByteArray &body, qint64 announcedLength)
    {
        FakeWebServer::Reply reply;
        reply.body = body;
        reply.contentType = "application/octet-stream";
        reply.announcedLength = announcedLength;
        return reply;
    }

    // ---- Album design hosting ----------------------------------------------------------------
    // The review script's functions for hosted designs; the deletion's end time and the name
    // candidates come from the hosting's own clock, which tests set.

    // Names are free, a new album gets the id, every change, page removal and comments check is
    // accepted (comments as told), the account's homepage is the name given, and the event script
    // hands out the upload address and takes the list of pages. An album id without a status of
    // its own is not active.
    void serveAlbumReview(const QString &newAlbumId, bool commentsExist = false,
                          const QString &homepage = QStringLiteral("studio"))
    {
        answer(kAlbumReviewPath, "validate_event_name", {QStringLiteral("accept")});
        answer(kAlbumReviewPath, "create_album", {QStringLiteral("accept"), newAlbumId});
        answer(kAlbumReviewPath, "get_review_album_val", {QStringLiteral("decline")});
        answer(kAlbumReviewPath, "get_review_album_settings_val", {QStringLiteral("decline")});
        for (const char *function : {"update_review_album", "update_review_album_settings", "delete_online_album_images"})
            answer(kAlbumReviewPath, function, {QStringLiteral("accept")});
        answer(kAlbumReviewPath,
               "check_if_comments_exist",
               {commentsExist ? QStringLiteral("accept") : QStringLiteral("decline")});
        answer(kStorefrontPath,
               "get_storefront_homepage_address",
               homepage.isNull() ? QStringList{QStringLiteral("decline")}
                                 : QStringList{QStringLiteral("accept"), homepage});
        eventFunction("get_upload_location", {server.url(kUploadPath)});
        eventFunction("update_album", {QStringLiteral("success")});
        server.setReply(kUploadPath, QByteArray("success"));
    }
    // A value (status, deactivate, groom_first_name, password) or a setting (allow_comments,
    // prepend_cover) of one album: line 2 after "accept"; a null value declines.
    void setReviewAlbumValue(const QString &albumId, const QString &key, const QString &value)
    {
        reviewAnswer("get_review_album_val", albumId + QStringLiteral("|*|") + key, value);
    }
    void setReviewAlbumSetting(const QString &albumId, const QString &key, const QString &value)
    {
        reviewAnswer("get_review_album_settings_val", albumId + QStringLiteral("|*|") + key, value);
    }
    void setReviewAlbumActive(const QString &albumId, bool active)
    {
        setReviewAlbumValue(albumId, QStringLiteral("status"), active ? QStringLiteral("active") : QStringLiteral("expired"));
    }
    // One reply to the function's requests with these parameters.
    void reviewAnswer(const char *function, const QString &parameters, const QString &value)
    {
        server.setParameterReplies(kAlbumReviewPath,
                                   QString::fromLatin1(function),
                                   parameters,
                                   {StorefrontReplies::reply(value.isNull() ? QStringList{QStringLiteral("decline")}
                                                                            : QStringList{QStringLiteral("accept"), value})});
    }

    // The decoded parameters of each request of a review function, in order.
    QStringList reviewParameters(const char *function) const
    {
        QStringList parameters;
        for (const FakeWebServer::Request &request : functionRequests(kAlbumReviewPath, function))
            parameters.append(request.queryValue(QStringLiteral("parameters")));
        return parameters;
    }
    // The changes sent, in order, as "key=value" (values and settings alike).
    QStringList reviewChanges() const
    {
        QStringList changes;
        for (const FakeWebServer::Request &request : server.requests(kAlbumReviewPath)) {
            const QString function = request.queryValue(QStringLiteral("function"));
            if (function != QLatin1String("update_review_album")
                && function != QLatin1String("update_review_album_settings"))
                continue;
            const QStringList parts = request.queryValue(QStringLiteral("parameters")).split(QStringLiteral("|*|"));
            if (parts.size() == 3)
                changes.append(parts.at(1) + QLatin1Char('=') + parts.at(2));
        }
        return changes;
    }

    // ---- The order manager's list ------------------------------------------------------------
    // The general script answers market_order_query with the document (a market-order-list).
    static inline const QString kGeneralPath = QStringLiteral("/phov_api.php");
    void serveMarketOrders(const QByteArray &document)
    {
        FakeWebServer::Reply reply;
        reply.body = document;
        reply.contentType = "text/xml; charset=utf-8";
        server.setFunctionReply(kGeneralPath, QStringLiteral("market_order_query"), reply);
    }
    QList<FakeWebServer::Request> marketOrderRequests() const
    {
        return functionRequests(kGeneralPath, "market_order_query");
    }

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
