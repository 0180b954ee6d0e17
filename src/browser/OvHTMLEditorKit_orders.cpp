/*
 * Brings storefront orders into the open project and opens projects that a page names.
 * downloadOrder merges the address's query with the hidden fields, then decides in turn whether to
 * hand over to the project loader, read the page again, report a name clash or import. Whichever
 * way it goes, the service learns the outcome through the next address, which loadPage opens. The
 * project's order names are looked up on the GUI thread while the calling thread waits.
 */
#include "browser/OvHTMLEditorKit.h"

#include "base/AppState.h"
#include "base/Console.h"
#include "base/Question.h"
#include "base/UiUtils.h"
#include "base/UserDialogs.h"
#include "browser/Browser.h"
#include "browser/ProjectLoader.h"
#include "framework/ProjectSession.h"
#include "order/Order.h"
#include "project/ImageProject.h"
#include "storefront/StorefrontCall.h"
#include "storefront/WebAlbumUtils.h"
#include "storefront/WebOrder.h"
#include "storefront/ui/WebAlbumManager.h"

namespace orvella {

namespace {

constexpr int kResultPageId = 71;
constexpr int kServicesPaneHeight = 125;

// A missing key becomes the literal text "null", ready to be put into an address: without a
// session id the result page gets "PHPSESSID=null". A key that is present but empty stays empty.
QString valueOrNull(const QMap<QString, QString> &values, const QString &key)
{
    const auto found = values.constFind(key);
    return found == values.constEnd() ? QStringLiteral("null") : *found;
}

// Written into the address on the first clash and looked for when the page comes back, so both
// places must use this one constant.
constexpr char kDuplicateNamesKey[] = "duplicate_order_names";

// The name is escaped because the message is HTML: an order called "A<B" is shown as typed and not
// taken as a tag.
QString duplicateOrderNameText(const QString &orderName)
{
    return QStringLiteral("<html>This project already has an order named <b>") + orderName.toHtmlEscaped()
           + QStringLiteral("</b>, so the storefront orders were not downloaded. <p>Please give the order "
                            "another name on the page and download it again.");
}

QString albumServicesText(const QStringList &services)
{
    QString text = QStringLiteral("<html>One or more of the images ordered in the album have services which<br>"
                                  "you will need to apply manually.  These services can be reviewed by<br>"
                                  "referring to the Order Summary page.  The affected images are:<br><br>");
    for (const QString &service : services)
        text += service.toHtmlEscaped() + QStringLiteral("<br>");
    return text;
}

} // namespace

void OvHTMLEditorKit::loadPage(const QString &address)
{
    m_browser.setSettingURL();
    m_browser.setPage(address);
}

void OvHTMLEditorKit::checkForLoadProject(const QUrl &address)
{
    const QString query = address.query(QUrl::FullyEncoded);
    // A quick text search over the whole query that could also hit a value, so the key lookup
    // below decides. An address that already reports a loading error is left alone; otherwise the
    // failed load would start over.
    if (!query.contains(QLatin1String("db_project_id")) || query.contains(QLatin1String("error_loading_project")))
        return;
    const QMap<QString, QString> values = WebAlbumUtils::getQueryValues(query);
    const auto id = values.constFind(QStringLiteral("db_project_id"));
    if (id == values.constEnd())
        return;
    // The shared_ptr is a temporary that ends with this statement, so a loader that works on after
    // start() has to keep itself alive.
    std::make_shared<ProjectLoader>(
        m_browser, m_browser.getWebAlbumManager(), *id, address.toString(QUrl::FullyEncoded))
        ->start();
}

void OvHTMLEditorKit::downloadOrder(const QUrl &address)
{
    QMap<QString, QString> page = WebAlbumUtils::getQueryValues(address.query(QUrl::FullyEncoded));
    const QMap<QString, QString> hidden = getHiddenFields();
    // insert replaces, so a hidden field wins over a query value of the same name:
    // "download=false" in the address with a hidden download of "true" counts as "true".
    for (auto field = hidden.constBegin(); field != hidden.constEnd(); ++field)
        page.insert(field.key(), field.value());

    const QString addressText = address.toString(QUrl::FullyEncoded);
    if (page.contains(QStringLiteral("db_project_id")) && !page.contains(QStringLiteral("error_loading_project"))) {
        checkForLoadProject(address);
        return;
    }
    if (page.value(QStringLiteral("download")) != QLatin1String("true"))
        return;
    // Gives a null string for an absent key, which the isNull tests below rely on.
    const auto value = [&page](const char *key) {
        const auto found = page.constFind(QLatin1String(key));
        return found == page.constEnd() ? QString() : *found;
    };
    const QString projectId = value("phov_project_id");
    const QString orderIds = value("order_ids");
    const QString albumId = value("album_id");
    ImageProject *project = AppState::getProject();
    // Orders go into the project the page was made for and no other. With another project open,
    // none open or an id missing, the same address is read again and nothing is imported.
    if (projectId.isNull() || !project || project->getProjectID() != projectId || orderIds.isNull()
        || albumId.isNull()) {
        loadPage(addressText);
        return;
    }
    const QString orderName = StorefrontCall::decode(value("order_name"));

    bool used = false;
    // used is filled in by reference before the next test, since this thread waits for the GUI
    // thread. Without an order name there is nothing that could clash and the lookup is skipped.
    if (!orderName.isNull())
        UiUtils::invokeAndWait([project, &orderName, &used] { used = project->getOrder(orderName) != nullptr; });
    if (used) {
        // The service asked once to have the clash named; a page that comes back still asking for
        // the same name is its answer, so the photographer is told instead of the page being read
        // again without end.
        if (page.value(QLatin1String(kDuplicateNamesKey)) == QLatin1String("true")) {
            UiUtils::showMessageAndWait(nullptr,
                                        duplicateOrderNameText(orderName),
                                        QStringLiteral("Order Name Already Used"),
                                        UserDialogs::WARNING_MESSAGE);
            return;
        }
        // "page?id=5" turns into "page?id=5&duplicate_order_names=true&" followed by the page's
        // url_params, or by "null" when it has none.
        loadPage(addressText + QLatin1Char('&') + QLatin1String(kDuplicateNamesKey) + QStringLiteral("=true&")
                 + valueOrNull(page, QStringLiteral("url_params")));
        return;
    }

    const WebOrder::ImportResult result
        = WebOrder::importOrders(*project, orderIds, orderName, albumId, &ProjectSession::editOrder);
    // An I/O failure stops here without a result page; an import that ended without success for
    // another reason still goes on to report success=false.
    if (const IoStatus *failure = result.ioFailure()) {
        Console::log(QStringLiteral(" ERROR DOWNLOADING ORDER ") + failure->errorMessage());
        return;
    }
    const bool success = result.ok();
    if (success && !result.getAlbumServices().isEmpty()) {
        Question(nullptr,
                 QStringLiteral("Services for Album Images"),
                 albumServicesText(result.getAlbumServices()))
            .kind(UserDialogs::WARNING_MESSAGE)
            .scrolling(kServicesPaneHeight)
            .ask();
    } else if (const WebAlbumExceptions::OrderIncomplete *incomplete = result.orderIncomplete()) {
        Console::log(QStringLiteral(" ORDER INCOMPLETE ") + incomplete->toString());
        Question(nullptr, QStringLiteral("Message"), incomplete->toString())
            .kind(UserDialogs::INFORMATION_MESSAGE)
            .ask();
    }
    // The old query is cut off before the new one is added, so a "download=true" in it does not
    // travel to the result page: "page?download=true" becomes "page?id=71&success=true&PHPSESSID="
    // and the session id. Without a question mark, indexOf gives -1 and the whole address is kept.
    const qsizetype query = addressText.indexOf(QLatin1Char('?'));
    loadPage((query < 0 ? addressText : addressText.left(query)) + QStringLiteral("?id=")
             + QString::number(kResultPageId) + QStringLiteral("&success=")
             + (success ? QStringLiteral("true") : QStringLiteral("false")) + QStringLiteral("&PHPSESSID=")
             + valueOrNull(page, QStringLiteral("PHPSESSID")));
}

} // namespace orvella
