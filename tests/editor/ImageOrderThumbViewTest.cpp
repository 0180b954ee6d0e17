/*
 * Drives an image's strip of ordered prints through a real order and checks which thumbnails it
 * shows, how they look and which is selected. Most tests change a quantity in the order, which
 * reaches the strip through the project's notification; some call the strip's own update methods
 * instead. A thumbnail stands for one pair of crop mask and print size. On the GUI thread the
 * strip has followed by the time the order call returns, while a change on a worker arrives only
 * once events are processed. The fixture also fails a test that provoked a thread warning or a GUI
 * thread violation.
 */
#include "editor/ImageOrderThumbView.h"

#include "editor/ImageEditor.h"
#include "framework/GuiThreadCheck.h"
#include "framework/TableLayout.h"
#include "image/CropSet.h"
#include "image/ImageData.h"
#include "image/ImageSize.h"
#include "order/ImageOrder.h"
#include "order/Order.h"
#include "orderentry/ImageOrderQuickDisplay.h"

#include "support/EventWait.h"
#include "support/LogCapture.h"
#include "support/OrderTestProject.h"
#include "support/ProjectFixture.h"
#include "support/WindowCheck.h"
#include "widgets/SelectionLook.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScrollArea>
#include <QStringList>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace orvella {
namespace {

// Guards the list while the handler appends, because Qt calls a message handler on whichever
// thread logs.
std::mutex orderStripWarningsMutex;
QStringList &orderStripThreadWarnings()
{
    static QStringList warnings;
    return warnings;
}

// Replaces the installed handler for the length of a test and passes nothing on, so messages that
// don't match are dropped.
void recordOrderStripThreadWarnings(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    // Debug and info lines may mention threads without harm; only warnings and more severe
    // messages count against the test.
    if (type != QtDebugMsg && type != QtInfoMsg
        && message.contains(QLatin1String("thread"), Qt::CaseInsensitive)) {
        std::lock_guard lock(orderStripWarningsMutex);
        orderStripThreadWarnings().append(message);
    }
}

// Counts the project's order notifications, to prove they still flow after a strip went.
class OrderStripCountingListener : public ImageProject::OrderListener
{
public:
    // The counter is atomic because DeletedStripIsNoLongerTold changes the order on workers as
    // well as on the GUI thread.
    void orderChanged(Order *) override { ++calls; }
    std::atomic<int> calls = 0;
};

// One image (3000 x 2000, a 150 x 100 thumbnail of one colour) of the test lab's project, an
// editor, and its order strip shown in a scroll area as the editor's right column holds it.
class ImageOrderThumbViewTest : public test::ProjectFixture
{
protected:
    static constexpr QRgb kThumbColour = qRgb(200, 60, 40);

    // The handler goes in before the project, editor and strip are built, so warnings from their
    // construction count too. The strip comes after the other three because its constructor takes
    // them.
    void SetUp() override
    {
        ProjectFixture::SetUp();
        orderStripThreadWarnings().clear();
        m_previousHandler = qInstallMessageHandler(recordOrderStripThreadWarnings);
        // The violation count is not reset here, so TearDown compares against this starting value
        // instead of against 0.
        m_violationsBefore = GuiThreadCheck::violationCount();

        m_kit
            = std::make_unique<test::OrderTestProject>(pathInHome(QStringLiteral("Orvella/Projects/Strip")));
        m_image = m_kit->addImage(QStringLiteral("img_0001.jpg"));
        writeThumb(*m_image);
        m_editor = std::make_unique<ImageEditor>(nullptr);
        m_scroll = std::make_unique<QScrollArea>();
        m_scroll->resize(400, 120);
        newStrip();
        m_scroll->show();
        // Some tests read thumbnail positions and send mouse clicks, which need a window that is
        // really on screen.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_scroll.get()));
    }

    // Takes things down in reverse order of use: the scroll area deletes the strip while the
    // editor and project it was given still exist. The message handler is put back only after
    // that, so thread warnings raised during destruction still fail the test.
    void TearDown() override
    {
        m_scroll.reset();
        m_editor.reset();
        m_kit.reset();
        qInstallMessageHandler(m_previousHandler);
        EXPECT_TRUE(orderStripThreadWarnings().isEmpty())
            << orderStripThreadWarnings().join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(GuiThreadCheck::violationCount(), m_violationsBefore);
        ProjectFixture::TearDown();
    }

    // Writes the thumbnail in the image's own 3:2 proportions, so an area given in fractions
    // covers the same part of both.
    static void writeThumb(ImageData &image)
    {
        QImage thumb(150, 100, QImage::Format_RGB32);
        thumb.fill(kThumbColour);
        const QString file = image.getThumbFile();
        ASSERT_FALSE(file.isEmpty());
        // QImage::save does not create folders, so the thumbnail's folder has to exist first.
        QDir().mkpath(QFileInfo(file).path());
        ASSERT_TRUE(thumb.save(file, "JPG", 100));
    }

    // QScrollArea::setWidget takes ownership of the strip and deletes a strip it still holds. The
    // QPointer member turns null when its strip is deleted, by the scroll area or by a test.
    void newStrip()
    {
        m_strip = new ImageOrderThumbView(m_editor.get(), m_image, m_kit->project.get());
        m_scroll->setWidget(m_strip);
    }

    std::shared_ptr<CropSet> crop() const { return m_kit->firstCrop(*m_image); }
    // The area is in fractions of the image. The default covers 2400 x 1600 of the 3000 x 2000
    // pixels, which gives a 42 x 28 picture for a horizontal crop.
    std::shared_ptr<CropSet> addCrop(int parent,
                                     const QRectF &area = QRectF(0.1, 0.1, 0.8, 0.8),
                                     int cropType = CropSet::CROP_HORIZONTAL)
    {
        std::shared_ptr<CropSet> added = m_kit->addCrop(*m_image, parent, cropType);
        added->setCropSetLocation(std::make_shared<QRectF>(area));
        return added;
    }
    // Makes a size object of its own instead of taking one from the test project. Width and height
    // stay 4 and 6 unless given, whatever the description says, so a test can vary the text alone.
    static std::shared_ptr<ImageSize>
    sizeNamed(const QString &description, double width = 4, double height = 6)
    {
        return std::make_shared<ImageSize>(
            width, height, 1.0, description, 1, description, true, QStringLiteral("Standard Products"));
    }
    // Goes through the order and not the strip, so the strip has to learn of the change by
    // notification. Quantity 0 takes the line out of the order.
    void order(const std::shared_ptr<CropSet> &mask, const std::shared_ptr<ImageSize> &size, int quantity)
    {
        m_kit->order().updateQty(m_image, mask, size, quantity);
    }

    // Gives nullptr past the end. A returned pointer is only good while its line is ordered, so
    // fetch it again after a removal.
    ImageOrderThumbView::OrderThumb *thumb(std::size_t index) const
    {
        const auto &thumbs = m_strip->getThumbs();
        return index < thumbs.size() ? thumbs[index] : nullptr;
    }
    // Texts from left to right, such as "Crop Mask: (2)-4x6", so one comparison checks number,
    // order, mask kind, quantity and size.
    std::vector<QString> shownPairs() const
    {
        std::vector<QString> pairs;
        for (const auto *shown : m_strip->getThumbs())
            pairs.push_back(shown->toString());
        return pairs;
    }
    static QColor background(const QWidget *widget) { return widget->palette().color(QPalette::Window); }

    std::unique_ptr<test::OrderTestProject> m_kit;
    std::shared_ptr<ImageData> m_image;
    std::unique_ptr<ImageEditor> m_editor;
    std::unique_ptr<QScrollArea> m_scroll;
    QPointer<ImageOrderThumbView> m_strip;

private:
    QtMessageHandler m_previousHandler = nullptr;
    int m_violationsBefore = 0;
};

// The caption shrinks from -2 to -3 as its text grows. For "4x6" the change lies between 100 and
// 101; for "8x10", one character longer, it lies between 10 and 12; "5x7in" is already small at 5.
TEST_F(ImageOrderThumbViewTest, CaptionSizeFollowsQuantityAndDescriptionLength)
{
    struct Case
    {
        int quantity;
        const char *description;
        const char *fontSize;
    };
    const std::vector<Case> cases = {
        {150, "4x6", "-3"},
        {12, "8x10", "-3"},
        {5, "5x7in", "-3"},
        {101, "4x6", "-3"},
        {12, "4x6", "-2"},
        {10, "8x10", "-2"},
        {100, "4x6", "-2"},
        {1, "5x7", "-2"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.quantity) + " of " + c.description);
        const std::shared_ptr<ImageSize> size = sizeNamed(QString::fromLatin1(c.description));
        order(crop(), size, c.quantity);
        ASSERT_EQ(m_strip->getThumbs().size(), 1u);
        const QString expected = QStringLiteral("<html><p align=center><font size=")
                                 + QLatin1String(c.fontSize) + QStringLiteral(">(")
                                 + QString::number(c.quantity) + QStringLiteral(")-")
                                 + QLatin1String(c.description) + QStringLiteral("</font></p></html>");
        const QList<QLabel *> labels = thumb(0)->findChildren<QLabel *>();
        // A thumbnail has a picture label as well as its caption, so it is enough that one label
        // matches in both text and alignment.
        const bool captionShown = std::any_of(labels.begin(), labels.end(), [&](const QLabel *label) {
            return label->text() == expected && label->alignment() == Qt::AlignCenter;
        });
        EXPECT_TRUE(captionShown) << thumb(0)->getCaptionText().toStdString();
        // Empties the strip, so that the next case's thumbnail is again the only one, at index 0.
        order(crop(), size, 0);
        ASSERT_TRUE(m_strip->isEmpty());
    }
}

// Each mask kind has a normal and a selected background. The edit-order and composite kinds share
// white and the common selection colour, while album, proof and web have their own pair.
TEST_F(ImageOrderThumbViewTest, ColoursFollowTheMaskKindAndAClickSelects)
{
    struct Case
    {
        int parent;
        QColor normal;
        QColor selected;
    };
    const std::vector<Case> cases = {
        {CropSet::PARENT_EDIT_ORDER, Qt::white, SelectionLook::background()},
        {CropSet::PARENT_ALBUM, QColor(255, 230, 230), QColor(230, 0, 0)},
        {CropSet::PARENT_PROOF, QColor(255, 255, 230), QColor(200, 180, 130)},
        {CropSet::PARENT_WEB, QColor(230, 255, 230), QColor(0, 150, 0)},
        {CropSet::PARENT_COMPOSITE, Qt::white, SelectionLook::background()},
    };
    const std::shared_ptr<ImageSize> other = m_kit->size(QStringLiteral("8x10"));
    // This line stays ordered through the whole loop at index 0, which gives every case a second
    // thumbnail to take the selection away and back.
    order(crop(), other, 1);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.parent);
        const std::shared_ptr<CropSet> mask = addCrop(c.parent);
        order(mask, m_kit->size(QStringLiteral("4x6")), 2);
        ASSERT_EQ(m_strip->getThumbs().size(), 2u);
        ImageOrderThumbView::OrderThumb *first = thumb(0);
        ImageOrderThumbView::OrderThumb *added = thumb(1);

        // The new line is the selected one; a click on the other line moves the selection.
        QTest::mouseClick(first, Qt::LeftButton);
        EXPECT_EQ(background(added), c.normal);
        EXPECT_FALSE(added->isSelected());
        QTest::mouseClick(added, Qt::LeftButton);
        EXPECT_EQ(background(added), c.selected);
        EXPECT_TRUE(added->isSelected());
        EXPECT_FALSE(first->isSelected());
        EXPECT_EQ(background(first), Qt::white);
        // A label without a pixmap is the caption; its text turns white on the selected background
        // and goes back to black when the selection moves on.
        for (const QLabel *label : added->findChildren<QLabel *>()) {
            if (label->pixmap().isNull()) {
                EXPECT_EQ(label->palette().color(QPalette::WindowText), QColor(Qt::white));
            }
        }
        for (const QLabel *label : first->findChildren<QLabel *>()) {
            if (label->pixmap().isNull()) {
                EXPECT_EQ(label->palette().color(QPalette::WindowText), QColor(Qt::black));
            }
        }
        EXPECT_EQ(m_strip->getSelectedThumb(), added);
        // Removes only the order line. The mask stays on the image, but without a line it has no
        // thumbnail, so the next case again finds two.
        order(mask, m_kit->size(QStringLiteral("4x6")), 0);
    }
}

// The expected sizes follow from the area in pixels. The tall one is 0.2 x 3000 = 600 by 0.9 x
// 2000 = 1800, so 42 high and 600 / 1800 x 42 = 14 wide. The square one is 0.4 x 3000 = 1200 by
// 0.6 x 2000 = 1200, so 42 both ways.
TEST_F(ImageOrderThumbViewTest, PictureIsFortyTwoPixelsOnItsLongerSide)
{
    struct Case
    {
        const char *shape;
        int cropType;
        QRectF area; // of the 3000 x 2000 image
        QSize expected;
    };
    const std::vector<Case> cases = {
        {"wide", CropSet::CROP_HORIZONTAL, QRectF(0.1, 0.1, 0.8, 0.8), QSize(42, 28)},
        {"tall", CropSet::CROP_VERTICAL, QRectF(0.1, 0.05, 0.2, 0.9), QSize(14, 42)},
        {"square", CropSet::CROP_SQUARE, QRectF(0.2, 0.2, 0.4, 0.6), QSize(42, 42)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.shape);
        const std::shared_ptr<CropSet> mask = addCrop(CropSet::PARENT_EDIT_ORDER, c.area, c.cropType);
        order(mask, m_kit->size(QStringLiteral("5x7")), 1);
        ASSERT_EQ(m_strip->getThumbs().size(), 1u);
        EXPECT_EQ(thumb(0)->getThumb().size(), c.expected);
        EXPECT_EQ(thumb(0)->getDisplayedPicture().size(), c.expected);
        order(mask, m_kit->size(QStringLiteral("5x7")), 0);
    }
}

// Follows two lines of one mask from the first quantity to the last removal, checking thumbnails,
// selection and grid columns after each change.
TEST_F(ImageOrderThumbViewTest, StripFollowsQuantitiesAsTheyAreTyped)
{
    const std::shared_ptr<ImageSize> small = m_kit->size(QStringLiteral("4x6"));
    const std::shared_ptr<ImageSize> large = m_kit->size(QStringLiteral("8x10"));
    TableLayout *grid = m_strip->getGrid();

    order(crop(), small, 2);
    ASSERT_EQ(shownPairs(), std::vector<QString>{QStringLiteral("Crop Mask: (2)-4x6")});
    EXPECT_TRUE(thumb(0)->isSelected());
    // Selecting a thumbnail also tells the editor's quantity display which size is current.
    EXPECT_EQ(m_editor->getImageOrderQuickDisplay()->getCurrentImageSize(), small);

    // A first quantity of another size appends at the right end and takes the selection.
    order(crop(), large, 1);
    ASSERT_EQ(
        shownPairs(),
        (std::vector<QString>{QStringLiteral("Crop Mask: (2)-4x6"), QStringLiteral("Crop Mask: (1)-8x10")}));
    EXPECT_FALSE(thumb(0)->isSelected());
    EXPECT_TRUE(thumb(1)->isSelected());
    EXPECT_EQ(m_strip->getSelectedThumb(), thumb(1));
    // Each thumbnail takes two columns, 50 pixels for itself and 5 for the gap, so two thumbnails
    // make 4 columns and an empty strip has none.
    ASSERT_EQ(grid->columnCount(), 4);
    EXPECT_EQ(grid->columnSize(0), 50);
    EXPECT_EQ(grid->columnSize(1), 5);
    // Inside the strip's 1-pixel border: the second thumbnail starts after 50 + 5 pixels.
    EXPECT_TRUE(test::waitUntil([&] { return thumb(1)->isVisible() && thumb(1)->x() == 56; }))
        << thumb(1)->x();

    // Changing it only changes the caption.
    ImageOrderThumbView::OrderThumb *second = thumb(1);
    order(crop(), large, 7);
    EXPECT_EQ(thumb(1), second);
    EXPECT_EQ(second->toString(), QStringLiteral("Crop Mask: (7)-8x10"));
    EXPECT_TRUE(second->isSelected());

    // 0 removes it and closes the gap; removing the first moves the second to the left end.
    order(crop(), small, 0);
    ASSERT_EQ(shownPairs(), std::vector<QString>{QStringLiteral("Crop Mask: (7)-8x10")});
    EXPECT_EQ(grid->columnCount(), 2);
    // The layout may move the widget only when events are processed, so the position is waited for
    // and not read at once. The left end is x = 1, just inside the border.
    EXPECT_TRUE(test::waitUntil([&] { return second->x() == 1; })) << second->x();
    order(crop(), large, 0);
    EXPECT_TRUE(m_strip->isEmpty());
    EXPECT_EQ(grid->columnCount(), 0);
    // The line worked on last stays the selected pair after it went.
    ASSERT_NE(m_strip->getSelectedThumb(), nullptr);
    EXPECT_EQ(m_strip->getSelectedThumb()->getImageSize(), large);
    // The remembered pair is only a key here: it answers for mask and size, but no shown thumbnail
    // matches it.
    EXPECT_FALSE(m_strip->containsOrder(*m_strip->getSelectedThumb()));
}

// Calls the strip directly, as opposed to going through the order, so the order itself holds no
// lines here.
TEST_F(ImageOrderThumbViewTest, QuantityPanelLinesAddSelectAndRemoveThumbnails)
{
    const std::shared_ptr<ImageSize> small = m_kit->size(QStringLiteral("4x6"));
    const std::shared_ptr<ImageSize> large = m_kit->size(QStringLiteral("8x10"));
    struct Step
    {
        std::shared_ptr<ImageSize> size;
        int quantity;
        std::vector<QString> shown;
        int selected; // index of the selected thumbnail, -1 for none shown
    };
    // Each step builds on the strip the previous one left. Quantity 0 for a pair that isn't shown
    // adds nothing. A new pair takes the selection, but going from 2 to 5 on a shown pair leaves
    // it where it was. When the first thumbnail goes, the selected one moves from index 1 to 0.
    const std::vector<Step> steps = {
        {small, 0, {}, -1},
        {small, 2, {QStringLiteral("Crop Mask: (2)-4x6")}, 0},
        {large, 1, {QStringLiteral("Crop Mask: (2)-4x6"), QStringLiteral("Crop Mask: (1)-8x10")}, 1},
        {small, 5, {QStringLiteral("Crop Mask: (5)-4x6"), QStringLiteral("Crop Mask: (1)-8x10")}, 1},
        {small, 0, {QStringLiteral("Crop Mask: (1)-8x10")}, 0},
    };
    for (std::size_t index = 0; index < steps.size(); ++index) {
        SCOPED_TRACE(index);
        const Step &step = steps[index];
        m_strip->updateIOTV(crop(), step.size, step.quantity);
        EXPECT_EQ(shownPairs(), step.shown);
        for (std::size_t at = 0; at < m_strip->getThumbs().size(); ++at)
            EXPECT_EQ(thumb(at)->isSelected(), int(at) == step.selected) << at;
    }
}

TEST_F(ImageOrderThumbViewTest, UpdatingCropsRedrawsOnlyTheThumbnailsOfThatMask)
{
    // Ordered below so that the first mask owns thumbnails 0 and 1 and this one owns thumbnail 2.
    const std::shared_ptr<CropSet> other = addCrop(CropSet::PARENT_EDIT_ORDER);
    order(crop(), m_kit->size(QStringLiteral("4x6")), 1);
    order(crop(), m_kit->size(QStringLiteral("8x10")), 1);
    order(other, m_kit->size(QStringLiteral("5x7")), 1);
    ASSERT_EQ(m_strip->getThumbs().size(), 3u);
    const QSize wide(42, 28);
    const QSize square(42, 42);
    const auto pictureSizes = [&] {
        std::vector<QSize> sizes;
        for (const auto *shown : m_strip->getThumbs())
            sizes.push_back(shown->getDisplayedPicture().size());
        return sizes;
    };
    ASSERT_EQ(pictureSizes(), (std::vector<QSize>{wide, wide, wide}));

    // Both masks become square; each call redraws what it names.
    for (const std::shared_ptr<CropSet> &mask : {crop(), other}) {
        mask->setCropType(CropSet::CROP_SQUARE);
        mask->setCropSetLocation(std::make_shared<QRectF>(0.2, 0.2, 0.4, 0.6));
    }
    // The other mask has already changed as well, yet its picture stays wide: changing a mask does
    // not redraw by itself, and this call touches only the mask it is given.
    m_strip->updateCrops(crop());
    EXPECT_EQ(pictureSizes(), (std::vector<QSize>{square, square, wide}));
    ImageOrderThumbView::OrderThumb *selected = thumb(2);
    ASSERT_TRUE(selected->isSelected());

    // Without an argument the redraw goes by the editor's current mask, so the other mask has to
    // be made current first.
    m_editor->setCurrentCropSet(other);
    m_strip->updateCrops();
    EXPECT_EQ(pictureSizes(), (std::vector<QSize>{square, square, square}));
    EXPECT_TRUE(selected->isSelected()); // a redraw keeps the selection

    for (const std::shared_ptr<CropSet> &mask : {crop(), other})
        mask->setCropSetLocation(std::make_shared<QRectF>(0.1, 0.1, 0.8, 0.8));
    for (const std::shared_ptr<CropSet> &mask : {crop(), other})
        mask->setCropType(CropSet::CROP_HORIZONTAL);
    // Both masks changed back, and this call redraws them whichever one is current.
    m_strip->updateAllCrops();
    EXPECT_EQ(pictureSizes(), (std::vector<QSize>{wide, wide, wide}));
}

// The strip beside the picture is never a blank white box: without ordered prints it says so,
// and the first thumbnail takes the note's place until the last line goes again.
TEST_F(ImageOrderThumbViewTest, AnEmptyStripSaysNoPrintsAreOrdered)
{
    m_scroll->setWindowTitle(QStringLiteral("Edit / Order"));
    m_scroll->resize(260, 90);
    m_scroll->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_scroll.get()));
    // isVisibleTo asks whether the label would show if the strip did, so a hidden note isn't
    // counted. An empty string means that no note is shown.
    const auto note = [this]() -> QString {
        for (const QLabel *label : m_strip->findChildren<QLabel *>()) {
            if (label->isVisibleTo(m_strip) && label->text().contains(QLatin1String("No prints")))
                return label->text();
        }
        return QString();
    };
    EXPECT_EQ(note(), QStringLiteral("No prints of this image ordered yet."));
    EXPECT_TRUE(test::WindowCheck::silentEmptyPanes(m_scroll.get()).isEmpty())
        << test::WindowCheck::silentEmptyPanes(m_scroll.get()).join('\n').toStdString();

    order(crop(), m_kit->size(QStringLiteral("4x6")), 2);
    ASSERT_EQ(m_strip->getThumbs().size(), 1u);
    EXPECT_TRUE(note().isEmpty());
    order(crop(), m_kit->size(QStringLiteral("4x6")), 0);
    EXPECT_FALSE(note().isEmpty());
    EXPECT_TRUE(test::WindowCheck::faults(m_scroll.get()).isEmpty())
        << test::WindowCheck::faults(m_scroll.get()).join('\n').toStdString();
}

TEST_F(ImageOrderThumbViewTest, OrderWithoutLinesForTheImageEmptiesTheStrip)
{
    order(crop(), m_kit->size(QStringLiteral("4x6")), 2);
    order(crop(), m_kit->size(QStringLiteral("5x7")), 3);
    ASSERT_EQ(m_strip->getThumbs().size(), 2u);
    // A null order counts as one without lines: the strip empties although the order still holds
    // both, and the next call with the real order brings them back.
    m_strip->orderChanged(nullptr);
    EXPECT_TRUE(m_strip->isEmpty());
    m_strip->orderChanged(&m_kit->order());
    EXPECT_EQ(m_strip->getThumbs().size(), 2u);
    // Takes both lines out of the order itself, so this time the strip has to empty for a real
    // order that has nothing for the image.
    m_kit->order().removeCropsOrders(*m_image, *crop());
    m_strip->orderChanged(&m_kit->order());
    EXPECT_TRUE(m_strip->isEmpty());
}

// The tooltip has to follow a quantity change on a thumbnail that is already shown, not just be
// set when it is created.
TEST_F(ImageOrderThumbViewTest, ToolTipNamesMaskKindQuantityAndSize)
{
    const std::shared_ptr<CropSet> album = addCrop(CropSet::PARENT_ALBUM);
    order(album, m_kit->size(QStringLiteral("8x10")), 2);
    ASSERT_EQ(m_strip->getThumbs().size(), 1u);
    EXPECT_EQ(thumb(0)->toolTip(), QStringLiteral("Album Mask: (2)-8x10"));
    order(album, m_kit->size(QStringLiteral("8x10")), 3);
    EXPECT_EQ(thumb(0)->toolTip(), QStringLiteral("Album Mask: (3)-8x10"));

    // A thumbnail with neither mask nor size can still be built and then has no tooltip.
    const ImageOrderThumbView::OrderThumb bare(m_strip, nullptr, nullptr, 2);
    EXPECT_TRUE(bare.toolTip().isEmpty());
}

// Runs all four combinations of the two flags; with both set, the picture must be sepia and not
// grey.
TEST_F(ImageOrderThumbViewTest, SepiaWinsOverBlackAndWhite)
{
    struct Case
    {
        bool blackAndWhite;
        bool sepia;
        const char *look;
    };
    const std::vector<Case> cases
        = {{false, false, "colour"}, {true, false, "grey"}, {false, true, "sepia"}, {true, true, "sepia"}};
    const std::shared_ptr<ImageSize> size = m_kit->size(QStringLiteral("4x6"));
    order(crop(), size, 1);
    ASSERT_EQ(m_strip->getThumbs().size(), 1u);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.look);
        crop()->setIsBlackAndWhite(c.blackAndWhite);
        crop()->setIsSepia(c.sepia);
        // The flags alone don't redraw the picture, so each case asks for it before reading a
        // pixel.
        m_strip->updateCrops(crop());
        // Near the middle of the 42 x 28 picture, away from its edges.
        const QColor pixel = thumb(0)->getDisplayedPicture().toImage().pixelColor(20, 14);
        const std::string look = c.look;
        if (look == "colour") {
            // The thumbnail file is a JPEG: its colours are near the written ones.
            EXPECT_NEAR(pixel.red(), qRed(kThumbColour), 6);
            EXPECT_NEAR(pixel.green(), qGreen(kThumbColour), 6);
            EXPECT_NEAR(pixel.blue(), qBlue(kThumbColour), 6);
        } else if (look == "grey") {
            EXPECT_EQ(pixel.red(), pixel.green());
            EXPECT_EQ(pixel.green(), pixel.blue());
        } else {
            // Brown: red above green above blue, none of them the colour picture's.
            EXPECT_GT(pixel.red(), pixel.green());
            EXPECT_GT(pixel.green(), pixel.blue());
            // The order of the channels proves little, because the thumbnail's own colour (200,
            // 60, 40) also has red above green above blue. Red and green together must therefore
            // differ from it by more than 40.
            EXPECT_GT(std::abs(pixel.red() - qRed(kThumbColour))
                          + std::abs(pixel.green() - qGreen(kThumbColour)),
                      40);
        }
    }
}

// The order holds two lines, but the strip sees the same mask and size text twice and keeps one
// thumbnail, showing 5 and not 3 or 8. Two grid columns confirm that no empty place is left beside
// it.
TEST_F(ImageOrderThumbViewTest, SamePairTwiceShowsOneThumbnailWithTheLaterQuantity)
{
    // Two sizes of the same text that the order keeps apart (their proportions differ).
    const std::shared_ptr<ImageSize> upright = sizeNamed(QStringLiteral("4x6"), 4, 6);
    const std::shared_ptr<ImageSize> across = sizeNamed(QStringLiteral("4x6"), 6, 4);
    order(crop(), upright, 3);
    order(crop(), across, 5);
    ASSERT_EQ(m_kit->order().getImageOrder(*m_image)->getOrders().size(), 2u);
    EXPECT_EQ(shownPairs(), std::vector<QString>{QStringLiteral("Crop Mask: (5)-4x6")});
    EXPECT_EQ(m_strip->getGrid()->columnCount(), 2);
}

// Selecting a pair that has no line changes the remembered key only. No thumbnail is added, and
// the one shown keeps its selected look, so the key and the highlighted thumbnail can differ.
TEST_F(ImageOrderThumbViewTest, SelectingAPairWithoutThumbnailRemembersItsKey)
{
    const std::shared_ptr<ImageSize> shown = m_kit->size(QStringLiteral("4x6"));
    const std::shared_ptr<ImageSize> absent = m_kit->size(QStringLiteral("8x10"));
    order(crop(), shown, 1);
    ASSERT_TRUE(thumb(0)->isSelected());

    m_strip->selectOrderThumb(crop(), absent);
    const ImageOrderThumbView::OrderThumb *key = m_strip->getSelectedThumb();
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(key->getCropSet(), crop());
    EXPECT_EQ(key->getImageSize(), absent);
    EXPECT_FALSE(m_strip->containsOrder(*key));
    EXPECT_EQ(m_strip->getOrder(*key), nullptr);
    EXPECT_TRUE(thumb(0)->isSelected());
    EXPECT_EQ(m_strip->getThumbs().size(), 1u);

    // Look-up goes by mask and size and not by identity: this separate object finds the thumbnail
    // on the strip.
    const ImageOrderThumbView::OrderThumb lookUp(m_strip, crop(), shown, 1);
    EXPECT_TRUE(m_strip->containsOrder(lookUp));
    EXPECT_EQ(m_strip->getOrder(lookUp), thumb(0));
}

TEST_F(ImageOrderThumbViewTest, ClickMakesTheMaskCurrentAndFocusesTheSizesField)
{
    ImageOrderQuickDisplay *panel = m_editor->getImageOrderQuickDisplay();
    // The panel's rows as the quantities panel labels them: a size's description names its field.
    std::map<QString, QLineEdit *> fields;
    int top = 0;
    for (const char *description : {"4x6", "8x10"}) {
        auto *label = new QLabel(QString::fromLatin1(description), panel);
        auto *field = new QLineEdit(panel);
        // The buddy link ties each description to its field. The 5x7 size deliberately gets no
        // row, for the case where there is nothing to focus.
        label->setBuddy(field);
        label->setGeometry(0, top, 60, 20);
        field->setGeometry(60, top, 60, 20);
        label->show();
        field->show();
        top += 24;
        fields[QString::fromLatin1(description)] = field;
    }
    panel->window()->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(panel->window()));

    const std::shared_ptr<CropSet> album = addCrop(CropSet::PARENT_ALBUM);
    order(crop(), m_kit->size(QStringLiteral("4x6")), 1);
    order(album, m_kit->size(QStringLiteral("8x10")), 2);
    order(crop(), m_kit->size(QStringLiteral("5x7")), 3);
    ASSERT_EQ(m_strip->getThumbs().size(), 3u);

    struct Case
    {
        std::size_t thumb;
        std::shared_ptr<CropSet> mask;
        const char *size;
        QLineEdit *focused; // null: the focus stays where it was
    };
    // Starts with index 1 because the last ordered line, index 2, is already selected. The last
    // two cases share a mask, so only the size tells them apart.
    const std::vector<Case> cases = {
        {1, album, "8x10", fields["8x10"]},
        {0, crop(), "4x6", fields["4x6"]},
        {2, crop(), "5x7", nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.size);
        // A window remembers its focus widget even while it isn't the active window, so this check
        // doesn't depend on the desktop giving it the focus.
        QWidget *before = panel->window()->focusWidget();
        QTest::mouseClick(thumb(c.thumb), Qt::LeftButton);
        EXPECT_EQ(m_editor->getCurrentCropSet(), c.mask);
        EXPECT_EQ(panel->getCurrentImageSize(), m_kit->size(QString::fromLatin1(c.size)));
        EXPECT_EQ(m_strip->getSelectedThumb(), thumb(c.thumb));
        // Goes through all three thumbnails, so a selection left behind on an earlier one is
        // noticed.
        for (std::size_t index = 0; index < 3; ++index)
            EXPECT_EQ(thumb(index)->isSelected(), index == c.thumb) << index;
        EXPECT_EQ(panel->window()->focusWidget(), c.focused ? c.focused : before);
    }

    // Making a mask current in the editor acts as a click on its thumbnail.
    m_strip->initialSelectOrderThumb(album, m_kit->size(QStringLiteral("8x10")));
    EXPECT_EQ(m_editor->getCurrentCropSet(), album);
    EXPECT_EQ(panel->window()->focusWidget(), fields["8x10"]);
    for (std::size_t index = 0; index < 3; ++index)
        EXPECT_EQ(thumb(index)->isSelected(), index == 1) << index;
}

// The strip is a widget and may be touched on the GUI thread only, so a change made on a worker
// has to be handed over through the event loop.
TEST_F(ImageOrderThumbViewTest, OrderChangedOnAWorkerReachesTheStripOnTheGuiThread)
{
    const std::shared_ptr<ImageSize> size = m_kit->size(QStringLiteral("4x6"));
    {
        test::Worker worker([&] { order(crop(), size, 4); });
        worker.join();
    }
    EXPECT_TRUE(m_strip->isEmpty()); // nothing was touched on the worker
    // Waiting lets the GUI thread process events, and with them the queued hand-over.
    ASSERT_TRUE(test::waitUntil([&] { return m_strip->getThumbs().size() == 1u; }));
    EXPECT_EQ(thumb(0)->toString(), QStringLiteral("Crop Mask: (4)-4x6"));

    // Not joined before the wait, so the strip has to follow even while the worker may still be
    // running.
    test::Worker remover([&] { order(crop(), size, 0); });
    EXPECT_TRUE(test::waitUntil([&] { return m_strip->isEmpty(); }));
}

// Covers both ways a deleted strip could still be reached: a hand-over already queued for it, and
// a notification sent after it went.
TEST_F(ImageOrderThumbViewTest, DeletedStripIsNoLongerTold)
{
    OrderStripCountingListener counter;
    m_kit->project->addOrderChangedListener(&counter);
    const std::shared_ptr<ImageSize> size = m_kit->size(QStringLiteral("4x6"));

    // A change told on a worker whose hand-over is still queued when the strip goes.
    {
        test::Worker worker([&] { order(crop(), size, 1); });
        worker.join();
    }
    delete m_strip.data();
    ASSERT_TRUE(m_strip.isNull());
    // Delivers what the worker queued. Anything still aimed at the deleted strip would be run
    // here.
    QCoreApplication::processEvents();

    // Later changes, on a worker and on the GUI thread, reach the other listener only.
    const int before = counter.calls;
    {
        test::Worker worker([&] { order(crop(), size, 2); });
        worker.join();
    }
    order(crop(), size, 3);
    QCoreApplication::processEvents();
    EXPECT_EQ(counter.calls, before + 2);

    // The editor's next strip starts from the order as it stands.
    newStrip();
    // Hands the order to the new strip by a direct call. Only the last quantity, 3, may appear,
    // although 1 and 2 came before it.
    m_strip->orderChanged(&m_kit->order());
    EXPECT_EQ(shownPairs(), std::vector<QString>{QStringLiteral("Crop Mask: (3)-4x6")});
    // The project was given a plain pointer to a local object, so the listener has to be removed
    // before the test returns.
    m_kit->project->removeOrderChangedListener(&counter);
}

TEST_F(ImageOrderThumbViewTest, StripWithoutImageShowsNothing)
{
    // Stays outside the scroll area and is owned here, so the fixture's own strip is left alone.
    auto bare = std::make_unique<ImageOrderThumbView>(m_editor.get(), nullptr, m_kit->project.get());
    // Starts after the strip is built, so the message looked for comes from the update and not
    // from the constructor.
    test::LogCapture log;
    bare->updateIOTV(crop(), m_kit->size(QStringLiteral("4x6")), 2);
    EXPECT_TRUE(bare->isEmpty());
    EXPECT_NE(log.text().find("IData is null!"), std::string::npos);
}

} // namespace
} // namespace orvella
