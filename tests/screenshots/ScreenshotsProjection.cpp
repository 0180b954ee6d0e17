/*
 * Drives the projection sales screen from the light table to its closing and saves six pictures on
 * the way. shoot() opens the screen, handles the two dialogs of its first start through window
 * watches, and then hands the same window to shootFrames() and shootEdit(). The order matters: the
 * frames step needs the template panel that the images step opened, and Escape comes last because
 * it destroys the window. Failures are recorded per picture, and many of them let the later shots
 * go on.
 */
#include "ScreenshotsProjection.h"

#include "ScreenshotProgram.h"
#include "ScreenshotRun.h"

#include "support/EventWait.h"
#include "support/ProjectionFrames.h"
#include "support/UiDriver.h"

#include "albumdesigner/AlbumLightTable.h"
#include "base/settings/ImagePreferences.h"
#include "canvas/ImageArea.h"
#include "canvas/ImageFrame.h"
#include "canvas/TemplateDesigner.h"
#include "designer/ImageDisplay.h"
#include "image/ImageData.h"
#include "image/ImageProxies.h"
#include "lighttable/LightTable.h"
#include "lighttable/LightTablePanel.h"
#include "projection/ProjectionCanvas.h"
#include "projection/ui/FullScreenProjection.h"
#include "projection/ui/ProjectionEditImage.h"
#include "projection/ui/ProjectionLightTablePanel.h"
#include "projection/ui/ProjectionSalesDesigner.h"
#include "projection/ui/ProjectionTemplateThumbs.h"
#include "shell/ImageMain.h"
#include "templates/DigitalTemplateThumb.h"
#include "templates/ui/ThumbFlowPanel.h"

#include <QApplication>
#include <QPointer>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

namespace orvella::screenshots {

namespace {

const QString kProjection = QStringLiteral("projection");
const QString kAdjust = QStringLiteral("projection-adjust-settings");
const QString kSettings = QStringLiteral("projection-settings");
const QString kImages = QStringLiteral("projection-images");
const QString kFrames = QStringLiteral("projection-frames");
const QString kEdit = QStringLiteral("projection-edit");

// Searches the application's top-level windows, as the screen is opened by the program and no
// pointer to it is handed back. Hidden ones are passed over; null means that none shows yet.
FullScreenProjection *shownProjection()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *window = dynamic_cast<FullScreenProjection *>(widget); window && window->isVisible())
            return window;
    }
    return nullptr;
}

} // namespace

ScreenshotsProjection::ScreenshotsProjection(ScreenshotRun &run)
    : m_run(run)
{}

QStringList ScreenshotsProjection::windowNames()
{
    // The warning and the settings dialog come before the screen itself, so this order differs
    // from that of the constants above.
    return {kAdjust, kSettings, kProjection, kImages, kFrames, kEdit};
}

void ScreenshotsProjection::shoot()
{
    m_run.begin(kAdjust);
    LightTablePanel *panel = ImageMain::getLightTablePanel();
    LightTable *table = panel ? panel->getLightTable() : nullptr;
    QWidget *button = panel ? panel->findChild<QWidget *>(QStringLiteral("projection")) : nullptr;
    // The table must hold an image, because the model's first index is clicked below.
    if (!table || !button || !button->isEnabled() || table->getImages().empty()) {
        m_run.fail(kAdjust, QStringLiteral("the light table shows no images or no usable \" Projection \" button"));
        return;
    }
    // A frame in the data home's frames folder for the frames browser.
    if (writeProjectionFrameForShots().isEmpty())
        m_run.fail(kFrames, QStringLiteral("the frame \"Gallery\" could not be written"));
    const QModelIndex first = table->model()->index(0, 0);
    // Scrolled into view first: visualRect() is in viewport coordinates, and a click on an item
    // scrolled away would fall outside the viewport.
    table->scrollTo(first);
    QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, table->visualRect(first).center());

    // Both watches are armed before the button is clicked, since the dialogs may open while the
    // click is being handled. Each flag is declared ahead of the watch that writes it, so it
    // outlives that watch.
    bool settingsShown = false;
    const auto settings = test::whenWindowShows(QStringLiteral("Projection Sales Settings"), [&](QWidget *dialog) {
        settingsShown = true;
        m_run.begin(kSettings);
        screenshotShootAndClose(m_run, kSettings, dialog,
                                [](QWidget *shown) { test::clickButton(shown, QStringLiteral("Cancel")); });
    });
    bool warned = false;
    const auto warning = test::whenWindowShows(QStringLiteral("Need To Adjust Settings"), [&](QWidget *message) {
        warned = true;
        screenshotShootAndClose(m_run, kAdjust, message, [](QWidget *shown) { test::pressKey(shown, Qt::Key_Return); });
    });
    test::click(button);
    // A QPointer turns null when the window is destroyed. The waits below use this to stop reading
    // a closed screen, and the end of the shot uses it to see that Escape worked.
    QPointer<FullScreenProjection> projection;
    // The condition stores the window as it tests for it. The result of the wait is not used,
    // because the checks that follow tell apart which of the warning, the settings and the screen
    // did not come.
    test::waitUntil([&] { return (projection = shownProjection()) && settingsShown; }, ScreenshotRun::WINDOW_DEADLINE_MS);
    if (!warned)
        m_run.fail(kAdjust, QStringLiteral("the first start showed no \"Need To Adjust Settings\""));
    if (!settingsShown)
        m_run.fail(kSettings, QStringLiteral("the first start opened no settings dialog"));
    m_run.begin(kProjection);
    if (!projection) {
        m_run.fail(kProjection, QStringLiteral("\" Projection \" opened no projection screen"));
        return;
    }
    // The proxy reaches the print on its scale job.
    test::waitUntil(
        [&] {
            return projection && projection->getProjectionArea()
                   && !projection->getProjectionArea()->picture().getShownPicture().isNull();
        },
        ScreenshotRun::WINDOW_DEADLINE_MS);
    // Delivers the pending layout requests of all widgets now, so the grab has the final geometry.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    m_run.save(kProjection, projection->grab());
    m_run.collectFaults(kProjection);

    // The more-options button, then the images tab of the template panel.
    m_run.begin(kImages);
    if (QWidget *more = test::findByToolTip(projection, QStringLiteral("More Options")))
        test::click(more);
    QTabWidget *tabs = projection->templatePanel();
    // Mode 2 is the display mode in which this step and shootFrames() take the template panel as
    // shown.
    if (projection->getDisplayMode() != 2 || !tabs) {
        m_run.fail(kImages, QStringLiteral("the more-options button showed no template panel"));
    } else {
        // Tab 1 is the images browser; shootFrames() goes back to tab 0 for the frames.
        QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, Qt::NoModifier, tabs->tabBar()->tabRect(1).center());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        AlbumLightTable *strip = projection->imagesBrowser()->getLightTable();
        // Every thumbnail of the strip that shows, its picture read on the loader's worker.
        if (!test::waitUntil([&] {
                if (!projection || !strip || strip->getImages().empty())
                    return false;
                // At most the first eight images are waited for: with 5 images the loop checks 5,
                // with 20 it checks 8. An empty strip was turned away above, so the loop cannot
                // pass without checking one.
                const int shown = std::min<int>(int(strip->getImages().size()), 8);
                for (int index = 0; index < shown; ++index) {
                    const LightTable::ImagePtr &image = strip->getImages()[std::size_t(index)];
                    if (!strip->thumbnailFor(image, ImageProxies(*image).version(), index))
                        return false;
                }
                return projection->getProjectionArea()
                       && !projection->getProjectionArea()->picture().getShownPicture().isNull();
            }, ScreenshotRun::WINDOW_DEADLINE_MS))
            m_run.fail(kImages, QStringLiteral("the images browser's thumbnails did not load"));
        // Saved even when the thumbnails did not load, so the picture shows how far the browser
        // got.
        m_run.save(kImages, projection->grab());
    }
    m_run.collectFaults(kImages);

    // The QPointer converts to a plain pointer, null if the screen has gone; both methods test for
    // that before they use it.
    shootFrames(projection);
    shootEdit(projection);

    if (projection) {
        test::pressKey(projection, Qt::Key_Escape);
        // Waits for the window to be deleted, not merely hidden. A screen that stays is recorded
        // under the last picture, the edit pane's.
        if (!test::waitUntil([&] { return projection.isNull(); }, ScreenshotRun::WINDOW_DEADLINE_MS))
            m_run.fail(kEdit, QStringLiteral("the projection screen did not close on Escape"));
    }
    m_run.collectFaults(kEdit);
}

QString ScreenshotsProjection::writeProjectionFrameForShots()
{
    ImageProject *project = ImageMain::getProject();
    using Layer = test::ProjectionFrameLayer;
    // Without a project there is nothing to write the frame for. The empty result also covers a
    // frame that was not written and a thumbnail that failed, so the caller has one test to make.
    if (!project)
        return QString();
    // The photo over the frame's middle, so the ring's white inside does not hide it.
    const QString xml = test::writeProjectionFrame(*project, QStringLiteral("Gallery"), 10, 8, {Layer::Frame, Layer::Photo});
    // A frame saved by the designer carries its thumbnail, which the frames browser shows.
    if (xml.isEmpty()
        || !DesignerTemplateLibrary::writeTemplateThumb(
            nullptr, project, xml, ImagePreferences::getThumbSize()))
        return QString();
    return xml;
}

void ScreenshotsProjection::shootFrames(FullScreenProjection *projection)
{
    // The frames tab, then a double click on the frame's thumbnail loads it around the photo.
    m_run.begin(kFrames);
    // A null projection leaves tabs null as well, so the test below stops before it asks the
    // projection for its mode.
    QTabWidget *tabs = projection ? projection->templatePanel() : nullptr;
    if (!tabs || projection->getDisplayMode() != 2) {
        m_run.fail(kFrames, QStringLiteral("no template panel shows"));
        return;
    }
    QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, Qt::NoModifier, tabs->tabBar()->tabRect(0).center());
    ProjectionTemplateThumbs *frames = projection->framesBrowser();
    if (!test::waitUntil([&] { return !frames->shownTemplates().empty(); }, ScreenshotRun::WINDOW_DEADLINE_MS)) {
        m_run.fail(kFrames, QStringLiteral("the frames browser shows no frame"));
        return;
    }
    // Cell 0 exists, since the wait above saw at least one shown template. The cell's rectangle is
    // in the panel's coordinates, as the clicks need.
    const QPoint cell = frames->panel()->cellRect(0).center();
    QTest::mouseClick(frames->panel(), Qt::LeftButton, Qt::NoModifier, cell);
    QTest::mouseDClick(frames->panel(), Qt::LeftButton, Qt::NoModifier, cell);
    ProjectionSalesDesigner &view = projection->salesDesigner();
    // The frame's high-resolution pictures and the photo's proxy in place.
    if (!test::waitUntil([&] {
            // The window is tested first because view is a reference reached through it.
            if (!projection || !frames->getLoadedTemplate())
                return false;
            const ProjectionCanvas *canvas = view.getProjectionCanvas();
            if (!canvas || !canvas->hasFrame())
                return false;
            for (const ImageArea *area : canvas->canvas().getImageAreasList()) {
                // Frame areas are held to a stricter test than the photo: a frame picture 200
                // pixels wide keeps the wait going until one of width 400 replaces it, while
                // another area passes with any picture that is not null.
                const bool frame = dynamic_cast<const ImageFrame *>(area) != nullptr;
                if (area->picture().getShownPicture().isNull()
                    || (frame && area->picture().getShownPicture().width() != 400))
                    return false;
            }
            return true;
        }, ScreenshotRun::WINDOW_DEADLINE_MS))
        m_run.fail(kFrames, QStringLiteral("the frame did not load around the photo"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    m_run.save(kFrames, projection->grab());
    m_run.collectFaults(kFrames);
}

void ScreenshotsProjection::shootEdit(FullScreenProjection *projection)
{
    // A double click on the photo opens the edit pane; its return button brings the view back.
    m_run.begin(kEdit);
    if (!projection) {
        m_run.fail(kEdit, QStringLiteral("no projection screen shows"));
        return;
    }
    ProjectionSalesDesigner &view = projection->salesDesigner();
    const QPoint centre = view.rect().center();
    QTest::mouseClick(&view, Qt::LeftButton, Qt::NoModifier, centre);
    QTest::mouseDClick(&view, Qt::LeftButton, Qt::NoModifier, centre);
    // Asked for straight after the double click, without a wait, so the pane has to be made while
    // the click is handled.
    ProjectionEditImage *pane = projection->editImagePane();
    if (!pane) {
        m_run.fail(kEdit, QStringLiteral("a double click on the photo opened no edit pane"));
        return;
    }
    ImageDisplay *display = pane->getImageDisplay();
    // An image size alone is not enough; the wait also lasts until scaling has ended, so that the
    // grab does not catch a picture in between.
    if (!test::waitUntil([&] { return display->getCurrentImageDim().has_value() && !display->isScaling(); },
                         ScreenshotRun::WINDOW_DEADLINE_MS))
        m_run.fail(kEdit, QStringLiteral("the edit pane did not show the photo"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    m_run.save(kEdit, projection->grab());
    // A missing button is not reported here: the pane then stays open, and the check below records
    // it.
    if (auto *back = pane->findChild<QWidget *>(QStringLiteral("return")))
        test::click(back);
    if (projection->editImagePane())
        m_run.fail(kEdit, QStringLiteral("\"return\" did not bring the projection back"));
}

} // namespace orvella::screenshots
