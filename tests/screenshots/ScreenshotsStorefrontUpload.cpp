/*
 * Drives image uploads against a fake storefront and shoots the progress window, the questions and
 * the messages they bring up. Most shots follow one pattern: arm a watch for a window title, load
 * a page that starts an upload, then let the watch's handler save the shot and dismiss the window.
 * The order matters, since the first upload feeds three shots in a row, and the later ones change
 * the server's replies, the project's groups or a file on disk and put them back afterwards. The
 * two helpers search the visible top-level windows, for the progress dialog by type and for other
 * windows by title.
 */
#include "ScreenshotsStorefrontUpload.h"

#include "ScreenshotProgram.h"
#include "ScreenshotRun.h"

#include "support/FakeStorefront.h"
#include "support/PageLinkClick.h"
#include "support/UiDriver.h"

#include "browser/Browser.h"
#include "browser/NativeBrowser.h"
#include "browser/OvHTMLEditorKit.h"
#include "framework/ThreadDialog.h"
#include "image/ImageData.h"
#include "lighttable/LightTablePanel.h"
#include "project/ImageProject.h"
#include "shell/ImageMain.h"
#include "storefront/ui/WebAlbumManager.h"

#include <QApplication>
#include <QFile>
#include <QTest>

#include <chrono>

namespace orvella::screenshots {

namespace {

// Returns the first visible progress dialog, or null. Callers ask again each time instead of
// keeping the pointer, since the dialog can go away whenever events are processed.
ThreadDialog *shownProgress()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *dialog = qobject_cast<ThreadDialog *>(widget); dialog && dialog->isVisible())
            return dialog;
    }
    return nullptr;
}

// The title has to match exactly; null means no such window is visible yet, which lets a wait poll
// it.
QWidget *shownTitled(const QString &title)
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (widget->isVisible() && widget->windowTitle() == title)
            return widget;
    }
    return nullptr;
}

} // namespace

ScreenshotsStorefrontUpload::ScreenshotsStorefrontUpload(ScreenshotRun &run, ImageMain *window)
    : m_run(run)
    , m_window(window)
{}

// Matches the names used in shoot, in the order the shots are taken.
QStringList ScreenshotsStorefrontUpload::windowNames()
{
    return {QStringLiteral("storefront-upload-progress"),
            QStringLiteral("stop-image-upload"),
            QStringLiteral("image-upload-complete"),
            QStringLiteral("too-many-images"),
            QStringLiteral("remove-empty-groups"),
            QStringLiteral("locate-high-res-images"),
            QStringLiteral("uploaded-price-lists"),
            QStringLiteral("sample-storefront-complete")};
}

void ScreenshotsStorefrontUpload::shoot()
{
    ImageProject *project = ImageMain::getProject();
    WebAlbumManager *manager = m_window->panels().storefront;
    QString name = QStringLiteral("storefront-upload-progress");
    m_run.begin(name);
    // The tab opens on its home page; the service's pages follow a login, which the Storefront
    // shots have shown. This pass's own fake service serves them.
    test::FakeStorefront store;
    const bool tabShown = screenshotSelectTab(m_window->getTabbedPane(), manager->getMainPanel());
    if (tabShown)
        manager->showBrowser();
    // Two images are the minimum because the event is served with the first two names, and because
    // the later limit of 1 image has to be exceeded.
    if (!project || project->getAllImageNames().size() < 2 || !tabShown || !manager->getBrowser()) {
        m_run.fail(name, QStringLiteral("no open project with images, or no Storefront tab"));
        return;
    }
    auto *view = dynamic_cast<NativeBrowser *>(manager->getBrowser()->getNavBrowser());
    QStringList names;
    for (const QString &key : project->getAllImageNames())
        names.append(project->getImageData(key)->getName());
    store.serveEvent(100, names.mid(0, 2), QStringLiteral("sunset"));
    // Slow uploads, so the progress window stays while it is shot and closed.
    test::FakeWebServer::Reply slow;
    slow.body = "success";
    slow.delay = std::chrono::milliseconds(700);
    store.server.setReply(test::FakeStorefront::kUploadPath, slow);
    // The saved-event page with everything fixed but the quality and the event id. Each upload
    // below uses its own id, ev1 to ev4.
    const auto savedPage = [](const QString &quality, const QString &eventId) {
        return test::FakeStorefront::groupPage(QStringLiteral("All Images"),
                                               QStringLiteral("crop"),
                                               QStringLiteral("watermark"),
                                               quality,
                                               QString(),
                                               eventId);
    };
    store.serveEventPage(savedPage(QStringLiteral("good"), QStringLiteral("ev1")));
    manager->getBrowser()->setPage(store.pageUrl(24));
    // This waits for the request to reach the fake server, not for the page to be drawn; the click
    // below therefore repeats until the progress window shows.
    if (!view
        || !test::waitUntil([&] { return !store.engineRequests(test::FakeStorefront::path(24)).isEmpty(); },
                            ScreenshotRun::WINDOW_DEADLINE_MS)) {
        m_run.fail(name, QStringLiteral("the event page did not load"));
        return;
    }
    if (!test::clickPageElementUntil(
            *view, QStringLiteral("save"), [] { return shownProgress() != nullptr; })) {
        m_run.fail(name, QStringLiteral("the save link started no upload"));
        return;
    }
    m_run.save(name, ScreenshotRun::grabWithWindowsAbove(m_window, {shownProgress()}));
    m_run.collectFaults(name);

    name = QStringLiteral("stop-image-upload");
    m_run.begin(name);
    // Declared outside the block so that it outlives the watch whose handler sets it.
    bool asked = false;
    {
        // Armed before close, so the question is answered even if close does not return until it
        // has been.
        const std::unique_ptr<test::WindowWatch> watch
            = test::whenWindowShows(QStringLiteral("Stop Image Upload?"), [&](QWidget *question) {
                  asked = true;
                  // The question stands over the progress window, beyond the main window's edge.
                  m_run.save(name, question->grab());
                  // Answering No keeps the upload running, and the next shot needs it to finish.
                  test::clickButton(question, QStringLiteral("No"));
              });
        if (ThreadDialog *progress = shownProgress())
            progress->close();
        if (!test::waitUntil([&] { return asked; }, ScreenshotRun::WINDOW_DEADLINE_MS))
            m_run.fail(name, QStringLiteral("closing the progress window asked nothing"));
    }
    m_run.collectFaults(name);

    // Shoots a message that needs no answer but Escape. The watch is armed before start runs, so a
    // message that appears during start is caught as well. It is declared after shown and so
    // destroyed first, which keeps the handler from writing to a variable that is gone.
    const auto shootMessage
        = [this](const QString &shot, const QString &title, const std::function<void()> &start) {
              m_run.begin(shot);
              bool shown = false;
              const std::unique_ptr<test::WindowWatch> watch
                  = test::whenWindowShows(title, [&](QWidget *message) {
                        shown = true;
                        // Gives the message a chance to paint before it is grabbed.
                        QCoreApplication::processEvents();
                        m_run.save(shot, ScreenshotRun::grabWithWindowsAbove(m_window, {message}));
                        QTest::keyClick(message, Qt::Key_Escape);
                    });
              start();
              if (!test::waitUntil([&] { return shown; }, ScreenshotRun::WINDOW_DEADLINE_MS))
                  m_run.fail(shot, QStringLiteral("no \"") + title + QStringLiteral("\" message"));
              m_run.collectFaults(shot);
          };
    // Nothing to start: this message comes from the slow upload that was left running above.
    shootMessage(QStringLiteral("image-upload-complete"), QStringLiteral("Image Upload Complete"), [] {});
    // The delayed reply is replaced only after the first upload's window is gone; the uploads from
    // here on are answered without the delay.
    test::waitUntil([] { return shownProgress() == nullptr; }, ScreenshotRun::WINDOW_DEADLINE_MS);
    store.server.setReply(test::FakeStorefront::kUploadPath, QByteArray("success"));

    // Shared by loadSaved and leaveEventPage, so that no two of their addresses are the same: the
    // first load has n=1, leaving the page n=2, the next load n=3, and so on. A repeated address
    // could be taken for the page already shown.
    int load = 0;
    // The path stays the same for every load, so the reply has to be replaced before the browser
    // is sent there.
    const auto loadSaved = [&](const test::FakeStorefront::Page &page) {
        store.server.setReply(test::FakeStorefront::kSavedEventPath, test::FakeStorefront::reply(page));
        manager->getBrowser()->setPage(store.server.url(test::FakeStorefront::kSavedEventPath
                                                        + QStringLiteral("?id=24&n=%1").arg(++load)));
    };
    // With a maximum of 1, the project's two or more images are too many.
    shootMessage(QStringLiteral("too-many-images"), QStringLiteral("Too many images"), [&] {
        store.eventFunction("get_max_album_images", {QStringLiteral("1")});
        loadSaved(savedPage(QStringLiteral("good"), QStringLiteral("ev2")));
    });
    // Raised again, or the uploads below would stop at the same message.
    store.eventFunction("get_max_album_images", {QStringLiteral("100")});

    // Away from the event page, whose panel reloads it when the groups change.
    const auto leaveEventPage = [&] {
        manager->getBrowser()->setPage(store.pageUrl(0, QStringLiteral("&n=%1").arg(++load)));
        // Waits until the browser's kit reports page 0, since setPage may return before the new
        // page is in place and the groups are changed right after this.
        test::waitUntil([&] { return manager->getBrowser()->getKit().getCurrentPageID() == 0; },
                        ScreenshotRun::WINDOW_DEADLINE_MS);
    };
    leaveEventPage();
    // Stays without images, and is named in the page loaded below, which is what brings up the
    // question.
    project->addGroup(QStringLiteral("Empty Group"));
    name = QStringLiteral("remove-empty-groups");
    m_run.begin(name);
    {
        bool shown = false;
        const std::unique_ptr<test::WindowWatch> watch
            = test::whenWindowShows(QStringLiteral("Remove Empty Groups?"), [&](QWidget *question) {
                  shown = true;
                  m_run.save(name, ScreenshotRun::grabWithWindowsAbove(m_window, {question}));
                  test::clickButton(question, QStringLiteral("Cancel"));
              });
        // The group names are joined by "|*|", so this page asks for two groups, the full one and
        // the empty one.
        loadSaved(test::FakeStorefront::groupPage(QStringLiteral("All Images|*|Empty Group"),
                                                  QStringLiteral("crop"),
                                                  QStringLiteral("watermark"),
                                                  QStringLiteral("good"),
                                                  QString(),
                                                  QStringLiteral("ev3")));
        if (!test::waitUntil([&] { return shown; }, ScreenshotRun::WINDOW_DEADLINE_MS))
            m_run.fail(name, QStringLiteral("no \"Remove Empty Groups?\" question"));
    }
    m_run.collectFaults(name);
    // Needed a second time, because deleting the group is also a change of groups.
    leaveEventPage();
    project->deleteGroup(project->getGroupObjectByName(QStringLiteral("Empty Group")));

    // One original moved away for the shot, and back after it.
    const std::shared_ptr<ImageData> first = project->getImageData(project->getAllImageNames().constFirst());
    const QString original = first->getOriginalFile();
    const QString aside = original + QStringLiteral(".aside");
    // For example, "a.jpg" becomes "a.jpg.aside". When the move fails the shot is still tried, and
    // the report explains why its question may not come.
    if (!QFile::rename(original, aside))
        m_run.report(QStringLiteral("could not move the original aside: ") + original);
    name = QStringLiteral("locate-high-res-images");
    m_run.begin(name);
    {
        bool shown = false;
        const std::unique_ptr<test::WindowWatch> watch = test::whenWindowShows(
            QStringLiteral("Unable to locate high resolution images."), [&](QWidget *question) {
                shown = true;
                m_run.save(name, ScreenshotRun::grabWithWindowsAbove(m_window, {question}));
                test::clickButton(question, QStringLiteral("Cancel Upload"));
            });
        // Cancelling brings a second message. Its watch is armed before the load too, because the
        // message can follow the answer at once.
        const std::unique_ptr<test::WindowWatch> cancelled
            = test::whenWindowShows(QStringLiteral("Image Upload Cancelled"),
                                    [](QWidget *message) { QTest::keyClick(message, Qt::Key_Escape); });
        // The pages before this one ask for "good"; this one asks for "better", and it is loaded
        // only after the original has been moved away.
        loadSaved(savedPage(QStringLiteral("better"), QStringLiteral("ev4")));
        if (!test::waitUntil([&] { return shown; }, 20000)) {
            // On a timeout the failure lists each visible window as title/class, which shows what
            // came up in place of the question.
            QStringList titles;
            for (QWidget *widget : QApplication::topLevelWidgets()) {
                if (widget->isVisible())
                    titles.append(widget->windowTitle() + QLatin1Char('/')
                                  + QLatin1String(widget->metaObject()->className()));
            }
            m_run.fail(name,
                       QStringLiteral("no question for the missing original; shown: ") + titles.join(", "));
        } else
            test::waitUntil([&] { return cancelled->fired(); }, ScreenshotRun::WINDOW_DEADLINE_MS);
    }
    // Moved back only after the upload has been cancelled or the wait has run out. QFile::rename
    // does not overwrite, so an original that never moved stays as it is.
    QFile::rename(aside, original);
    m_run.collectFaults(name);

    // Started by a page's hidden field, not by an upload: the load of page 64 with this field set
    // to true brings up the message.
    shootMessage(QStringLiteral("uploaded-price-lists"), QStringLiteral("Uploaded Price Lists"), [&] {
        test::FakeStorefront::Page login;
        login.title = QStringLiteral("Logged in");
        login.hiddenFields = {{QStringLiteral("phov_import_pricelists"), QStringLiteral("true")}};
        store.setPage(64, login);
        manager->getBrowser()->setPage(store.pageUrl(64));
    });

    name = QStringLiteral("sample-storefront-complete");
    m_run.begin(name);
    // The reply with the new event's id has to be in place before the setup below asks for it.
    store.eventFunction("create_quick_event", {QStringLiteral("quick1")});
    manager->setupQuickStorefront();
    // Polled after the call, with no watch, so the window is shot and closed here and not in a
    // handler.
    if (!test::waitUntil([] { return shownTitled(QStringLiteral("Upload Complete!")) != nullptr; },
                         ScreenshotRun::WINDOW_DEADLINE_MS)) {
        m_run.fail(name, QStringLiteral("the sample storefront did not complete"));
    } else {
        QWidget *complete = shownTitled(QStringLiteral("Upload Complete!"));
        QCoreApplication::processEvents();
        m_run.save(name, ScreenshotRun::grabWithWindowsAbove(m_window, {complete}));
        complete->close();
    }
    m_run.collectFaults(name);
    // The light table is put back in front, whether or not the last shot succeeded.
    screenshotSelectTab(m_window->getTabbedPane(), ImageMain::getLightTablePanel());
}

} // namespace orvella::screenshots
