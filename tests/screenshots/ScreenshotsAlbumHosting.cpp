/*
 * Takes the Storefront tab's album hosting from its welcome page through both steps and the upload
 * to the status page, then back to the welcome page to extend an older design. Each page is
 * reached by clicking the one before it, so a page that does not show fails its own name and ends
 * the shoot; a missing panorama dialog is the exception, where the status page is still tried. The
 * fake store lives for the whole shoot, and the IDs given to it, to the account and to the project
 * have to agree.
 */
#include "ScreenshotsAlbumHosting.h"

#include "ScreenshotProgram.h"
#include "ScreenshotRun.h"

#include "support/EventWait.h"
#include "support/FakeStorefront.h"
#include "support/UiDriver.h"

#include "base/settings/PhotographerAccount.h"
#include "framework/ThreadDialog.h"
#include "project/ImageProject.h"
#include "project/ProjectPreferences.h"
#include "project/group/ImageGroup.h"
#include "shell/ImageMain.h"
#include "storefront/WebAlbumPreferences.h"
#include "storefront/ui/AlbumDesignHosting.h"
#include "storefront/ui/WebAlbumManager.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>

#include <chrono>

namespace orvella::screenshots {

namespace {

// The first group is uploaded by the shoot; the second is recorded as hosted already and gives the
// Extend dialog something to act on.
const QString kGroup = QStringLiteral("Hosting Picks");
const QString kHosted = QStringLiteral("Hosted Proofs");

QWidget *visibleTitled(const QString &title)
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (widget->isVisible() && widget->windowTitle() == title)
            return widget;
    }
    return nullptr;
}

// Progress windows are recognised by their type, so their titles do not matter. The list is used
// both to wait for the first of them and to paint them into the status picture.
QList<QWidget *> progressWindows()
{
    QList<QWidget *> shown;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (qobject_cast<ThreadDialog *>(widget) && widget->isVisible())
            shown.append(widget);
    }
    return shown;
}

} // namespace

ScreenshotsAlbumHosting::ScreenshotsAlbumHosting(ScreenshotRun &run, ImageMain *window)
    : m_run(run)
    , m_window(window)
{}

QStringList ScreenshotsAlbumHosting::windowNames()
{
    // In the order shoot() takes them, where the same names are written out again.
    return {QStringLiteral("album-hosting-welcome"),
            QStringLiteral("album-hosting-step1"),
            QStringLiteral("album-hosting-step2"),
            QStringLiteral("album-hosting-panoramas"),
            QStringLiteral("album-hosting-status"),
            QStringLiteral("album-hosting-extend")};
}

void ScreenshotsAlbumHosting::shoot()
{
    QString name = QStringLiteral("album-hosting-welcome");
    m_run.begin(name);
    ImageProject *project = ImageMain::getProject();
    WebAlbumManager *manager = m_window->panels().storefront;
    test::FakeStorefront store;
    store.serveSiteRoot();
    store.setCurrentEvents(QStringLiteral("2"));
    store.setLogin(QStringLiteral("77"), true);
    store.serveAlbumReview(QStringLiteral("901"), false, QStringLiteral("smithstudio"));
    // Slow uploads, so the progress window stays while the status page is shot.
    test::FakeWebServer::Reply slow;
    slow.body = "success";
    slow.delay = std::chrono::milliseconds(400);
    store.server.setReply(test::FakeStorefront::kUploadPath, slow);
    // The same 77 that the fake store's login answers with, so the stored account and the service
    // name one photographer.
    PhotographerAccount::setPhotographerID(QStringLiteral("77"));
    WebAlbumPreferences::setUserName(QStringLiteral("studio@example.com"));
    WebAlbumPreferences::setUserPassword(QStringLiteral("5eb65d433a752f20d1da4eb86c784c8a"));
    // At least three images are required, and the groups below take up to four: a project of three
    // puts all three in each group.
    if (!project || project->getAllImageNames().size() < 3
        || !screenshotSelectTab(m_window->getTabbedPane(), manager->getMainPanel())) {
        m_run.fail(name, QStringLiteral("no open project with images, or no Storefront tab"));
        return;
    }
    // A group to host and a group hosted before.
    const QStringList keys = project->getAllImageNames();
    for (const QString &group : {kGroup, kHosted}) {
        // A group that is already in the project is kept as it is, so nothing is added to it
        // twice.
        if (!project->getGroupObjectByName(group)) {
            project->addGroup(group);
            std::vector<std::shared_ptr<ImageData>> members;
            for (const QString &key : keys.mid(0, 4))
                members.push_back(project->getImageData(key));
            project->getGroupObjectByName(group)->addImages(members);
        }
    }
    // Review 41 ties the two sides together: the project records the group as hosted under that
    // ID, and the fake store reports the same ID as active with a deactivation value. The search
    // for the Extend button further down relies on this entry.
    project->getProjectPreferences()->addAlbumReview(
        kHosted, QStringLiteral("41"), QStringLiteral("lighttablegroup"));
    store.setReviewAlbumActive(QStringLiteral("41"), true);
    store.setReviewAlbumValue(
        QStringLiteral("41"), QStringLiteral("deactivate"), QStringLiteral("1700000000"));

    manager->showHome();
    QWidget *panel = manager->getMainPanel();
    // The hosting object and its current page are asked for anew at every call, as either may be
    // null or change when a button is clicked. A page that is current but hidden, or has another
    // object name, gives null.
    const auto page = [manager](const char *pageName) -> QWidget * {
        AlbumDesignHosting *hosting = manager->getAlbumHosting();
        QWidget *current = hosting ? hosting->currentPage() : nullptr;
        return current && current->isVisible() && current->objectName() == QLatin1String(pageName) ? current
                                                                                                   : nullptr;
    };
    // Once this returns true, page() with the same name gives a widget, which the clicks below
    // rely on when they search in it.
    const auto waitForPage = [&](const char *pageName) {
        return test::waitUntil([&] { return page(pageName) != nullptr; }, ScreenshotRun::WINDOW_DEADLINE_MS);
    };
    screenshotInLoop([panel] { test::clickButton(panel, QStringLiteral("Album Review")); });
    if (!waitForPage("albumHostingWelcome")) {
        m_run.fail(name, QStringLiteral("\"Album Review\" showed no welcome page"));
        return;
    }
    // The hosting pages lie inside the main window, so a plain grab shows them; the shots with a
    // dialog or progress window in front use grabWithWindowsAbove.
    m_run.save(name, m_window->grab());
    m_run.collectFaults(name);

    name = QStringLiteral("album-hosting-step1");
    m_run.begin(name);
    screenshotInLoop([&] {
        test::click(test::findByToolTip(page("albumHostingWelcome"), QStringLiteral("Host a New Design >")));
    });
    if (!waitForPage("albumHostingStep1")) {
        m_run.fail(name, QStringLiteral("\"Host a New Design >\" showed no step 1"));
        return;
    }
    m_run.save(name, m_window->grab());
    m_run.collectFaults(name);

    name = QStringLiteral("album-hosting-step2");
    m_run.begin(name);
    // Step 1 names each radio button after its group, so the group's name finds it.
    QRadioButton *choice = page("albumHostingStep1")->findChild<QRadioButton *>(kGroup);
    if (!choice) {
        m_run.fail(name, QStringLiteral("step 1 offers no group to host"));
        return;
    }
    screenshotInLoop([&] {
        test::click(choice);
        test::click(test::findByToolTip(page("albumHostingStep1"), QStringLiteral("Next >")));
    });
    if (!waitForPage("albumHostingStep2")) {
        m_run.fail(name, QStringLiteral("\"Next >\" showed no step 2"));
        return;
    }
    QWidget *step2 = page("albumHostingStep2");
    test::typeInto(step2->findChild<QLineEdit *>(QStringLiteral("hostingTitle")),
                   QStringLiteral("Smith Picks"));
    // The box has no object name to go by here and is found by its label. The next picture depends
    // on it: with the box ticked, "Upload Album" is expected to ask for the panoramas.
    for (QCheckBox *box : step2->findChildren<QCheckBox *>()) {
        if (box->text() == QLatin1String("I have panoramas that go across two pages"))
            test::click(box);
    }
    m_run.save(name, m_window->grab());
    m_run.collectFaults(name);

    name = QStringLiteral("album-hosting-panoramas");
    m_run.begin(name);
    bool chosen = false;
    {
        // The handler is set before the click that opens the dialog, so the dialog is met even if
        // that click does not return until it closes. The watch ends with this block, while the
        // chosen flag it writes to is declared outside and outlives it.
        const std::unique_ptr<test::WindowWatch> watch
            = test::whenWindowShows(QStringLiteral("Select Panoramas"), [&](QWidget *dialog) {
                  const QList<AlbumDesignHosting::ImageSelectPanel *> tiles
                      = dialog->findChildren<AlbumDesignHosting::ImageSelectPanel *>();
                  // One tile is picked so that the picture shows a selection; without tiles the
                  // dialog is shot as it is.
                  if (!tiles.isEmpty())
                      test::click(tiles.first());
                  // The picture is taken inside the handler, since OK closes the dialog.
                  m_run.save(QStringLiteral("album-hosting-panoramas"),
                             ScreenshotRun::grabWithWindowsAbove(m_window, {dialog}));
                  // Set before OK is clicked, so the wait below can end even if that click leads
                  // straight on into the upload.
                  chosen = true;
                  test::clickButton(dialog, QStringLiteral("OK"));
              });
        screenshotInLoop([&] { test::click(test::findByToolTip(step2, QStringLiteral("Upload Album"))); });
        if (!test::waitUntil([&] { return chosen; }, ScreenshotRun::WINDOW_DEADLINE_MS))
            m_run.fail(name, QStringLiteral("the upload asked for no panoramas"));
    }
    m_run.collectFaults(name);

    name = QStringLiteral("album-hosting-status");
    m_run.begin(name);
    // The page and a progress window have to show together, and the progress window lasts only as
    // long as the upload; the delayed replies set above leave time to catch both.
    if (!waitForPage("albumHostingStatus")
        || !test::waitUntil([] { return !progressWindows().isEmpty(); }, ScreenshotRun::WINDOW_DEADLINE_MS)) {
        m_run.fail(name, QStringLiteral("the upload showed no status page or progress"));
        return;
    }
    // The list is made again for the grab, because a window seen during the wait may have closed
    // and another opened.
    m_run.save(name, ScreenshotRun::grabWithWindowsAbove(m_window, progressWindows()));
    if (!test::waitUntil([] { return visibleTitled(QStringLiteral("Upload Complete!")) != nullptr; },
                         ScreenshotRun::WINDOW_DEADLINE_MS)) {
        m_run.fail(name, QStringLiteral("the upload did not complete"));
        return;
    }
    // The completion message is closed before the page behind it is used again.
    visibleTitled(QStringLiteral("Upload Complete!"))->close();
    m_run.collectFaults(name);

    name = QStringLiteral("album-hosting-extend");
    m_run.begin(name);
    screenshotInLoop([&] {
        test::click(
            test::findByToolTip(page("albumHostingStatus"), QStringLiteral("< Return to the main page")));
    });
    // The "Album Review" button is back only with the home page, so finding it shows that the
    // return has finished.
    if (!test::waitUntil(
            [panel] { return test::findButton(panel, QStringLiteral("Album Review")) != nullptr; },
            ScreenshotRun::WINDOW_DEADLINE_MS)) {
        m_run.fail(name, QStringLiteral("\"Return to the main page\" showed no home page"));
        return;
    }
    screenshotInLoop([panel] { test::clickButton(panel, QStringLiteral("Album Review")); });
    if (!waitForPage("albumHostingWelcome")) {
        m_run.fail(name, QStringLiteral("\"Album Review\" showed no welcome page"));
        return;
    }
    QAbstractButton *extend = nullptr;
    for (QAbstractButton *button : page("albumHostingWelcome")->findChildren<QAbstractButton *>()) {
        // Every hosted design may have an "Extend" button, so the text alone does not decide; the
        // object name holds the group's name and picks the design recorded as review 41.
        if (button->text() == QLatin1String("Extend") && button->objectName() == kHosted)
            extend = button;
    }
    if (!extend) {
        m_run.fail(name, QStringLiteral("the welcome page lists no hosted design"));
        return;
    }
    screenshotInLoop([extend] { test::click(extend); });
    if (!test::waitUntil([] { return visibleTitled(QStringLiteral("Extend Album Design")) != nullptr; },
                         ScreenshotRun::WINDOW_DEADLINE_MS)) {
        m_run.fail(name, QStringLiteral("\"Extend\" showed no dialog"));
        return;
    }
    QWidget *dialog = visibleTitled(QStringLiteral("Extend Album Design"));
    m_run.save(name, ScreenshotRun::grabWithWindowsAbove(m_window, {dialog}));
    // Cancel leaves the hosted design as it was. The dialog must be gone before the tab returns to
    // its home page.
    screenshotInLoop([dialog] { test::clickButton(dialog, QStringLiteral("Cancel")); });
    test::waitForWindowGone(QStringLiteral("Extend Album Design"), ScreenshotRun::WINDOW_DEADLINE_MS);
    manager->showHome();
    // Collected last, so that faults from the cancelling and from the return to the home page are
    // charged to this window as well.
    m_run.collectFaults(name);
}

} // namespace orvella::screenshots
