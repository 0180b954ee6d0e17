/*
 * Drives the full-screen projection window as a user would, with keys, typed quantities, mouse and
 * dialogs, and checks what it shows, orders and saves. The fixture stores a wall and opens the
 * window on one image; the selected size and the orientation then set the print's size in pixels.
 * The print's crop mask belongs to the image, so several tests compare the masks in memory, the
 * order's quantities and the record on disk. Preferences have to be stored before the window
 * opens. Much of the work ends later in the event loop, which is why many checks wait.
 */
#include "projection/ui/FullScreenProjection.h"

#include "base/XmlUtils.h"
#include "base/settings/ProjectionPreferences.h"
#include "canvas/ImageArea.h"
#include "canvas/ImageAreaCropper.h"
#include "designer/FlushCropper.h"
#include "designer/ImageDisplay.h"
#include "image/CropSet.h"
#include "image/ImageData.h"
#include "image/ImageSize.h"
#include "order/Order.h"
#include "orderentry/FinishingServicesPanel.h"
#include "orderentry/ImageServices.h"
#include "projection/ui/ProjectionControlRow.h"
#include "projection/ui/ProjectionEditImage.h"
#include "projection/ui/ProjectionLightTablePanel.h"
#include "projection/ui/ProjectionSalesDesigner.h"
#include "projection/ui/ProjectionSettings.h"
#include "projection/ui/ProjectionTemplateThumbs.h"

#include "base/settings/DataHome.h"
#include "support/EventWait.h"
#include "support/ProjectionFixture.h"
#include "support/QtThreadWarnings.h"
#include "support/ScriptedUser.h"
#include "support/UiDriver.h"

#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <pugixml.hpp>

#include <gtest/gtest.h>

namespace orvella {
namespace {

using PP = ProjectionPreferences;

class FullScreenProjectionTest : public test::ProjectionFixture
{
protected:
    void SetUp() override
    {
        test::ProjectionFixture::SetUp();
        storeWall();
    }

    void TearDown() override
    {
        // The window uses the kit's project, so it goes before the base fixture is torn down. If
        // it has already closed itself the pointer is null and the delete does nothing.
        delete m_window.data();
        test::ProjectionFixture::TearDown();
    }

    // The callback counts how often the window reports that it closed. The exposure check is an
    // EXPECT because a fatal assertion cannot be used in a function that returns a value.
    FullScreenProjection &open(const std::shared_ptr<ImageData> &image)
    {
        m_window = new FullScreenProjection(nullptr, *kit->project, image, [this] { ++m_closedCount; });
        EXPECT_TRUE(QTest::qWaitForWindowExposed(m_window.data()));
        m_window->activateWindow();
        return *m_window;
    }

    // Sends the key to the widget with the focus, as a real keyboard would, or to the window
    // itself when nothing has it.
    void key(int key) const { test::pressKey(m_window->focusWidget() ? m_window->focusWidget() : m_window.data(), key); }

    QString shownSize() const { return m_window->getCurrentSize() ? m_window->getCurrentSize()->toString() : QString(); }

    // The quantity typed into the field and checked.
    void typeQuantity(const QString &text) const
    {
        test::typeInto(m_window->quantityField(), text);
        // Lets any queued handling of the new text run before the caller reads the field or the
        // order.
        QCoreApplication::processEvents();
    }

    std::shared_ptr<CropSet> shownMask() const { return m_window->getProjectionArea()->getCropSet(); }

    // The crop-set ids of the image's record on disk.
    static QSet<qint64> savedMaskIds(ImageData &image)
    {
        QSet<qint64> ids;
        const auto document = XmlUtils::getDocument(image.getDataFile());
        if (!document)
            return ids;
        for (const pugi::xpath_node &node : document.value()->select_nodes("//crop-sets/crop-set/crop-set-id"))
            ids.insert(XmlUtils::getNodeValue(node.node()).toLongLong());
        return ids;
    }

    static QSet<qint64> maskIds(const ImageData &image)
    {
        QSet<qint64> ids;
        for (const auto &crop : image.getCropSets())
            ids.insert(crop->getId());
        return ids;
    }

    // Turns null when the window is deleted, which is how the tests see that it has closed.
    QPointer<FullScreenProjection> m_window;
    int m_closedCount = 0;
};

TEST_F(FullScreenProjectionTest, OpensOnTheScreenWithThePriceListsSizesWithoutPackages)
{
    PP::setPriceListFile(listPath(*wallPrints));
    PP::savePreferences();
    FullScreenProjection &window = open(addImage(QStringLiteral("Sofa")));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Projection Sales Tool: Sofa.jpg"));
    EXPECT_TRUE(window.windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_EQ(window.geometry(), window.screen()->geometry());
    EXPECT_FALSE(window.menuBar()->isVisible());
    QStringList offered;
    for (int index = 0; index < window.sizeList()->count(); ++index)
        offered << window.sizeList()->itemText(index);
    // The exact list is compared, so a package among the entries would fail here.
    EXPECT_EQ(offered, QStringList({QStringLiteral("8x10"), QStringLiteral("16x20"), QStringLiteral("30x40")}));
    EXPECT_EQ(shownSize(), QStringLiteral("8x10"));
}

TEST_F(FullScreenProjectionTest, TheProjectsOwnSizesComeWithoutPackagesWhenNoPriceListIsStored)
{
    FullScreenProjection &window = open(addImage(QStringLiteral("Sofa")));
    QStringList offered;
    for (int index = 0; index < window.sizeList()->count(); ++index)
        offered << window.sizeList()->itemText(index);
    // The project's list may hold further sizes, so only single entries are checked here, not the
    // whole list.
    EXPECT_FALSE(offered.contains(QStringLiteral("Family Pack")));
    EXPECT_TRUE(offered.contains(QStringLiteral("8x10")));
    EXPECT_TRUE(offered.contains(QStringLiteral("30x40")));
}

TEST_F(FullScreenProjectionTest, ShowsTheTrueSizeAndScalesWhatDoesNotFit)
{
    PP::setPriceListFile(listPath(*wallPrints));
    PP::savePreferences();
    FullScreenProjection &window = open(addImage(QStringLiteral("Sofa")));
    ASSERT_EQ(window.getOrientation(), 0);
    // 8x10 horizontal: 256 x 204.8 pixels.
    EXPECT_EQ(window.salesDesigner().size(), QSize(256, 204));
    // With the panel open the size is not repeated in the label, and at full scale there is no
    // percentage either.
    EXPECT_EQ(window.sizeLabel()->text(), QString());
    // Two steps lead from 8x10 over 16x20 to 30x40, which in horizontal orientation fills the
    // whole stored wall.
    key(Qt::Key_Up);
    key(Qt::Key_Up);
    ASSERT_EQ(shownSize(), QStringLiteral("30x40"));
    // 1024 x 768 wanted; the available area is smaller.
    const double availableHeight = window.height() - 30 - 40 - 16;
    const double available = window.width() - 52;
    // The tighter side decides. In a window of 800 x 800, for example, 748 / 1024 = 0.73 is less
    // than 714 / 768 = 0.93, so the label reads 73% and the view is 748 x 561.
    const double scale = std::min({available / 1024.0, availableHeight / 768.0, 1.0});
    // On a screen large enough for the full 1024 x 768 the rest would prove nothing, so the test
    // stops here.
    ASSERT_LT(scale, 1.0);
    const QString percent = QString::number(std::lround(scale * 100)) + QLatin1Char('%');
    EXPECT_EQ(window.sizeLabel()->text(), percent);
    EXPECT_EQ(window.salesDesigner().size(), QSize(int(1024 * scale), int(768 * scale)));
    key(Qt::Key_Tab);
    EXPECT_EQ(window.getDisplayMode(), 0);
    // Without the panel the 30 pixels subtracted above are free for the print, and the label now
    // names the size as well.
    const double fullScale = std::min({available / 1024.0, (window.height() - 40 - 16) / 768.0, 1.0});
    EXPECT_EQ(window.sizeLabel()->text(),
              QStringLiteral("30x40, ") + QString::number(std::lround(fullScale * 100)) + QLatin1Char('%'));
}

TEST_F(FullScreenProjectionTest, KeysStepThroughTheSizesToggleThePanelAndClose)
{
    PP::setPriceListFile(listPath(*wallPrints));
    PP::savePreferences();
    FullScreenProjection &window = open(addImage(QStringLiteral("Sofa")));
    key(Qt::Key_Down);
    EXPECT_EQ(shownSize(), QStringLiteral("8x10")) << "Down on the first entry does nothing";
    key(Qt::Key_Up);
    EXPECT_EQ(shownSize(), QStringLiteral("16x20"));
    key(Qt::Key_Up);
    // One step more than there are entries, to show that the list stops at its end and does not
    // wrap round.
    key(Qt::Key_Up);
    EXPECT_EQ(shownSize(), QStringLiteral("30x40")) << "Up on the last entry does nothing";
    key(Qt::Key_Down);
    EXPECT_EQ(shownSize(), QStringLiteral("16x20"));

    EXPECT_EQ(window.getDisplayMode(), 1);
    key(Qt::Key_Tab);
    EXPECT_EQ(window.getDisplayMode(), 0);
    EXPECT_FALSE(window.quantityField()->isVisible());
    key(Qt::Key_Tab);
    EXPECT_EQ(window.getDisplayMode(), 1);
    EXPECT_TRUE(window.quantityField()->isVisible());

    // The watch has to be in place before the settings are opened, because its function acts while
    // the dialog is up.
    std::unique_ptr<test::WindowWatch> watch = test::whenWindowShows(
        QStringLiteral("Projection Sales Settings"), [&window](QWidget *dialog) {
            test::pressKey(dialog, Qt::Key_Tab);
            // Sent straight to the window as well, since a key given to the dialog alone might
            // never reach it.
            test::pressKey(&window, Qt::Key_Tab);
            EXPECT_EQ(window.getDisplayMode(), 1) << "Tab with the settings dialog open does nothing";
            test::clickButton(dialog, QStringLiteral("Cancel"));
        });
    window.actionPerformed(QStringLiteral("settings"));
    EXPECT_TRUE(watch->fired());

    key(Qt::Key_Escape);
    // The window deletes itself after Escape, so its reference must not be used from here on.
    ASSERT_TRUE(test::waitUntil([&] { return m_window.isNull(); }));
    EXPECT_EQ(m_closedCount, 1);
}

TEST_F(FullScreenProjectionTest, OrderEntryKeepsOrderedMasksAndDropsTheOthers)
{
    const std::shared_ptr<ImageData> image = addImage(QStringLiteral("Sofa"));
    PP::setPriceListFile(listPath(*wallPrints));
    PP::savePreferences();
    FullScreenProjection &window = open(image);
    Order &order = kit->order();

    ASSERT_EQ(image->getCropSets().size(), 1) << "one default mask for the first size";
    // Holding the old mask keeps its address in use, so the pointer comparison after the next step
    // cannot match a new mask by chance.
    const std::shared_ptr<CropSet> first = shownMask();
    EXPECT_EQ(image->getCropSets().first(), first);
    EXPECT_EQ(window.quantityField()->text(), QStringLiteral("0"));

    key(Qt::Key_Up);
    ASSERT_EQ(image->getCropSets().size(), 1) << "the next size without a quantity replaces the mask";
    EXPECT_NE(image->getCropSets().first(), first);
    EXPECT_EQ(image->getCropSets().first(), shownMask());

    typeQuantity(QStringLiteral("2"));
    const std::shared_ptr<CropSet> ordered = shownMask();
    EXPECT_EQ(order.getQty(*image, *ordered, *window.getCurrentSize()), 2);
    // From 16x20 up to 30x40 and back. The order holds 2 of this mask, so the same object must be
    // shown again and not a new default one.
    key(Qt::Key_Up);
    key(Qt::Key_Down);
    EXPECT_TRUE(maskIds(*image).contains(ordered->getId())) << "an ordered mask stays across a change";
    EXPECT_EQ(shownMask(), ordered);
    EXPECT_EQ(window.quantityField()->text(), QStringLiteral("2"));

    // An emptied field counts as 0, which also takes the quantity out of the order.
    typeQuantity(QString());
    EXPECT_EQ(window.quantityField()->text(), QStringLiteral("0"));
    EXPECT_EQ(order.getQty(*image, *ordered, *window.getCurrentSize()), 0);
    // Setting the quantity to 0 does not remove the mask by itself; the next change of size does.
    key(Qt::Key_Up);
    EXPECT_FALSE(maskIds(*image).contains(ordered->getId())) << "back to 0, the next change removes it";

    typeQuantity(QStringLiteral("3"));
    const std::shared_ptr<CropSet> three = shownMask();
    for (const char *wrong : {"-1", "1.5"}) {
        SCOPED_TRACE(wrong);
        // Messages pile up over both rounds of the loop, so the count before each entry shows that
        // exactly one was added.
        const std::size_t before = test::ScriptedUser::current().shownTitled(QStringLiteral("Invalid Entry")).size();
        typeQuantity(QString::fromLatin1(wrong));
        ASSERT_EQ(test::ScriptedUser::current().shownTitled(QStringLiteral("Invalid Entry")).size(), before + 1);
        EXPECT_EQ(test::ScriptedUser::current().shownTitled(QStringLiteral("Invalid Entry")).back().message.text,
                  QStringLiteral("Please only use whole numbers greater than or equal to zero."));
        // A refused entry puts the last valid quantity back into the field and leaves the order as
        // it was.
        EXPECT_EQ(window.quantityField()->text(), QStringLiteral("3"));
        EXPECT_EQ(order.getQty(*image, *three, *window.getCurrentSize()), 3);
    }
}

TEST_F(FullScreenProjectionTest, BrowsingSizesLeavesOnlyTheOrderedAndTheImagesOwnMasks)
{
    const std::shared_ptr<ImageData> image = addImage(QStringLiteral("Sofa"));
    // A mask the photographer made in the editor, with a line of 0.
    const std::shared_ptr<CropSet> own = kit->addCrop(*image, CropSet::PARENT_EDIT_ORDER);
    // A line of 0 makes this mask look unordered, like the ones dropped while browsing. It must
    // survive because the projection did not make it.
    kit->order().updateQty(image, own, kit->size(QStringLiteral("8x10")), 0);
    ASSERT_TRUE(image->saveCropSets().ok());
    const QSet<qint64> before = maskIds(*image);

    // Created before the window, so that warnings from its very first scale jobs are counted too.
    const test::QtThreadWarnings threadWarnings;
    FullScreenProjection &window = open(image);
    const int sizes = window.sizeList()->count();
    ASSERT_GE(sizes, 4);
    QSet<qint64> ordered;
    for (int step = 0; step < 30; ++step) {
        // Goes up for one step less than there are sizes, then down for as many, and so on. With 4
        // sizes, steps 0 to 2 go up, 3 to 5 down and 6 to 8 up again.
        key(step / (sizes - 1) % 2 == 0 ? Qt::Key_Up : Qt::Key_Down);
        // Starting from the first entry, step 5 is the 6th move and step 12 the 13th. An even and
        // an odd number of moves never end on the same entry, so two different sizes are ordered.
        if (step == 5 || step == 12) {
            typeQuantity(QStringLiteral("1"));
            ordered.insert(shownMask()->getId());
        }
    }
    ASSERT_EQ(ordered.size(), 2);
    window.dispose();
    ASSERT_TRUE(test::waitUntil([&] { return m_window.isNull(); }));
    // Both sets are joined: the image's own masks and the two ordered ones stay, and every other
    // mask made on the way is gone.
    EXPECT_EQ(maskIds(*image), before + ordered);
    // The record on disk may follow later than the masks in memory, so this check waits for it.
    ASSERT_TRUE(test::waitUntil([&] { return savedMaskIds(*image) == before + ordered; }));
    EXPECT_EQ(threadWarnings.seen(), 0) << "the prints' scale jobs reach the view only by queued calls";
}

TEST_F(FullScreenProjectionTest, ToneTurnsTheOtherOffAndCarriesToTheNextSize)
{
    FullScreenProjection &window = open(addImage(QStringLiteral("Sofa")));
    window.enableSepia(true, nullptr);
    EXPECT_TRUE(window.isSepia());
    window.enableBW(true, nullptr);
    EXPECT_TRUE(window.isBW());
    EXPECT_FALSE(window.isSepia()) << "black and white on turns sepia off";
    // The next size gets a mask of its own, so the tone has to be copied over to it.
    key(Qt::Key_Up);
    EXPECT_TRUE(window.isBW()) << "the next size carries the tone";
    EXPECT_FALSE(window.isSepia());
}

TEST_F(FullScreenProjectionTest, TheFirstStartAsksToAdjustTheSettings)
{
    // Replaces the wall stored by SetUp with one that has a resolution but no area.
    PP::setArea(0, 0);
    PP::setResolution(1280, 800);
    PP::savePreferences();
    // Set up before the window opens, because the opening itself brings up the warning and then
    // the settings dialog.
    std::unique_ptr<test::WindowWatch> watch = test::whenWindowShows(
        QStringLiteral("Projection Sales Settings"), [](QWidget *dialog) { test::clickButton(dialog, QStringLiteral("Cancel")); });
    FullScreenProjection &window = open(addImage(QStringLiteral("Sofa")));
    ASSERT_TRUE(test::waitUntil([&] { return watch->fired(); }));
    const auto warnings = test::ScriptedUser::current().shownTitled(QStringLiteral("Need To Adjust Settings"));
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0].message.text, QStringLiteral("<html>In order to get images to display at the proper <p>size, "
                                                       "you need to adjust the settings."));
    // Cancelling leaves the filled-in values in use: a width of 10 and a height of 10 * 800 / 1280
    // = 6.25.
    EXPECT_DOUBLE_EQ(window.settings().values().areaWidth, 10.0);
    EXPECT_DOUBLE_EQ(window.settings().values().areaHeight, 6.25);
}

TEST_F(FullScreenProjectionTest, TheCanvasPopUpOffersTheOrientations)
{
    FullScreenProjection &window = open(addImage(QStringLiteral("Sofa")));
    const QSize horizontal = window.salesDesigner().size();
    // Queued before the event is sent, because the function has to run while the menu is open;
    // sendEvent comes back only when the menu has closed.
    QTimer::singleShot(0, &window, [] {
        QMenu *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        QStringList texts;
        for (QAction *action : menu->actions())
            texts << action->text();
        EXPECT_EQ(texts, QStringList({QStringLiteral("Horizontal Orientation"), QStringLiteral("Vertical Orientation")}));
        EXPECT_TRUE(menu->actions()[0]->isChecked());
        // Chooses the vertical orientation. The menu is then closed by hand, since triggering an
        // action from code does not close it.
        menu->actions()[1]->trigger();
        menu->close();
    });
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), window.salesDesigner().mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(&window.salesDesigner(), &event);
    EXPECT_EQ(window.getOrientation(), 1);
    EXPECT_EQ(window.salesDesigner().size(), horizontal.transposed());
}

// The image's proxy: a bright yellow band along its left edge, dark blue elsewhere; the centred
// crop of an 8x10 print on the 3:2 image holds some of the band, one pushed to the right edge none.
void paintBandedProxy(const QString &projectFolder, const ImageData &image)
{
    QImage proxy(600, 400, QImage::Format_RGB32);
    proxy.fill(QColor(20, 20, 120));
    for (int y = 0; y < proxy.height(); ++y)
        for (int x = 0; x < 80; ++x)
            proxy.setPixelColor(x, y, QColor(250, 250, 0));
    const QString file = QDir(DataHome::getLowResDir(projectFolder)).filePath(image.getImageID());
    ASSERT_TRUE(ImageUtils::saveJPEG(proxy, file, 0.95f).ok());
}

// Whether the view shows the band at the print's left edge, in colour or in black and white.
bool bandAtLeftEdge(QWidget &view)
{
    const QImage shown = view.grab().toImage();
    // The yellow has a grey value of 210 and the dark blue one of 35, so 150 separates them
    // clearly. Going by brightness makes the test work with any tone. Pixel 2 lies well inside the
    // band, which is about 15 pixels wide in a 256 pixel view.
    return qGray(shown.pixel(2, shown.height() / 2)) > 150;
}

TEST_F(FullScreenProjectionTest, ADoubleClickEditsTheImageAndReturnShowsTheEditedCrop)
{
    const test::QtThreadWarnings threadWarnings;
    PP::setPriceListFile(listPath(*wallPrints));
    PP::savePreferences();
    const std::shared_ptr<ImageData> image = addImage(QStringLiteral("Sofa"));
    ASSERT_NO_FATAL_FAILURE(paintBandedProxy(kit->project->getProjectDir(), *image));
    FullScreenProjection &window = open(image);
    window.enableSepia(true, nullptr);
    ImageArea *area = window.getProjectionArea();
    ProjectionSalesDesigner &view = window.salesDesigner();
    ASSERT_TRUE(test::waitUntil([&view] { return bandAtLeftEdge(view); })) << "the centred crop holds the band";

    // Taken now, because the view is hidden once the pane opens.
    const QRect viewPlace = view.geometry();
    const QPoint centre = view.rect().center();
    QTest::mouseClick(&view, Qt::LeftButton, {}, centre);
    QTest::mouseDClick(&view, Qt::LeftButton, {}, centre);
    ProjectionEditImage *pane = window.editImagePane();
    ASSERT_NE(pane, nullptr);
    EXPECT_TRUE(pane->isVisible());
    EXPECT_TRUE(pane->geometry().contains(viewPlace)) << "the pane covers the projection view";
    EXPECT_FALSE(window.closeButton()->isVisible()) << "the close button goes with the view";
    EXPECT_FALSE(view.isVisible());
    EXPECT_FALSE(window.quantityField()->isVisible());
    // The pane works on the very mask the projection shows, not on a copy, so edits need no
    // carrying back.
    EXPECT_EQ(pane->getImageDisplay()->getCropSet(), area->getCropSet());
    auto *bw = pane->findChild<QPushButton *>(QStringLiteral("bw"));
    auto *sepia = pane->findChild<QPushButton *>(QStringLiteral("sepia"));
    ASSERT_NE(bw, nullptr);
    ASSERT_NE(sepia, nullptr);
    EXPECT_TRUE(sepia->isChecked()) << "the toggles follow the mask";
    EXPECT_FALSE(bw->isChecked());
    EXPECT_FALSE(bw->icon().isNull());
    key(Qt::Key_Up);
    EXPECT_EQ(shownSize(), QStringLiteral("8x10")) << "the size stays while its mask is edited";

    // The crop pushed to the picture's right edge, black and white chosen, then "return".
    ImageDisplay &display = *pane->getImageDisplay();
    // The image dimension is known only once the picture has loaded, and the crop's position is
    // worked out from it.
    ASSERT_TRUE(test::waitUntil([&display] { return display.getCurrentImageDim().has_value(); }));
    const QRect crop = display.getAreaCropper()->geometry().getPosition(*display.getCurrentImageDim());
    // The crop's position is relative to the picture, so the picture's offset in the widget is
    // added to get a mouse position.
    const QPoint from = display.getTranslate() + crop.center();
    // A full widget width to the right is further than the crop can go, so it has to stop at the
    // picture's edge.
    const QPoint to = from + QPoint(display.width(), 0);
    QTest::mousePress(&display, Qt::LeftButton, {}, from);
    // Moves in two steps, so that the drag is under way before the mouse reaches its end point.
    QTest::mouseMove(&display, (from + to) / 2);
    QTest::mouseMove(&display, to);
    QTest::mouseRelease(&display, Qt::LeftButton, {}, to);
    const std::shared_ptr<CropSet> mask = area->getCropSet();
    // The location is held as fractions of the picture, so 1.0 is its right edge; the tolerance
    // covers whole-pixel mouse positions.
    EXPECT_NEAR(mask->getCropSetLocation()->right(), 1.0, 0.01);
    test::click(bw);
    EXPECT_TRUE(mask->isBlackAndWhite());
    EXPECT_FALSE(sepia->isChecked());
    // With the old record gone, a mask id found on disk afterwards can only come from the save
    // made by return.
    QFile::remove(image->getDataFile());
    test::click(pane->findChild<QPushButton *>(QStringLiteral("return")));

    EXPECT_EQ(window.editImagePane(), nullptr);
    // The window lets go of the pane at once, but the pane object is still there, hidden, for this
    // check.
    EXPECT_FALSE(pane->isVisible());
    EXPECT_TRUE(view.isVisible());
    EXPECT_TRUE(window.closeButton()->isVisible());
    EXPECT_TRUE(window.quantityField()->isVisible());
    EXPECT_TRUE(savedMaskIds(*image).contains(mask->getId())) << "return saves the crop masks";
    EXPECT_EQ(area->getCropSet(), mask);
    // The print is drawn anew only after the pane has closed, so the change is waited for.
    EXPECT_TRUE(test::waitUntil([&view] { return !bandAtLeftEdge(view); }))
        << "the print shows the edited crop";
    const QImage shown = view.grab().toImage();
    const QColor middle = shown.pixelColor(shown.width() / 2, shown.height() / 2);
    // Grey has equal red and blue, while the proxy's dark blue has 20 against 120 and sepia would
    // be warmer. The 2 allows for rounding.
    EXPECT_LE(std::abs(middle.red() - middle.blue()), 2) << "the print shows black and white";
    // The tone was changed in the pane, so both browsers have to take their toggles from the mask
    // when the view returns.
    for (ProjectionControlRow *row : {&window.framesBrowser()->controls(), &window.imagesBrowser()->controls()}) {
        EXPECT_TRUE(row->blackAndWhiteToggle()->isChecked()) << "the browsers' toggles follow the mask";
        EXPECT_FALSE(row->sepiaToggle()->isChecked());
    }
    key(Qt::Key_Up);
    EXPECT_EQ(shownSize(), QStringLiteral("16x20")) << "the size keys work again";
    EXPECT_EQ(threadWarnings.seen(), 0);
}

TEST_F(FullScreenProjectionTest, TheEditPanesServicesOfferNoPrintServicesInTheProjection)
{
    // The dialog the main window makes the lab's services manager at start-up.
    ImageServices::install();
    FullScreenProjection &window = open(addImage(QStringLiteral("Sofa")));
    typeQuantity(QStringLiteral("1"));
    QTest::mouseDClick(&window.salesDesigner(), Qt::LeftButton, {}, window.salesDesigner().rect().center());
    ASSERT_NE(window.editImagePane(), nullptr);
    QString explained;
    std::unique_ptr<test::WindowWatch> watch = test::whenWindowShows(QStringLiteral("Services"), [&](QWidget *dialog) {
        const auto *services = dynamic_cast<ImageServices *>(dialog);
        // With any other kind of dialog the panel is null and the text stays empty, so the last
        // check fails instead of the test crashing.
        if (const FinishingServicesPanel *panel = services ? services->finishingPanel() : nullptr) {
            for (const QLabel *label : panel->findChildren<QLabel *>())
                explained += label->text();
        }
        // Done in every case, so that the dialog is closed even when the panel was not found.
        test::clickButton(dialog, QStringLiteral("Cancel"));
    });
    test::click(window.editImagePane()->findChild<QPushButton *>(QStringLiteral("services")));
    ASSERT_TRUE(watch->fired());
    EXPECT_TRUE(explained.contains(QStringLiteral("Projection Sales tool"))) << explained.toStdString();
}

} // namespace
} // namespace orvella
