/*
 * Tests the frame browser of the projection window: listing and grouping frames, loading, renaming
 * and removing them, and the control row beside them. Frames live in folders on disk, so a test
 * that needs them calls writeFrames before openFrames builds the window. Helpers turn a frame's
 * name into its cell and send real mouse events there, and popupTexts reads or chooses from the
 * menus that open. Results are taken from the window's current canvas, which changes as frames are
 * loaded and removed, and from the browser's own loaded template.
 */
#include "projection/ui/ProjectionTemplateThumbs.h"

#include "canvas/DigitalCanvas.h"
#include "canvas/ImageArea.h"
#include "canvas/ImageFrame.h"
#include "canvas/Layer.h"
#include "image/CropSet.h"
#include "image/ImageData.h"
#include "image/ImageSize.h"
#include "projection/ProjectionCanvas.h"
#include "projection/ui/FullScreenProjection.h"
#include "projection/ui/ProjectionControlRow.h"
#include "projection/ui/ProjectionSalesDesigner.h"
#include "templates/DigitalTemplateThumb.h"
#include "templates/ui/ThumbFlowPanel.h"

#include "support/DarkLook.h"
#include "support/EventWait.h"
#include "support/ProjectionFixture.h"
#include "support/QtThreadWarnings.h"
#include "support/ScriptedUser.h"
#include "support/UiDriver.h"

#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QImage>
#include <QMenu>
#include <QPointer>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

namespace orvella {
namespace {

class ProjectionTemplateThumbsTest : public test::ProjectionFixture
{
protected:
    void SetUp() override
    {
        test::ProjectionFixture::SetUp();
        ProjectionPreferences::setPriceListFile(listPath(*wallPrints));
        // No frames are written here, which lets a test see the browser on an empty folder by
        // leaving out writeFrames.
        storeWall();
    }

    void TearDown() override
    {
        // A test may already have closed the window; the QPointer is then null and the delete does
        // nothing. Otherwise the window goes before the project it was built on.
        delete m_window.data();
        test::ProjectionFixture::TearDown();
    }

    // The window on a new image with the template panel shown by its button.
    FullScreenProjection &openFrames()
    {
        m_image = addImage(QStringLiteral("Sofa"));
        m_window = new FullScreenProjection(nullptr, *kit->project, m_image, [] {});
        EXPECT_TRUE(QTest::qWaitForWindowExposed(m_window.data()));
        test::click(test::findByToolTip(m_window.data(), QStringLiteral("More Options")));
        // The window reports mode 2 while the panel is shown and mode 1 after "Less Options".
        EXPECT_EQ(m_window->getDisplayMode(), 2);
        return *m_window;
    }

    ProjectionTemplateThumbs &frames() const { return *m_window->framesBrowser(); }

    int cellOf(const QString &name) const
    {
        // The position in shownTemplates is also the cell number in the panel. The first frame of
        // that name wins; an unknown name is recorded as a failure and answered with -1.
        const auto &shown = frames().shownTemplates();
        for (std::size_t index = 0; index < shown.size(); ++index) {
            if (shown[index]->getName() == name)
                return int(index);
        }
        ADD_FAILURE() << "no frame " << name.toStdString();
        return -1;
    }

    QPoint cellCentre(const QString &name) const { return frames().panel()->cellRect(cellOf(name)).center(); }

    void loadByDoubleClick(const QString &name) const
    {
        // A plain click comes before the double click, as with a real mouse, so the cell is
        // already selected when the frame is loaded.
        QTest::mouseClick(frames().panel(), Qt::LeftButton, {}, cellCentre(name));
        QTest::mouseDClick(frames().panel(), Qt::LeftButton, {}, cellCentre(name));
    }

    // The texts of the pop-up that the action opens; the item of that text, when given, is chosen.
    static QStringList popupTexts(const std::function<void()> &open, const QString &choose = QString())
    {
        QStringList texts;
        // The timer is set before open() because a pop-up runs its own event loop and open() does
        // not return until the menu closes. The timer fires inside that loop, where the menu is
        // the active pop-up and the local list is still alive.
        QTimer::singleShot(0, [&texts, choose] {
            QMenu *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            if (!menu)
                return;
            for (QAction *action : menu->actions()) {
                texts << action->text();
                if (action->text() == choose)
                    action->trigger();
            }
            // Closing the menu ends its event loop, which lets open() return even when nothing was
            // chosen.
            menu->close();
        });
        open();
        return texts;
    }

    QStringList thumbnailPopup(const QString &name, const QString &choose = QString()) const
    {
        // The cell's centre is worked out before the menu opens, so a missing name is reported
        // outside the pop-up's event loop.
        const QPoint at = cellCentre(name);
        return popupTexts(
            [this, at] {
                // Press and release are both sent, so the menu opens whichever of the two the
                // panel answers to.
                QTest::mousePress(frames().panel(), Qt::RightButton, {}, at);
                QTest::mouseRelease(frames().panel(), Qt::RightButton, {}, at);
            },
            choose);
    }

    QStringList canvasPopup(const QString &choose = QString()) const
    {
        return popupTexts(
            [this] {
                QWidget &view = m_window->salesDesigner();
                // The canvas is sent a context menu event directly, with the same point in its own
                // and in screen coordinates. sendEvent delivers it at once, so the menu opens
                // inside this call.
                QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), view.mapToGlobal(QPoint(5, 5)));
                QApplication::sendEvent(&view, &event);
            },
            choose);
    }

    // Looked up at every call, since loading or removing a frame can put another canvas in place;
    // a reference should not be kept across such a step.
    DigitalCanvas &shownCanvas() const { return m_window->salesDesigner().getProjectionCanvas()->canvas(); }

    std::shared_ptr<ImageData> m_image;
    QPointer<FullScreenProjection> m_window;
};

TEST_F(ProjectionTemplateThumbsTest, FramesSetTheOrientationAndThePhotoLayer)
{
    writeFrames();
    struct Case
    {
        const char *frame;
        int orientation;
        // The layer index that shows the photo; -1 for a layer of the projection's own on top.
        int photoLayer;
        int layers;
    };
    // The frames are loaded one after another into the same window, so each later case also covers
    // the change from one frame to the next, including the turn from orientation 0 to 1.
    const Case cases[] = {{"Gallery", 0, 0, 2}, {"Square", 1, 0, 3}, {"Ornate", 1, -1, 3}};
    openFrames();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.frame);
        loadByDoubleClick(QString::fromLatin1(c.frame));
        ASSERT_TRUE(m_window->salesDesigner().getProjectionCanvas()->hasFrame());
        EXPECT_EQ(m_window->getOrientation(), c.orientation);
        const auto &layers = shownCanvas().getLayers();
        ASSERT_EQ(int(layers.size()), c.layers);
        // A photo layer of -1 becomes the last index: for Ornate, 3 layers give index 2, the top
        // one. The other two frames show the photo in layer 0.
        Layer *photo = layers[std::size_t(c.photoLayer >= 0 ? c.photoLayer : c.layers - 1)].get();
        EXPECT_EQ(m_window->getProjectionArea(), photo->getFirstImageArea());
        EXPECT_EQ(m_window->getProjectionArea()->getImageData(), m_image);
        EXPECT_EQ(frames().getLoadedTemplate()->getName(), QString::fromLatin1(c.frame));
    }
}

TEST_F(ProjectionTemplateThumbsTest, APhotoLayerOfHalfTheFrameDoublesTheShownSize)
{
    writeFrames();
    FullScreenProjection &window = openFrames();
    // The size without a frame is taken first, as loading the frame changes the canvas's minimum
    // size.
    const QSize plain = window.salesDesigner().minimumSize();
    loadByDoubleClick(QStringLiteral("Gallery"));
    // 8x10 horizontal at 25.6 pixels an inch: 256 x 204.8 for the photo, twice that for the frame,
    // fitted into the space above the template panel.
    const QSize framed = window.salesDesigner().minimumSize();
    // Fractions are cut off, not rounded: 204.8 becomes 204, and twice that, 409.6, becomes 409.
    EXPECT_EQ(plain, QSize(256, 204));
    EXPECT_EQ(framed, QSize(512, 409));
}

TEST_F(ProjectionTemplateThumbsTest, GroupsListAllFramesThenTheGroupFilesWithoutFoldersLackingATemplate)
{
    writeFrames();
    // A folder without a template file must appear neither as a group nor among the frames below.
    QDir().mkpath(QDir(ProjectionPreferences::getProjectionTemplateDir()).filePath(QStringLiteral("Empty")));
    openFrames();
    QComboBox *groups = frames().groupCombo();
    ASSERT_EQ(groups->count(), 2);
    EXPECT_EQ(groups->itemText(0), QStringLiteral("All Frames"));
    EXPECT_EQ(groups->itemText(1), QStringLiteral("Wide"));
    QStringList names;
    for (const auto &frame : frames().shownTemplates())
        names << frame->getFolderName();
    EXPECT_EQ(names, QStringList({QStringLiteral("Gallery"), QStringLiteral("Ornate"), QStringLiteral("Square")}));
    // Choosing the group narrows the cells to the frames it names, here a single one out of three.
    groups->setCurrentIndex(1);
    ASSERT_EQ(frames().shownTemplates().size(), 1u);
    EXPECT_EQ(frames().shownTemplates()[0]->getFolderName(), QStringLiteral("Gallery"));
}

TEST_F(ProjectionTemplateThumbsTest, AnEmptyFolderGivesAllFramesAlone)
{
    openFrames();
    ASSERT_EQ(frames().groupCombo()->count(), 1);
    EXPECT_EQ(frames().groupCombo()->itemText(0), QStringLiteral("All Frames"));
    EXPECT_TRUE(frames().shownTemplates().empty());
}

TEST_F(ProjectionTemplateThumbsTest, AnUnreadableFrameShowsTheErrorAndLeavesTheView)
{
    writeFrames();
    QFile broken(QDir(ProjectionPreferences::getProjectionTemplateDir()).filePath(QStringLiteral("Ornate/template.xml")));
    // The file is cut off in the middle of an element, before the window opens. The frame still
    // gets a cell named Ornate, so the fault shows up when it is loaded and not when it is listed.
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly | QIODevice::Truncate));
    broken.write("<DigitalTemplate><TemplateWidth>wide");
    broken.close();
    FullScreenProjection &window = openFrames();
    // This pointer serves just for comparing identity later: the same canvas object must still be
    // shown after the failed load.
    ProjectionCanvas *before = window.salesDesigner().getProjectionCanvas();
    const QSize shown = window.salesDesigner().minimumSize();
    loadByDoubleClick(QStringLiteral("Ornate"));
    ASSERT_TRUE(test::waitUntil([&] { return !test::ScriptedUser::current().shownTitled(QStringLiteral("Error")).empty(); }));
    const auto errors = test::ScriptedUser::current().shownTitled(QStringLiteral("Error"));
    EXPECT_TRUE(errors[0].message.text.startsWith(QStringLiteral("<html>There was an error loading your template:<p><p> ")))
        << errors[0].message.text.toStdString();
    EXPECT_EQ(window.salesDesigner().getProjectionCanvas(), before);
    EXPECT_EQ(window.salesDesigner().minimumSize(), shown);
    // A frame that failed to load must not count as loaded, or its pop-up would offer to remove
    // it.
    EXPECT_EQ(frames().getLoadedTemplate(), nullptr);
}

TEST_F(ProjectionTemplateThumbsTest, PopUpsOfferTheFrameItemsThatFit)
{
    writeFrames();
    openFrames();
    // Without a frame the canvas offers the two orientations; once one is loaded its pop-up has
    // "Remove Frame" alone, as the frame then sets the orientation.
    EXPECT_EQ(canvasPopup(), QStringList({QStringLiteral("Horizontal Orientation"), QStringLiteral("Vertical Orientation")}));
    // This call reads the menu and loads the frame in one go, and the checks below build on that
    // loaded state.
    EXPECT_EQ(thumbnailPopup(QStringLiteral("Gallery"), QStringLiteral("Load Frame")),
              QStringList({QStringLiteral("Load Frame"), QStringLiteral("Rename")}));
    ASSERT_NE(frames().getLoadedTemplate(), nullptr);
    EXPECT_EQ(thumbnailPopup(QStringLiteral("Gallery")),
              QStringList({QStringLiteral("Load Frame"), QStringLiteral("Rename"), QStringLiteral("Remove Frame from Picture")}));
    // Removal is offered on the thumbnail of the loaded frame, so Square's menu stays at two items
    // while Gallery is on the picture.
    EXPECT_EQ(thumbnailPopup(QStringLiteral("Square")), QStringList({QStringLiteral("Load Frame"), QStringLiteral("Rename")}));
    EXPECT_EQ(canvasPopup(QStringLiteral("Remove Frame")), QStringList({QStringLiteral("Remove Frame")}));
    EXPECT_FALSE(m_window->salesDesigner().getProjectionCanvas()->hasFrame());
    EXPECT_EQ(frames().getLoadedTemplate(), nullptr);
}

TEST_F(ProjectionTemplateThumbsTest, RenameWritesTheNewName)
{
    writeFrames();
    openFrames();
    // The answer has to be waiting before the menu item is chosen, because the question comes up
    // while the pop-up helper is still running.
    test::ScriptedUser::current().answer(QStringLiteral("Rename"), {0, false, QStringLiteral("Walnut")});
    thumbnailPopup(QStringLiteral("Gallery"), QStringLiteral("Rename"));
    // A new thumb object reads the name from the folder, so the check sees what was written to
    // disk. The folder itself is still called Gallery; the rename changes the name inside the
    // template.
    EXPECT_EQ(DigitalTemplateThumb(QDir(ProjectionPreferences::getProjectionTemplateDir()).filePath(QStringLiteral("Gallery")))
                  .getName(),
              QStringLiteral("Walnut"));
}

TEST_F(ProjectionTemplateThumbsTest, RemovingTheFrameKeepsTheTone)
{
    writeFrames();
    FullScreenProjection &window = openFrames();
    loadByDoubleClick(QStringLiteral("Gallery"));
    // The tone is set while the frame is on, so removing the frame has to carry it over to the
    // plain canvas.
    test::click(frames().controls().sepiaToggle());
    EXPECT_TRUE(window.isSepia());
    thumbnailPopup(QStringLiteral("Gallery"), QStringLiteral("Remove Frame from Picture"));
    EXPECT_FALSE(window.salesDesigner().getProjectionCanvas()->hasFrame());
    EXPECT_TRUE(window.isSepia());
    EXPECT_FALSE(window.isBW());
    EXPECT_EQ(window.getProjectionArea()->getImageData(), m_image);
    EXPECT_EQ(window.salesDesigner().minimumSize(), QSize(256, 204)) << "the plain canvas of the size again";
}

TEST_F(ProjectionTemplateThumbsTest, TheTogglesExcludeEachOtherAndTheBrowsersSizeListIncludesPackages)
{
    FullScreenProjection &window = openFrames();
    ProjectionControlRow &row = frames().controls();
    // Sepia comes first and black and white second, so the later click must switch the earlier
    // tone off.
    test::click(row.sepiaToggle());
    test::click(row.blackAndWhiteToggle());
    EXPECT_TRUE(window.isBW());
    EXPECT_FALSE(window.isSepia());
    EXPECT_FALSE(row.sepiaToggle()->isChecked());

    QComboBox *sizes = row.sizeList();
    ASSERT_GE(sizes->findText(QStringLiteral("Family Pack")), 0);
    EXPECT_EQ(sizes->currentText(), QStringLiteral("8x10"));
    // The size is changed from both sides: first by the window, which the list must follow, then
    // by the list, which the window must follow.
    window.nextSize();
    EXPECT_EQ(sizes->currentText(), window.getCurrentSize()->toString()) << "the window's own change is followed";
    sizes->setCurrentIndex(sizes->findText(QStringLiteral("5x7")));
    EXPECT_EQ(window.getCurrentSize()->toString(), QStringLiteral("5x7"));
    EXPECT_TRUE(window.isBW()) << "the next size carries the tone";
    test::click(test::findByToolTip(&frames(), QStringLiteral("Less Options")));
    EXPECT_EQ(window.getDisplayMode(), 1);
}

// On the dark theme the frames and the images stand on the projection's own colour, beside and
// between their tiles, as the screen around the projected photo does.
TEST_F(ProjectionTemplateThumbsTest, BothBrowsersStandOnTheProjectionsBackgroundOnTheDarkTheme)
{
    // The dark look is put on before the window is built and lasts until the test ends, so the
    // whole window is made and drawn under it.
    const test::DarkLook look;
    writeFrames();
    FullScreenProjection &window = openFrames();
    ASSERT_FALSE(frames().shownTemplates().empty());
    const QColor background = ProjectionCanvas::backgroundColor();
    // The pixel lies a little in from the bottom right corner, past the last tile and clear of the
    // outermost edge, so it shows the bare background.
    const auto colourBeyondTheTiles = [](QWidget *browser) {
        const QImage picture = browser->grab().toImage();
        return picture.pixelColor(picture.width() - 3, picture.height() - 3);
    };
    EXPECT_EQ(colourBeyondTheTiles(frames().panel()), background);
    auto *tabs = window.findChild<QTabWidget *>(QStringLiteral("templatePanel"));
    ASSERT_NE(tabs, nullptr);
    tabs->setCurrentIndex(1);
    QWidget *images = window.imagesBrowser();
    // The images browser is on the second tab and is grabbed once it is visible.
    ASSERT_TRUE(test::waitUntil([images] { return images->isVisible(); }));
    EXPECT_EQ(colourBeyondTheTiles(images), background);
}

TEST_F(ProjectionTemplateThumbsTest, TheHighResolutionPicturesFollowOffTheGuiThread)
{
    // The watch starts before the window exists and is read after it is gone, so warnings from
    // loading and from closing are both counted.
    const test::QtThreadWarnings warnings;
    writeFrames();
    openFrames();
    loadByDoubleClick(QStringLiteral("Gallery"));
    // Gallery has its photo in layer 0, which leaves layer 1 for the border, the picture that is
    // replaced later.
    ImageArea *border = shownCanvas().getLayers()[1]->getFirstImageArea();
    ASSERT_NE(dynamic_cast<ImageFrame *>(border), nullptr);
    // The picture reaches a width of 400 when the high-resolution copy has arrived, some time
    // after the frame itself is shown.
    ASSERT_TRUE(test::waitUntil([&] { return border->picture().getShownPicture().width() == 400; }));
    // Closing stops the copy of the next frame first.
    loadByDoubleClick(QStringLiteral("Square"));
    // The window is disposed of straight after the second load, without waiting for its pictures,
    // so closing meets work that may still be running.
    m_window->dispose();
    ASSERT_TRUE(test::waitUntil([&] { return m_window.isNull(); }));
    EXPECT_EQ(warnings.seen(), 0);
}

} // namespace
} // namespace orvella
