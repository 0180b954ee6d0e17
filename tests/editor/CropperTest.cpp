/*
 * Plays mouse gestures on the croppers through a stub display and editor, then compares the
 * resulting rectangles, crop types, cursors and painted pixels with worked values. A crop is kept
 * as fractions of the image while the mouse speaks in display pixels, so on the usual 400 by 400
 * display 100 pixels are 0.25. A gesture runs press, drag, release: the press picks the handle and
 * anchor, the drag changes the rectangle, the release ends it. The cropper writes into the mask it
 * shares with the test, which is why results can be read from either. The package tests add sub
 * crops that follow the main one.
 */
#include "editor/Cropper.h"
#include "editor/CropSetCropper.h"
#include "editor/PackageCropSetCropper.h"

#include "image/CropSet.h"
#include "lab/Package.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace orvella {
namespace {

// A display of a fixed image size that remembers what the cropper asked of it.
class CropperTestDisplay : public Cropper::Display
{
public:
    explicit CropperTestDisplay(QSizeF image = QSizeF(400, 400))
        : m_image(image)
    {}
    QSizeF getCurrentImageDimension() const override { return m_image; }
    // The component is exactly as large as the image, so mouse positions need no offset or scale
    // before they are divided by the image size.
    QSize getComponentSize() const override { return m_image.toSize(); }
    void repaint() override { ++repaints; }
    void setCursorShape(Qt::CursorShape shape) override { cursor = shape; }
    bool isClipped() const override { return clipped; }
    void setClip(bool clip) override { clipped = clip; }
    bool hasCropperOutsideBounds() const override { return false; }

    Qt::CursorShape cursor = Qt::ArrowCursor;
    // Open to the tests as well as to the cropper: one test switches clip mode on here and then
    // sees whether a press switched it off.
    bool clipped = false;
    int repaints = 0;

private:
    QSizeF m_image;
};

// An editor that does nothing but count the saves and supply the two values a cropper reads from
// it: the current mask and the full-size image's dimensions.
class CropperTestEditor : public Cropper::Editor
{
public:
    std::shared_ptr<CropSet> getCurrentCropSet() const override { return current; }
    // Deliberately not square, unlike the 400 by 400 display: a mask of equal fractions, 0.5 by
    // 0.5, is 1500 by 1000 image pixels, a ratio of 1.5.
    QSize getHighResSize() const override { return QSize(3000, 2000); }
    void saveCropSet() override { ++saves; }
    void updateCropSetButtons() override {}
    void checkSizeResolutions() override {}
    void ensureCropperBounds() override {}
    void updatePackageAspectRatio() override {}
    void updateCrops() override {}
    void cropperDoubleClicked() override {}

    // Null until a test sets it. The tests that count saves put the cropper's own mask here first.
    std::shared_ptr<CropSet> current;
    int saves = 0;
};

// Shows the corner being dragged of a turned crop.
class CropperTestProbe : public CropSetCropper
{
public:
    using CropSetCropper::CropSetCropper;
    // Reads the base class's protected state, which is -1 while no turned corner is held.
    int rotatedCorner() const { return m_rotatedCorner; }
};

// Builds a mask from fractions of the image, not pixels. The rectangle is copied into a new shared
// one, so masks made from equal values never move each other.
std::shared_ptr<CropSet> cropperTestMask(const QRectF &rect, int type = CropSet::CROP_HORIZONTAL)
{
    return std::make_shared<CropSet>(std::make_shared<QRectF>(rect), type, CropSet::PARENT_EDIT_ORDER);
}

// A display rectangle of (100, 100, 200, 100) in a 400 by 400 image, or a 10 by 10 one.
struct CropperHandleCase
{
    const char *name;
    QRectF pixels;
    QPoint press;
    // The expected resize mode; RESIZE_NONE means the press was out of every handle's reach.
    int mode;
    // The expected fixed point of the drag, in display pixels. Without a handle it is the press
    // point itself.
    QPoint anchor;
};

// A handle reaches less than 20 pixels, measured as a straight line. From the corner (100, 100),
// the press at (94, 81) is sqrt(36 + 361) = 19.9 away and grabs it, while (88, 84) is sqrt(144 +
// 256) = 20 away and does not. An edge is grabbed near its midpoint, not along its length: (212,
// 216) lies 16 pixels below the bottom edge but 20 from its middle at (200, 200), so it misses.
TEST(CropperTest, PressNearAHandleResizesFromTheOppositeSide)
{
    const QRectF wide(100, 100, 200, 100);
    // So small that the handles overlap, which brings out their order: (100, 104) is 1 pixel from
    // the left edge's middle and 4 from the corner, yet the corner wins. From (105, 105) all four
    // corners are equally far, and the top-left one is taken.
    const QRectF tiny(100, 100, 10, 10);
    const std::vector<CropperHandleCase> cases = {
        {"corner 19.9 px away", wide, QPoint(94, 81), Cropper::RESIZE_CORNER, QPoint(300, 200)},
        {"corner 20 px away", wide, QPoint(88, 84), Cropper::RESIZE_NONE, QPoint(88, 84)},
        {"left edge 19.9 px away", wide, QPoint(94, 169), Cropper::RESIZE_HORIZONTAL, QPoint(300, 100)},
        {"bottom edge 19.9 px away", wide, QPoint(206, 219), Cropper::RESIZE_VERTICAL, QPoint(100, 100)},
        {"bottom edge 20 px away", wide, QPoint(212, 216), Cropper::RESIZE_NONE, QPoint(212, 216)},
        {"corners before edges", tiny, QPoint(100, 104), Cropper::RESIZE_CORNER, QPoint(110, 110)},
        {"top-left corner first", tiny, QPoint(105, 105), Cropper::RESIZE_CORNER, QPoint(110, 110)},
        {"bottom-left out of the top-left's reach",
         wide,
         QPoint(95, 205),
         Cropper::RESIZE_CORNER,
         QPoint(300, 100)},
    };
    for (const CropperHandleCase &c : cases) {
        SCOPED_TRACE(c.name);
        CropperTestDisplay display;
        Cropper cropper(&display);
        cropper.setPercentageRectangle(std::make_shared<QRectF>(
            c.pixels.x() / 400, c.pixels.y() / 400, c.pixels.width() / 400, c.pixels.height() / 400));
        cropper.mousePressed(c.press);
        // Read while the button is still down, since mode and anchor belong to the running
        // gesture.
        EXPECT_EQ(cropper.getResizeMode(), c.mode);
        EXPECT_EQ(cropper.getAnchor(), c.anchor);
    }
}

struct CropperRatioCase
{
    // The way from the anchor to the pointer; negative values drag left and up.
    QPoint drag;
    QSizeF size;
};

// The ratio is 4 to 6. A drag of (100, 100) would need a height of 150 for its full width, so the
// height of 100 rules and the width becomes 66.67: the edge at 266.67 is cut to 266, leaving 66. A
// drag of (100, 200) has room for the full width, with a height of 150. Leftwards the edge at
// 133.33 is cut to 133, which leaves 67.
TEST(CropperTest, FixedRatioLetsTheSmallerSideWin)
{
    const std::vector<CropperRatioCase> cases = {
        {QPoint(100, 100), QSizeF(66, 100)},
        {QPoint(100, 200), QSizeF(100, 150)},
        // The cut coordinate is truncated towards zero, so leftwards the width rounds up.
        {QPoint(-100, -100), QSizeF(67, 100)},
    };
    for (const CropperRatioCase &c : cases) {
        // Packs both offsets into one number for the trace, so (100, 200) reads 100200.
        SCOPED_TRACE(c.drag.x() * 1000 + c.drag.y());
        CropperTestDisplay display;
        Cropper cropper(&display, 4, 6, QColor(0, 255, 0), nullptr);
        const QPoint anchor(200, 200);
        // No rectangle has been set, so the press starts a new one with this point as its fixed
        // corner.
        cropper.mousePressed(anchor);
        cropper.mouseDragged(anchor + c.drag);
        cropper.mouseReleased(anchor + c.drag);
        const QRectF r = cropper.getCurrentRect();
        EXPECT_NEAR(r.width(), c.size.width(), 1e-9);
        EXPECT_NEAR(r.height(), c.size.height(), 1e-9);
        // The anchor must not move: it is the right side of the rectangle after a leftward drag
        // and the left side otherwise.
        EXPECT_NEAR(c.drag.x() < 0 ? r.x() + r.width() : r.x(), anchor.x(), 1e-9);
    }
}

TEST(CropperTest, MovingAgainstTheRightEdgeStopsFlush)
{
    CropperTestDisplay display;
    Cropper cropper(&display);
    cropper.setPercentageRectangle(std::make_shared<QRectF>(0.5, 0.5, 0.25, 0.25));
    // The middle of a crop that covers 200 to 300 pixels, 50 from the nearest edge handle, so the
    // gesture moves the crop instead of resizing it.
    cropper.mousePressed(QPoint(250, 250));
    cropper.mouseDragged(QPoint(400, 250));
    // The pointer went 150 pixels right, which would put the left side at 0.875. It stops at 1 -
    // 0.25 = 0.75, with the width kept.
    EXPECT_DOUBLE_EQ(cropper.getPercentageRectangle()->x(), 0.75);
    cropper.mouseDragged(QPoint(0, 250));
    EXPECT_DOUBLE_EQ(cropper.getPercentageRectangle()->x(), 0.0);
    cropper.mouseReleased(QPoint(0, 250));
    EXPECT_EQ(display.cursor, Qt::ArrowCursor);
}

struct CropperOutsideCase
{
    const char *name;
    QRectF pixels;
    bool outside;
};

// The slack on the right and bottom ends somewhere between 0.02 and 0.04 display pixels, which is
// 0.00005 to 0.0001 of the image. The left side has no such slack: the same 0.02 that passes on
// the right already counts as outside there.
TEST(CropperTest, RightAndBottomEdgesMayPassTheImageByRoundingNoise)
{
    const std::vector<CropperOutsideCase> cases = {
        {"right 0.02 beyond", QRectF(200, 100, 200.02, 100), false},
        {"right 0.04 beyond", QRectF(200, 100, 200.04, 100), true},
        {"bottom 0.02 beyond", QRectF(100, 200, 100, 200.02), false},
        {"bottom 0.04 beyond", QRectF(100, 200, 100, 200.04), true},
        {"left 0.02 beyond", QRectF(-0.02, 100, 100, 100), true},
    };
    for (const CropperOutsideCase &c : cases) {
        SCOPED_TRACE(c.name);
        CropperTestDisplay display;
        Cropper cropper(&display);
        cropper.setRect(std::make_shared<QRectF>(
            c.pixels.x() / 400, c.pixels.y() / 400, c.pixels.width() / 400, c.pixels.height() / 400));
        EXPECT_EQ(cropper.isOutsideBounds(), c.outside);
    }
}

struct CropperRotateCase
{
    double degrees;
    // In the order top-left, top-right, bottom-right, bottom-left of the upright rectangle;
    // turning keeps each corner at its index.
    std::array<QPointF, 4> corners;
};

// With y pointing down, a quarter turn takes an offset (x, y) from the centre to (-y, x). The
// centre is (1, 0.5), so the top-left corner's offset (-1, -0.5) becomes (0.5, -1), and the corner
// lands at (1.5, -0.5).
TEST(CropperTest, RotatedCornersTurnClockwiseOnScreenAboutTheCentre)
{
    const QRectF r(0, 0, 2, 1);
    const std::vector<CropperRotateCase> cases = {
        {0, {QPointF(0, 0), QPointF(2, 0), QPointF(2, 1), QPointF(0, 1)}},
        {90, {QPointF(1.5, -0.5), QPointF(1.5, 1.5), QPointF(0.5, 1.5), QPointF(0.5, -0.5)}},
    };
    for (const CropperRotateCase &c : cases) {
        SCOPED_TRACE(c.degrees);
        const std::array<QPointF, 4> turned = Cropper::rotateRect(r, c.degrees);
        for (size_t i = 0; i < 4; ++i) {
            EXPECT_NEAR(turned[i].x(), c.corners[i].x(), 1e-12) << i;
            EXPECT_NEAR(turned[i].y(), c.corners[i].y(), 1e-12) << i;
        }
    }
}

TEST(CropperTest, FitShiftsATurnedMaskByTheDifferenceOfItsOverflows)
{
    // Turned by 30 degrees, the corners reach 0.05 past the left and 0.02 past the right.
    const double turn = 30.0 / 180.0 * M_PI;
    const double h = 0.8;
    // Solves w * cos + h * sin = 1.07, the width of the turned mask's bounding box, for w.
    const double w = (1.07 - h * std::sin(turn)) / std::cos(turn);
    // Centred at 0.485, the box of 1.07 runs from -0.05 to 1.02. Vertically the centre is 0.5, so
    // the top and bottom overflow equally.
    const QRectF location(0.485 - w / 2, 0.1, w, h);
    // The rotation is passed in hundredths of the angle in degrees: 0.30 is the 30 degrees used
    // above.
    const QRectF fitted = Cropper::fitCropperToBounds(location, 0.30);
    // The shift is 0.05 - 0.02 = 0.03. Vertically the two overflows cancel out, and a turned mask
    // keeps its size even though it still does not fit.
    EXPECT_NEAR(fitted.x(), location.x() + 0.03, 1e-12);
    EXPECT_NEAR(fitted.y(), location.y(), 1e-12);
    EXPECT_DOUBLE_EQ(fitted.width(), w);
    EXPECT_DOUBLE_EQ(fitted.height(), h);

    // Upright and too wide: shifted, then trimmed where it passes the right edge.
    const QRectF trimmed = Cropper::fitCropperToBounds(QRectF(-0.05, 0.2, 1.07, 0.5), 0);
    // The same shift of 0.03 leaves the left side at -0.02 and the right at 1.05. Only the right
    // is cut back to 1, so the width is 1 + 0.02 = 1.02.
    EXPECT_NEAR(trimmed.x(), -0.02, 1e-12);
    EXPECT_NEAR(trimmed.width(), 1.02, 1e-12);
}

struct CropperTypeCase
{
    double ratio;
    int before;
    int after;
};

// Below 0.99 a mask is vertical, from 0.99 to 1.1 with both ends included it is square, and above
// that horizontal. A mask of type 4 keeps its type whatever the ratio.
TEST(CropSetCropperTest, RatioSortsTheMaskWithAWiderSquareBandAboveOne)
{
    const std::vector<CropperTypeCase> cases = {
        {0.989, CropSet::CROP_HORIZONTAL, CropSet::CROP_VERTICAL},
        {0.99, CropSet::CROP_HORIZONTAL, CropSet::CROP_SQUARE},
        {1.1, CropSet::CROP_VERTICAL, CropSet::CROP_SQUARE},
        {1.101, CropSet::CROP_VERTICAL, CropSet::CROP_HORIZONTAL},
        {0.5, 4, 4},
    };
    for (const CropperTypeCase &c : cases) {
        SCOPED_TRACE(c.ratio);
        CropperTestDisplay display;
        CropperTestEditor editor;
        CropSetCropper cropper(&display, cropperTestMask(QRectF(0.1, 0.1, 0.5, 0.5)), &editor, 1.0);
        // Set after construction, so the type under test is this one whatever the cropper did to
        // the mask when it was bound.
        cropper.getCropSet()->setCropType(c.before);
        cropper.setCropSetAspectRatio(c.ratio);
        EXPECT_EQ(cropper.getCropSet()->getCropType(), c.after);
    }
}

TEST(CropSetCropperTest, BindingTakesTheRatioInImagePixelsAndEveryMoveWritesTheMask)
{
    CropperTestDisplay display;
    CropperTestEditor editor;
    auto mask = cropperTestMask(QRectF(0.25, 0.25, 0.5, 0.5));
    editor.current = mask;
    CropSetCropper cropper(&display, mask, &editor, 1.0);
    // Equal fractions of a 3000 by 2000 image give 1.5; the square display plays no part in it.
    EXPECT_DOUBLE_EQ(cropper.getCropRatio(), 1.5);
    EXPECT_EQ(mask->getCropType(), CropSet::CROP_HORIZONTAL);
    cropper.mousePressed(QPoint(200, 200));
    cropper.mouseDragged(QPoint(210, 220));
    // Checked before the release: the mask already follows during the drag, by 10 / 400 = 0.025
    // across and 20 / 400 = 0.05 down.
    EXPECT_DOUBLE_EQ(mask->getX(), 0.275);
    EXPECT_DOUBLE_EQ(mask->getY(), 0.3);
    cropper.mouseReleased(QPoint(210, 220));
    // One save for the whole gesture.
    EXPECT_EQ(editor.saves, 1);
}

TEST(CropSetCropperTest, ClickInClipModeEndsClipModeInsteadOfEnabling)
{
    CropperTestDisplay display;
    CropperTestEditor editor;
    CropSetCropper cropper(&display, cropperTestMask(QRectF(0.25, 0.25, 0.5, 0.5)), &editor, 1.0);
    // A click outside the mask, which covers 100 to 300 pixels, disables the cropper. Without this
    // the last check would prove nothing.
    cropper.mousePressed(QPoint(0, 0));
    cropper.mouseReleased(QPoint(0, 0));
    ASSERT_FALSE(cropper.isEnabled());
    display.clipped = true;
    // This press is inside the mask, but clip mode uses it up: the clip ends and the cropper stays
    // disabled.
    cropper.mousePressed(QPoint(200, 200));
    EXPECT_FALSE(display.clipped);
    EXPECT_FALSE(cropper.isEnabled());
}

struct CropperOverflowCase
{
    const char *name;
    double ratio;
    QRectF expected;
};

// The bottom-right corner is pulled across its anchor at x = 100 to x = -100, so the crop would
// span -100 to 100. The horizontal mask is cut at the image's edge to a width of 0.25, and its
// height follows the ratio to 0.25 / 1.5. The square keeps its 0.5 by 0.5 and slides right until
// it starts at 0.
TEST(CropSetCropperTest, CornerDraggedPastTheLeftEdgeShrinksAMaskButSlidesASquare)
{
    const std::vector<CropperOverflowCase> cases = {
        {"horizontal", 1.5, QRectF(0, 0.25, 0.25, 0.25 / 1.5)},
        {"square", 1.0, QRectF(0, 0.25, 0.5, 0.5)},
    };
    for (const CropperOverflowCase &c : cases) {
        SCOPED_TRACE(c.name);
        CropperTestDisplay display;
        CropperTestEditor editor;
        auto mask = cropperTestMask(QRectF(0.25, 0.25, 0.5, 0.5));
        editor.current = mask;
        CropSetCropper cropper(&display, mask, &editor, 1.0);
        // Also sets the mask's type, and so decides which of the two behaviours applies: 1.0 falls
        // in the square band.
        cropper.setCropSetAspectRatio(c.ratio);
        cropper.mousePressed(QPoint(300, 300));
        ASSERT_EQ(cropper.getAnchor(), QPoint(100, 100));
        cropper.mouseDragged(QPoint(-100, 300));
        cropper.mouseReleased(QPoint(-100, 300));
        const QRectF &r = *mask->getCropSetLocation();
        EXPECT_DOUBLE_EQ(r.x(), c.expected.x());
        EXPECT_DOUBLE_EQ(r.y(), c.expected.y());
        EXPECT_DOUBLE_EQ(r.width(), c.expected.width());
        EXPECT_DOUBLE_EQ(r.height(), c.expected.height());
        EXPECT_EQ(editor.saves, 1);
    }
}

struct CropperRotatedCornerCase
{
    // An index into getRotatedRect(), whereas the anchor's index below is into getPoints(); the
    // two do not number the corners alike.
    int vertex;
    int anchorCorner;
    Qt::CursorShape cursor;
    int code;
};

// The anchor's index is (vertex + 3) % 4, so vertex 0 pairs with corner 3 and vertex 1 with corner
// 0. The anchor is a corner of the upright rectangle, not of the turned one. The cursor alternates
// between the two diagonals from vertex to vertex.
TEST(CropSetCropperTest, GrabbingATurnedVertexAnchorsTheOppositeUprightCorner)
{
    const std::vector<CropperRotatedCornerCase> cases = {
        {0, 3, Qt::SizeBDiagCursor, 6},
        {1, 0, Qt::SizeFDiagCursor, 7},
        {2, 1, Qt::SizeBDiagCursor, 5},
        {3, 2, Qt::SizeFDiagCursor, 4},
    };
    for (const CropperRotatedCornerCase &c : cases) {
        SCOPED_TRACE(c.vertex);
        CropperTestDisplay display;
        CropperTestEditor editor;
        auto mask = cropperTestMask(QRectF(0.25, 0.25, 0.5, 0.25));
        mask->setCropSetRotation(0.1);
        CropperTestProbe cropper(&display, mask, &editor, 1.0);
        // The mask's fractions on the 400 pixel display, before turning.
        const QRect upright(100, 100, 200, 100);
        const QPolygon turned = cropper.getRotatedRect();
        cropper.mousePressed(turned.at(c.vertex));
        EXPECT_EQ(cropper.getResizeMode(), Cropper::RESIZE_CORNER);
        EXPECT_EQ(cropper.getAnchor(), Cropper::getPoints(QRectF(upright))[c.anchorCorner]);
        EXPECT_EQ(display.cursor, c.cursor);
        EXPECT_EQ(cropper.rotatedCorner(), c.code);
        cropper.mouseReleased(turned.at(c.vertex));
        // The release has to forget the corner, or the next gesture would start with a stale one.
        EXPECT_EQ(cropper.rotatedCorner(), -1);
    }
}

struct CropperPaintCase
{
    const char *name;
    double rotation;
    QColor expected;
};

// Both masks reach to 0.5 + 0.6 = 1.1 of the width, so the rotation alone decides the colour.
TEST(CropSetCropperTest, OnlyATurnedMaskOutsideTheImageIsDrawnRed)
{
    const std::vector<CropperPaintCase> cases = {
        {"turned and outside", 0.1, QColor(Qt::red)},
        {"upright and outside", 0, QColor(0, 255, 0)},
    };
    for (const CropperPaintCase &c : cases) {
        SCOPED_TRACE(c.name);
        CropperTestDisplay display(QSizeF(200, 200));
        CropperTestEditor editor;
        auto mask = cropperTestMask(QRectF(0.5, 0.25, 0.6, 0.5));
        mask->setCropSetRotation(c.rotation);
        CropSetCropper cropper(&display, mask, &editor, 1.0);
        ASSERT_TRUE(cropper.isOutsideBounds());
        // Twice the display's size, so the parts of the mask beyond the image's edge at 200 still
        // land on the canvas.
        QImage canvas(400, 400, QImage::Format_RGB32);
        canvas.fill(Qt::black);
        QPainter painter(&canvas);
        const QPainterPath outline = cropper.paintCropSet(painter);
        painter.end();
        // A handle sits on a corner, which gives a pixel sure to be in the outline's colour.
        // Upright, the top-left corner is at (0.5 * 200, 0.25 * 200).
        const QPoint handle = c.rotation != 0 ? cropper.getRotatedRect().at(3) : QPoint(100, 50);
        EXPECT_EQ(canvas.pixelColor(handle), c.expected);
        EXPECT_TRUE(outline.contains(QPointF(150, 100)));
    }
}

// A package holding each size once. An empty list gives a package without sizes.
std::shared_ptr<Package> cropperTestPackage(const std::vector<QSizeF> &sizes)
{
    auto package = std::make_shared<Package>(QStringLiteral("Combo"), QStringLiteral("1"));
    for (const QSizeF &size : sizes)
        package->addImageSize(std::make_shared<ImageSize>(size.width(), size.height()), 1);
    return package;
}

struct CropperPackageRatioCase
{
    double ratio;
    int before;
    int after;
    double subRatio;
};

// Up to 1.01 the package is vertical and above it horizontal, where a lone mask would be square at
// both 1.01 and 1.011. The sub crop takes over the package's type, and a ratio below one reaches
// it inverted: 0.8 becomes 1 / 0.8 = 1.25.
TEST(PackageCropSetCropperTest, PackageRatioHasNoSquareBandAndTurnsVerticalRatiosOver)
{
    const std::vector<CropperPackageRatioCase> cases = {
        {1.01, CropSet::CROP_VERTICAL, CropSet::CROP_VERTICAL, 1.01},
        {1.011, CropSet::CROP_VERTICAL, CropSet::CROP_HORIZONTAL, 1.011},
        {0.8, CropSet::CROP_HORIZONTAL, CropSet::CROP_VERTICAL, 1.25},
    };
    for (const CropperPackageRatioCase &c : cases) {
        SCOPED_TRACE(c.ratio);
        CropperTestDisplay display;
        CropperTestEditor editor;
        auto mask = cropperTestMask(QRectF(0.1, 0.1, 0.5, 0.5));
        PackageCropSetCropper cropper(&display, mask, &editor, 1.0, cropperTestPackage({QSizeF(4, 6)}));
        auto sub = std::make_shared<CropSetCropper>(
            &display, cropperTestMask(QRectF(0.2, 0.2, 0.2, 0.2)), &editor, 1.0);
        cropper.setCroppers({sub});
        // Handing a crop to the package makes it a secondary one.
        EXPECT_FALSE(sub->isPrimaryCropper());
        mask->setCropType(c.before);
        cropper.setCropSetAspectRatio(c.ratio);
        EXPECT_EQ(mask->getCropType(), c.after);
        EXPECT_DOUBLE_EQ(sub->getCropRatio(), c.subRatio);
        EXPECT_EQ(sub->getCropSet()->getCropType(), c.after);
    }
}

struct CropperSquareCase
{
    const char *name;
    std::vector<QSizeF> sizes;
    bool square;
};

// A single size that is not square, such as 4x6, settles it, and a package without sizes is not
// square either. A square result is also written to the mask's type; otherwise the type is left
// alone.
TEST(PackageCropSetCropperTest, OnlyAPackageOfSquareSizesIsSquare)
{
    const std::vector<CropperSquareCase> cases = {
        {"8x8 and 10x10", {QSizeF(8, 8), QSizeF(10, 10)}, true},
        {"with 4x6", {QSizeF(8, 8), QSizeF(10, 10), QSizeF(4, 6)}, false},
        {"empty", {}, false},
    };
    for (const CropperSquareCase &c : cases) {
        SCOPED_TRACE(c.name);
        CropperTestDisplay display;
        CropperTestEditor editor;
        auto mask = cropperTestMask(QRectF(0.1, 0.1, 0.5, 0.5));
        const std::shared_ptr<Package> package = cropperTestPackage(c.sizes);
        PackageCropSetCropper cropper(&display, mask, &editor, 1.0, package);
        mask->setCropType(CropSet::CROP_HORIZONTAL);
        EXPECT_EQ(cropper.checkForSquarePackage(), c.square);
        EXPECT_EQ(mask->getCropType(), c.square ? CropSet::CROP_SQUARE : CropSet::CROP_HORIZONTAL);
        // Put back so that the static form has to reach its answer from the package, not from the
        // type the first call left behind.
        mask->setCropType(CropSet::CROP_HORIZONTAL);
        EXPECT_EQ(PackageCropSetCropper::checkForSquarePackage(&cropper, package), c.square);
    }
}

// The main crop goes right by 40 / 400 = 0.1, from 0.25-0.75 to 0.35-0.85. The left sub crop,
// flush with the side that moves in, goes along to 0.35. The right one at 0.6-0.7 still lies
// inside and stays.
TEST(PackageCropSetCropperTest, MovingCarriesOnlySubCropsOnTheTrailingSide)
{
    CropperTestDisplay display;
    CropperTestEditor editor;
    PackageCropSetCropper cropper(&display,
                                  cropperTestMask(QRectF(0.25, 0.25, 0.5, 0.5)),
                                  &editor,
                                  1.0,
                                  cropperTestPackage({QSizeF(4, 6)}));
    auto left = std::make_shared<CropSetCropper>(
        &display, cropperTestMask(QRectF(0.25, 0.25, 0.1, 0.1)), &editor, 1.0);
    auto right = std::make_shared<CropSetCropper>(
        &display, cropperTestMask(QRectF(0.6, 0.25, 0.1, 0.1)), &editor, 1.0);
    cropper.setCroppers({left, right});
    cropper.updatePosition(40, 0);
    EXPECT_DOUBLE_EQ(left->getPercentageRectangle()->x(), 0.35);
    EXPECT_DOUBLE_EQ(right->getPercentageRectangle()->x(), 0.6);
    EXPECT_DOUBLE_EQ(cropper.getPercentageRectangle()->x(), 0.35);
}

TEST(PackageCropSetCropperTest, SubCropsAreDrawnWithoutHandles)
{
    CropperTestDisplay display;
    CropperTestEditor editor;
    PackageCropSetCropper cropper(&display,
                                  cropperTestMask(QRectF(0.25, 0.25, 0.5, 0.5)),
                                  &editor,
                                  1.0,
                                  cropperTestPackage({QSizeF(4, 6)}));
    cropper.setCroppers({std::make_shared<CropSetCropper>(
        &display, cropperTestMask(QRectF(0.3, 0.3, 0.2, 0.2)), &editor, 1.0)});
    QImage canvas(400, 400, QImage::Format_RGB32);
    canvas.fill(Qt::black);
    QPainter painter(&canvas);
    cropper.paintCropSet(painter);
    painter.end();
    // Two pixels outside the main crop's corner at (100, 100), where only a handle can reach.
    EXPECT_EQ(canvas.pixelColor(98, 98), QColor(0, 255, 0));
    // The same spot relative to the sub crop's corner at (120, 120) stays black, as it has no
    // handle.
    EXPECT_EQ(canvas.pixelColor(118, 118), QColor(Qt::black));
    // Halfway down the sub crop's left side: its outline is drawn all the same. The exact colour
    // is left open.
    EXPECT_NE(canvas.pixelColor(120, 160), QColor(Qt::black));
}

} // namespace
} // namespace orvella
