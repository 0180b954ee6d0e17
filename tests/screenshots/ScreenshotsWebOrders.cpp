/*
 * Opens nine windows by clicking links on an orders page that a fake storefront serves into the
 * program's own browser. shoot() signs in with made-up account settings, runs the imports, the
 * project openings and the card data in that order, and clears the settings again. The three parts
 * share one page description: the imports assign its links and the later parts append theirs, so
 * the imports must come first. Each part prepares the service's replies and then calls follow(),
 * which loads the page afresh, clicks one link and hands the window that shows to an answering
 * function.
 */
#include "ScreenshotsWebOrders.h"

#include "ScreenshotProgram.h"
#include "ScreenshotRun.h"

#include "base/crypto/MemoryKeyService.h"
#include "support/EventWait.h"
#include "support/LockHolder.h"
#include "support/PageLinkClick.h"
#include "support/UiDriver.h"
#include "support/WebOrderReplies.h"

#include "base/AppState.h"
#include "base/crypto/AsymmetricEncryptionUtils.h"
#include "base/crypto/Encrypt.h"
#include "base/settings/PhotographerAccount.h"
#include "browser/Browser.h"
#include "browser/NativeBrowser.h"
#include "image/ImageData.h"
#include "image/ImageSize.h"
#include "lab/OrvelLab.h"
#include "lighttable/LightTablePanel.h"
#include "project/ImageProject.h"
#include "project/ProjectLock.h"
#include "shell/ImageMain.h"
#include "storefront/WebAlbumPreferences.h"
#include "storefront/WebAlbumUtils.h"
#include "storefront/ui/WebAlbumManager.h"

#include <QCoreApplication>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QUrlQuery>

#include <memory>

namespace orvella::screenshots {

namespace {

// Links the published crops to the orders: the crops are saved under this event and the download
// links name it as their album_id.
const QString kEvent = QStringLiteral("ev1");
// Used both as the signed-in user's password setting and for creating the key pair, so that the
// two agree.
const QString kDigest = QStringLiteral("5ebe2294ecd0e0f08eab7690d2a6ee69");

// Each text is both a link on the orders page and what follow() looks for to click, so no two may
// be equal.
const QString kAlbumImport = QStringLiteral("Download order 12");
const QString kFailedImport = QStringLiteral("Download order 13");
const QString kHeldProject = QStringLiteral("Open Held Job");
const QString kUnlockableProject = QStringLiteral("Open Jones Wedding");
const QString kKeySetUp = QStringLiteral("Card processing set-up");
const QString kCardData = QStringLiteral("Card data of order 1001");
const QString kMissingCardData = QStringLiteral("Card data of order 1002");

// A project of this computer made for the shots; its folder and id.
struct MadeProject
{
    QString folder;
    QString id;
};
// Creates the project and saves it, and lets go of the project object on return, leaving only its
// files. The caller can then take the project's lock itself. An empty id means that creating or
// saving failed.
MadeProject makeProject(const QString &name)
{
    std::unique_ptr<ImageProject> made = ImageProject::createProject(name);
    if (!made || !made->saveProjectNow().ok())
        return {};
    return {made->getProjectDir(), made->getProjectID()};
}

} // namespace

ScreenshotsWebOrders::ScreenshotsWebOrders(ScreenshotRun &run, ImageMain *window)
    : m_run(run)
    , m_window(window)
{}

QStringList ScreenshotsWebOrders::windowNames()
{
    // In the order of the shots. shoot() reports unmet conditions under the first name.
    return {QStringLiteral("services-for-album-images"),
            QStringLiteral("order-incomplete"),
            QStringLiteral("error-loading-project"),
            QStringLiteral("unable-to-lock-project"),
            QStringLiteral("card-data-setup"),
            QStringLiteral("card-data-password"),
            QStringLiteral("password-not-valid"),
            QStringLiteral("card-data-billing"),
            QStringLiteral("billing-information-not-found")};
}

// Brings up the Storefront tab, loads the orders page, clicks the link and lets answer() deal with
// the window of that title. Returns true once that window has shown; each failure on the way is
// reported under the given name. The answer must close its window, or a modal one would keep the
// click from finishing.
bool ScreenshotsWebOrders::follow(const QString &name,
                                  const QString &link,
                                  const QString &title,
                                  const std::function<void(QWidget *)> &answer)
{
    // The tab's page goes with a closed project: the tab makes it anew.
    WebAlbumManager *manager = m_window->panels().storefront;
    if (!screenshotSelectTab(m_window->getTabbedPane(), manager->getMainPanel())) {
        m_run.fail(name, QStringLiteral("the Storefront tab did not show"));
        return false;
    }
    // The tab may show another of its screens over the page.
    const bool made = !manager->getBrowser();
    // The line above has to look first: after this call a new browser can no longer be told from
    // one that was there before.
    manager->showBrowser();
    auto *view = manager->getBrowser() ? dynamic_cast<NativeBrowser *>(manager->getBrowser()->getNavBrowser())
                                       : nullptr;
    if (!view) {
        m_run.fail(name, QStringLiteral("the Storefront tab shows no service page"));
        return false;
    }
    // A new page opens on the welcome page, which must not come in over the orders page.
    if (made)
        test::waitUntil([&] { return !view->url().isEmpty() && !view->isLoading(); }, ScreenshotRun::WINDOW_DEADLINE_MS);
    // Stored again on every call, so that links appended since the last one are on the page.
    m_store.setPage(68, m_ordersPage);
    // A running number makes each address unique: the first load has n=1, the next n=2.
    const QString load = QString::number(++m_loads);
    manager->getBrowser()->setPage(m_store.pageUrl(68, QStringLiteral("&n=") + load));
    // Waits for this very load. Path and page alone would already match the orders page left by
    // the previous call, and the click would go to the old links.
    if (!test::waitUntil(
            [&] {
                return view->url().path() == test::FakeStorefront::path(68)
                       && QUrlQuery(view->url()).queryItemValue(QStringLiteral("n")) == load && !view->isLoading();
            },
            ScreenshotRun::WINDOW_DEADLINE_MS)) {
        m_run.fail(name, QStringLiteral("the orders page did not load"));
        return false;
    }
    bool shown = false;
    // The watch lives until follow() returns. It sets the flag before it calls answer(), so the
    // clicking below already counts as done while the answer runs.
    const std::unique_ptr<test::WindowWatch> watch = test::whenWindowShows(title, [&](QWidget *window) {
        shown = true;
        answer(window);
    });
    // Clicks repeatedly if need be, until the flag is set or the deadline passes.
    if (!test::clickPageElementUntil(*view, link, [&] { return shown; }, ScreenshotRun::WINDOW_DEADLINE_MS)) {
        m_run.fail(name, QStringLiteral("the link \"") + link + QStringLiteral("\" showed no \"") + title
                             + QStringLiteral("\""));
        return false;
    }
    return true;
}

std::function<void(QWidget *)> ScreenshotsWebOrders::shootAndEscape(const QString &name)
{
    // The name is captured by copy, as the function runs after shootAndEscape() has returned; the
    // object itself must still exist then. Pending events are handled first so that the window is
    // fully painted, and Escape then closes it.
    return [this, name](QWidget *window) {
        QCoreApplication::processEvents();
        m_run.save(name, ScreenshotRun::grabWithWindowsAbove(m_window, {window}));
        QTest::keyClick(window, Qt::Key_Escape);
    };
}

void ScreenshotsWebOrders::shoot()
{
    const QString first = windowNames().constFirst();
    m_run.begin(first);
    // Checked once for all three parts: shootImports() indexes two image names and takes the front
    // of the print size list without looking again.
    ImageProject *project = ImageMain::getProject();
    const std::shared_ptr<OrvelLab> lab = AppState::getLab();
    if (!project || project->getAllImageNames().size() < 2 || !lab || lab->getStandardPrintSizesList().empty()) {
        m_run.fail(first, QStringLiteral("no open project with images, or a lab without print sizes"));
        return;
    }
    // The service pages are used as a signed-in account. These settings outlast the shots, so they
    // are emptied below after the last part.
    PhotographerAccount::setPhotographerID(QStringLiteral("77"));
    WebAlbumPreferences::setUserName(QStringLiteral("studio@example.com"));
    WebAlbumPreferences::setUserPassword(kDigest);

    shootImports();
    shootProjectOpening();
    shootCardData();

    WebAlbumPreferences::setUserName(QStringLiteral(""));
    WebAlbumPreferences::setUserPassword(QStringLiteral(""));
    PhotographerAccount::setPhotographerID(QStringLiteral(""));
    screenshotSelectTab(m_window->getTabbedPane(), ImageMain::getLightTablePanel());
}

void ScreenshotsWebOrders::shootImports()
{
    ImageProject *project = ImageMain::getProject();
    // Two images published to the event, as the storefront upload leaves them.
    QStringList names;
    // The names are collected because the replies below must refer to the same two images that get
    // their crops here.
    for (const QString &key : project->getAllImageNames().mid(0, 2)) {
        const std::shared_ptr<ImageData> image = project->getImageData(key);
        names.append(image->getName());
        WebAlbumUtils::saveWebCropSet(kEvent, *image, QStringLiteral("55 0.1 0.1 0.8 0.8 1 4 0.0 -1 -1"),
                                      project->getProjectDir());
    }
    // The orders use a size the lab really has, so the import can find it.
    const QString size = AppState::getLab()->getStandardPrintSizesList().front()->getZeroPrecisionName();
    // Builds the address behind a download link, for the project that is open now. The order's
    // name goes in as it stands and must already be encoded, with "+" for a space as in
    // "Smith+album+prints".
    const auto download = [&](const QString &orderId, const QString &orderName) -> QString {
        return test::FakeStorefront::path(68) + QStringLiteral("?id=68&download=true&phov_project_id=")
               + project->getProjectID() + QStringLiteral("&order_ids=") + orderId
               + QStringLiteral("&album_id=") + kEvent + QStringLiteral("&order_name=") + orderName
               + QStringLiteral("&PHPSESSID=s77");
    };
    // Assigns the links, while the later parts append to them.
    m_ordersPage.title = QStringLiteral("Storefront orders");
    m_ordersPage.links = {{kAlbumImport, download(QStringLiteral("12"), QStringLiteral("Smith+album+prints"))},
                          {kFailedImport, download(QStringLiteral("13"), QStringLiteral("Jones+prints"))}};

    using StoreOrder = test::WebOrderReplies::StoreOrder;
    using WebImage = test::WebOrderReplies::Image;
    using WebAlbum = test::WebOrderReplies::Album;
    QString name = QStringLiteral("services-for-album-images");
    // Order 12 has both loose images and an album made from the same two, and it is the album
    // images that raise the question about services. Its shot was already begun in shoot().
    m_store.serveWebOrders(
        {StoreOrder{QStringLiteral("12"),
                    {WebImage{names[0], {size + QStringLiteral("=2")}}, WebImage{names[1], {size + QStringLiteral("=1")}}},
                    {WebAlbum{QStringLiteral("3"),
                              {names[0] + QStringLiteral("|*|1"), names[1] + QStringLiteral("|*|2|*|50")}}}}});
    follow(name, kAlbumImport, QStringLiteral("Services for Album Images"), shootAndEscape(name));
    m_run.collectFaults(name);

    name = QStringLiteral("order-incomplete");
    m_run.begin(name);
    // Order 13 names an image that is not taken from the project, and has no album, which leads to
    // the message instead of the services window.
    m_store.serveWebOrders({StoreOrder{QStringLiteral("13"), {WebImage{QStringLiteral("IMG_9.JPG"), {size + QStringLiteral("=1")}}}, {}}});
    follow(name, kFailedImport, QStringLiteral("Message"), shootAndEscape(name));
    m_run.collectFaults(name);
}

void ScreenshotsWebOrders::shootProjectOpening()
{
    QString name = QStringLiteral("error-loading-project");
    m_run.begin(name);
    // Kept as an id, since the project object may be gone once another project has been opened.
    const QString ownId = ImageMain::getProject()->getProjectID();
    // Held by another installation that left its computer's name; the other's lock is held
    // without a name, so the project opens without a lock.
    const MadeProject held = makeProject(QStringLiteral("Held Job"));
    const MadeProject unlockable = makeProject(QStringLiteral("Jones Wedding"));
    // An empty id is makeProject()'s sign of failure; without both projects neither shot can be
    // taken.
    if (held.id.isEmpty() || unlockable.id.isEmpty()) {
        m_run.fail(name, QStringLiteral("the projects to open could not be made"));
        return;
    }
    // The holder's name goes into the info file of the first project only. The second gets a lock
    // but no name, and this difference alone separates the error from the mere warning.
    QFile holder(ProjectLock::infoFilePath(held.folder));
    if (!holder.open(QIODevice::WriteOnly) || holder.write("studio-mac\n") < 0) {
        m_run.fail(name, QStringLiteral("the lock holder's name could not be written"));
        return;
    }
    // Closing writes out the buffered name, so that the program finds it in the file when it meets
    // the lock.
    holder.close();
    // Both locks must be held through the two follow() calls; they are ended explicitly before the
    // run's own project is opened again.
    test::LockHolder heldLock(ProjectLock::lockFilePath(held.folder));
    test::LockHolder unnamedLock(ProjectLock::lockFilePath(unlockable.folder));
    if (!heldLock.holds() || !unnamedLock.holds()) {
        m_run.fail(name, QStringLiteral("the projects' locks could not be taken"));
        return;
    }
    // The link carries the project's id, not its folder.
    const auto open = [](const QString &id) -> QString {
        return test::FakeStorefront::path(68) + QStringLiteral("?id=68&db_project_id=") + id;
    };
    // follow() stores the page again before loading it, which is how these new links reach the
    // browser.
    m_ordersPage.links.append({kHeldProject, open(held.id)});
    m_ordersPage.links.append({kUnlockableProject, open(unlockable.id)});
    follow(name, kHeldProject, QStringLiteral("Error Loading Project"), shootAndEscape(name));
    m_run.collectFaults(name);

    name = QStringLiteral("unable-to-lock-project");
    m_run.begin(name);
    // The warning comes once the project has changed.
    follow(name, kUnlockableProject, QStringLiteral("Unable to Lock Project"), shootAndEscape(name));
    m_run.collectFaults(name);
    // No longer needed after the second shot, and released before the projects are switched back.
    heldLock.end();
    unnamedLock.end();
    // The rest of the run goes on over its own project.
    if (ImageMain::getProject() && ImageMain::getProject()->getProjectID() != ownId) {
        // Reached only if another project took the place of the run's own; when the second link
        // did not get that far, the own project is still open and stays so.
        ImageMain::closeProject();
        // Earlier windows left images of it without their originals: opening asks, later, from a
        // worker, whether to look for them.
        m_lostOriginalsQuestion = test::whenWindowShows(QStringLiteral("Select an Option"), [](QWidget *question) {
            // The watch is held in a member because the question can come after this method has
            // returned; a local one would be gone by then.
            test::clickButton(question, QStringLiteral("No"));
        });
        // Opening goes in two steps: the project is loaded by its id, then shared ownership passes
        // to the main window. A null string from openProject() means success.
        ImageProject::OpenResult own = ImageProject::getProject(ImageProject::ProjectId{ownId}, nullptr);
        if (!own || !ImageMain::openProject(std::shared_ptr<ImageProject>(std::move(own.project))).isNull())
            m_run.fail(name, QStringLiteral("the run's own project did not open again"));
    }
}

void ScreenshotsWebOrders::shootCardData()
{
    QString name = QStringLiteral("card-data-setup");
    m_run.begin(name);
    // The account's key pair: its private half protected under the password at the service, the
    // order's card data encrypted with its public half as the service's encrypter writes it.
    test::MemoryKeyService keys;
    // The key service keeps in memory what is uploaded to it, so both halves can be picked up from
    // it below.
    const IoResult<bool> made = AsymmetricEncryptionUtils::createKey(keys, test::kCardKeyPassword, kDigest);
    // The folder and its files are deleted when the method ends. By then the store has the
    // encrypted bytes.
    const QTemporaryDir work;
    const QString publicKey = work.filePath(QStringLiteral("public.der"));
    const QString encrypted = work.filePath(QStringLiteral("card.enc"));
    QFile publicFile(publicKey);
    // The order of the tests matters: the last upload is only looked at once the key is known to
    // have been made, since constLast() needs a list that is not empty.
    if (!made.ok() || !made.value() || !publicFile.open(QIODevice::WriteOnly)
        || publicFile.write(keys.uploads.constLast().body) < 0) {
        m_run.fail(name, QStringLiteral("no card-data key pair: ") + made.errorMessage());
        return;
    }
    // The encrypter reads the key by its path, so the file has to be complete on disk first.
    publicFile.close();
    QFile card(encrypted);
    // The encrypted file is written by the left side and opened by the right side, so they must
    // run in this order. The clear text is four fields joined by "|*|".
    if (!Encrypt::encrypt(QStringLiteral("4111111111111111|*|12/2027|*|Visa|*|123"), publicKey, encrypted).ok()
        || !card.open(QIODevice::ReadOnly)) {
        m_run.fail(name, QStringLiteral("the card data could not be encrypted"));
        return;
    }
    m_store.serveCardData(card.readAll());
    // The protected private half comes from the same key pair as the public half used above;
    // otherwise even the right password could not open the card data.
    m_store.serveProtectedKey(keys.protectedPrivateKey);
    m_store.setOrderShippingBillingInfo(test::FakeStorefront::orderShippingBillingLines({}));
    m_ordersPage.links.append({kKeySetUp, test::FakeStorefront::path(74) + QStringLiteral("?id=74")});
    m_ordersPage.links.append({kCardData, test::FakeStorefront::path(8) + QStringLiteral("?id=8&order=1001")});
    m_ordersPage.links.append({kMissingCardData, test::FakeStorefront::path(8) + QStringLiteral("?id=8&order=1002")});
    // Does nothing in a dialog without a text field.
    const auto typePassword = [](QWidget *dialog, const QString &password) {
        if (QLineEdit *field = dialog->findChild<QLineEdit *>())
            test::typeInto(field, password);
    };

    // The page reports that no key is online, which makes the program offer the set-up instead of
    // asking for a password.
    m_store.setPage(74, {{{QStringLiteral("check_key_status"), QStringLiteral("no_key_online")}}, {}, {},
                         QStringLiteral("Card processing")});
    follow(name, kKeySetUp, QStringLiteral("Customer Credit Card Setup"), [&](QWidget *dialog) {
        // The password field appears only after the notice has been accepted, so the typing has to
        // wait for it.
        test::click(test::findByToolTip(dialog, QStringLiteral("I Understand")));
        test::waitUntil([dialog] { return dialog->findChild<QLineEdit *>() != nullptr; });
        typePassword(dialog, test::kCardKeyPassword);
        QCoreApplication::processEvents();
        m_run.save(name, ScreenshotRun::grabWithWindowsAbove(m_window, {dialog}));
        // The dialog is closed, not submitted: the key pair was already made above and this shot
        // needs only the filled-in form.
        dialog->close();
    });
    m_run.collectFaults(name);

    // The password typed wrong, then right: the prompt, the question and the billing display.
    name = QStringLiteral("card-data-password");
    m_run.begin(name);
    // The page tells the program, in two named values, which encrypted file to fetch and which
    // order it belongs to.
    const auto pageFor = [](const QString &fileName, const QString &orderId) {
        return test::FakeStorefront::Page{
            {{QStringLiteral("ccfname"), fileName}, {QStringLiteral("ccoid"), orderId}}, {}, {}, QStringLiteral("Order details")};
    };
    m_store.setPage(8, pageFor(QStringLiteral("1001.enc"), QStringLiteral("1001")));
    // The three watches are created inside one another's handlers but must outlive them, and the
    // last may fire after follow() has returned. They are therefore declared out here, as is the
    // flag.
    std::unique_ptr<test::WindowWatch> question;
    std::unique_ptr<test::WindowWatch> secondPrompt;
    std::unique_ptr<test::WindowWatch> display;
    bool displayed = false;
    follow(name, kCardData, QStringLiteral("Enter Password"), [&](QWidget *prompt) {
        typePassword(prompt, QStringLiteral("wrong"));
        QCoreApplication::processEvents();
        m_run.save(name, ScreenshotRun::grabWithWindowsAbove(m_window, {prompt}));
        m_run.collectFaults(name);
        m_run.begin(QStringLiteral("password-not-valid"));
        // Every watch in this chain is set just before the click that brings up its window: wrong
        // password, warning, second prompt, billing display. The next shot is begun at the same
        // point, so a fault is reported under the window being waited for.
        question = test::whenWindowShows(QStringLiteral("Password Not Valid"), [&](QWidget *warning) {
            QCoreApplication::processEvents();
            m_run.save(QStringLiteral("password-not-valid"), ScreenshotRun::grabWithWindowsAbove(m_window, {warning}));
            m_run.collectFaults(QStringLiteral("password-not-valid"));
            m_run.begin(QStringLiteral("card-data-billing"));
            // Set only now, because the second prompt has the same title as the first.
            secondPrompt = test::whenWindowShows(QStringLiteral("Enter Password"), [&](QWidget *again) {
                display = test::whenWindowShows(QStringLiteral("Billing Information"), [&](QWidget *billing) {
                    displayed = true;
                    QCoreApplication::processEvents();
                    m_run.save(QStringLiteral("card-data-billing"),
                               ScreenshotRun::grabWithWindowsAbove(m_window, {billing}));
                    billing->close();
                });
                typePassword(again, test::kCardKeyPassword);
                test::click(test::findByToolTip(again, QStringLiteral("Submit")));
            });
            test::clickButton(warning, QStringLiteral("Try Again"));
        });
        test::click(test::findByToolTip(prompt, QStringLiteral("Submit")));
    });
    // The current name tells where the chain stopped: with no warning it is "password-not-valid",
    // and after the warning "card-data-billing".
    if (!test::waitUntil([&] { return displayed; }, ScreenshotRun::WINDOW_DEADLINE_MS))
        m_run.fail(m_run.current(), QStringLiteral("the card data did not show after the password"));
    m_run.collectFaults(m_run.current());

    name = QStringLiteral("billing-information-not-found");
    m_run.begin(name);
    // Replaces page 8 with one whose file name says that there is no card file for the order, so
    // no password is asked for and the message shows directly.
    m_store.setPage(8, pageFor(QStringLiteral("file_doesnt_exist"), QStringLiteral("1002")));
    follow(name, kMissingCardData, QStringLiteral("Billing Information Not Found"), shootAndEscape(name));
    m_run.collectFaults(name);
}

} // namespace orvella::screenshots
