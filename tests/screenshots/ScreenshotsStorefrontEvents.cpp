/*
 * Takes three shots in one chain, each needing the state the one before it left. A fake event page
 * is loaded in the Storefront tab and its link clicked until the event editor is visible; the
 * other two windows are then opened from that editor's buttons and dismissed. Each shot runs from
 * begin through save or fail to collectFaults, under a name that windowNames also lists. If the
 * editor never opens, shoot returns early, since the later shots have nothing to click.
 */
#include "ScreenshotsStorefrontEvents.h"

#include "ScreenshotProgram.h"
#include "ScreenshotRun.h"

#include "support/FakeStorefront.h"
#include "support/LightTableCells.h"
#include "support/PageLinkClick.h"
#include "support/UiDriver.h"

#include "browser/Browser.h"
#include "browser/NativeBrowser.h"
#include "image/ImageData.h"
#include "lighttable/LightTablePanel.h"
#include "project/ImageProject.h"
#include "shell/ImageMain.h"
#include "storefront/ui/AvailableImages.h"
#include "storefront/ui/AvailableImagesLightTable.h"
#include "storefront/ui/ManageImages.h"
#include "storefront/ui/SelectedImages.h"
#include "storefront/ui/SelectedImagesLightTable.h"
#include "storefront/ui/WebAlbumManager.h"

#include <QCoreApplication>

namespace orvella::screenshots {

// The run is kept by reference, so it has to outlive this object.
ScreenshotsStorefrontEvents::ScreenshotsStorefrontEvents(ScreenshotRun &run, ImageMain *window)
    : m_run(run)
    , m_window(window)
{}

// The same names, in the same order, as the ones shoot assigns to its local name; a shot added or
// renamed there has to be changed here too.
QStringList ScreenshotsStorefrontEvents::windowNames()
{
    return {QStringLiteral("storefront-event-editor"),
            QStringLiteral("storefront-sequence-groups"),
            QStringLiteral("storefront-image-options")};
}

void ScreenshotsStorefrontEvents::shoot()
{
    ImageProject *project = ImageMain::getProject();
    WebAlbumManager *manager = m_window->panels().storefront;
    QString name = QStringLiteral("storefront-event-editor");
    m_run.begin(name);
    // Lives until shoot returns, so every page load and editor request below has to happen inside
    // this function.
    test::FakeStorefront store;
    const bool tabShown = screenshotSelectTab(m_window->getTabbedPane(), manager->getMainPanel());
    if (tabShown)
        manager->showBrowser();
    // Six names are the least that give both filled groups below some images: the first takes
    // names 0 to 3, the second starts at 4.
    if (!project || project->getAllImageNames().size() < 6 || !tabShown || !manager->getBrowser()) {
        m_run.fail(name, QStringLiteral("no open project with images, or no Storefront tab"));
        return;
    }
    auto *view = dynamic_cast<NativeBrowser *>(manager->getBrowser()->getNavBrowser());
    QStringList names;
    for (const QString &key : project->getAllImageNames())
        names.append(project->getImageData(key)->getName());
    store.serveEvent(100, {});
    // mid stops at the end of the list, so with six images the second group gets two names, with
    // seven or more it gets three. The third group is empty on purpose, to show that case too.
    store.serveEventGroups({{QStringLiteral("Ceremony"), names.mid(0, 4)},
                            {QStringLiteral("Reception"), names.mid(4, 3)},
                            {QStringLiteral("Portraits"), {}}});
    test::FakeStorefront::Page event;
    event.title = QStringLiteral("Smith Wedding");
    event.links.append({QStringLiteral("editimages"),
                        test::FakeStorefront::path(23) + QStringLiteral("?id=23&photographer_id=77&wedding_id=ev9")});
    store.setPage(24, event);
    manager->getBrowser()->setPage(store.pageUrl(24));
    // Looked up anew at each use, because the editor does not exist until the link has been
    // followed; before that the result is null, which the wait below checks first.
    const auto editor = [manager] { return manager->getMainPanel()->findChild<ManageImages *>(); };
    // view is null when the browser is of another kind, and this test has to come first because
    // the click dereferences it.
    if (!view
        || !test::clickPageElementUntil(*view, QStringLiteral("editimages"), [&] {
               return editor() && editor()->isVisible();
           })) {
        m_run.fail(name, QStringLiteral("the event page's link opened no event editor"));
        return;
    }
    // Shot once both lists show the thumbnails of the cells in view, which come from their loaders.
    const auto painted = [](const LightTable &table) {
        // An empty table does not count as painted, so the wait cannot end before the images have
        // arrived.
        return !table.getImages().empty() && test::allVisibleCached(table);
    };
    // A timeout is only reported, not failed: the editor is open, so the shot is still saved and
    // the later ones go on.
    if (!test::waitUntil([&] {
            return painted(*editor()->getAvailableImages()->getLightTable())
                   && painted(*editor()->getSelectedImages()->getLightTable());
        }, ScreenshotRun::WINDOW_DEADLINE_MS))
        m_run.report(QStringLiteral("the event editor's thumbnails were not all painted"));
    m_run.save(name, ScreenshotRun::grabWithWindowsAbove(m_window, {}));
    m_run.collectFaults(name);

    name = QStringLiteral("storefront-sequence-groups");
    m_run.begin(name);
    test::click(test::findByToolTip(editor(), QStringLiteral("Sequence Groups")));
    if (QWidget *sequence = test::waitForWindow(QStringLiteral("Sequence Groups"), ScreenshotRun::WINDOW_DEADLINE_MS)) {
        screenshotChooseFirstRow(sequence);
        // Lets the row just chosen be painted before the grab.
        QCoreApplication::processEvents();
        m_run.save(name, ScreenshotRun::grabWithWindowsAbove(m_window, {sequence}));
        test::clickButton(sequence, QStringLiteral("Save & Close"));
    } else {
        m_run.fail(name, QStringLiteral("the sequence button showed no \"Sequence Groups\""));
    }
    m_run.collectFaults(name);

    name = QStringLiteral("storefront-image-options");
    m_run.begin(name);
    test::clickButton(editor(), QStringLiteral("Save Changes & Update Server"));
    if (QWidget *options = test::waitForWindow(QStringLiteral("Image Options"), ScreenshotRun::WINDOW_DEADLINE_MS)) {
        QCoreApplication::processEvents();
        m_run.save(name, ScreenshotRun::grabWithWindowsAbove(m_window, {options}));
        // Dismissed before the editor's own return button is clicked below.
        test::clickButton(options, QStringLiteral("Cancel"));
    } else {
        m_run.fail(name, QStringLiteral("\"Save Changes & Update Server\" showed no \"Image Options\""));
    }
    m_run.collectFaults(name);
    test::clickButton(editor(), QStringLiteral("< Return"));
    // Leaves the light table in front again once all three shots are done.
    screenshotSelectTab(m_window->getTabbedPane(), ImageMain::getLightTablePanel());
}

} // namespace orvella::screenshots
