/*
 * Checks the geometry, rotation, cloning, stored forms and pixel output of CropSet. Locations are
 * fractions of the image, so each expected value depends on the pixel size or size ratio passed
 * beside it. Rotations count hundreds of degrees: 0.05 is shown as 5 degrees and 0.9 is a quarter
 * turn. Most cases sit in tables whose loops name the failing row through SCOPED_TRACE, and two
 * small helpers build and compare rectangles. Reading is tested as a round trip, element or token
 * line to crop and back, and then with refused values.
 */
#include "image/CropSet.h"

#include "image/ImageSize.h"
#include "base/XmlDocumentWriter.h"

#include <QImage>

#include <pugixml.hpp>

#include <gtest/gtest.h>

#include <limits>
#include <utility>

namespace orvella {
namespace {

// Compares in image fractions: 1e-4 is 0.3 pixels on a 3000-pixel side, which leaves room for
// repeating fractions such as 1/6. The checks are non-fatal, so one failure still shows the other
// three values.
void expectRect(const QRectF &actual, const QRectF &expected)
{
    EXPECT_NEAR(actual.x(), expected.x(), 1e-4);
    EXPECT_NEAR(actual.y(), expected.y(), 1e-4);
    EXPECT_NEAR(actual.width(), expected.width(), 1e-4);
    EXPECT_NEAR(actual.height(), expected.height(), 1e-4);
}

// Each call makes a new rectangle. That matters because a crop holds its location by shared
// pointer, so two crops given the same pointer would change together.
std::shared_ptr<QRectF> rect(double x, double y, double w, double h)
{
    return std::make_shared<QRectF>(x, y, w, h);
}

// The fit keeps one side and derives the other from the ratio in pixels. In a 2000 x 2000 image a
// full width at 3:2 is 1333.3 pixels high, 2/3 of the image, which leaves 1/6 above and below. The
// crop at 0.8 keeps its 1000-pixel height and so needs 1500 pixels, half the width; from 0.8 that
// would pass the right edge, so it ends at 0.5. The height-limited rows mirror this for upright
// crops.
TEST(CropSetFitting, WidthAndHeightLimitedFits)
{
    const QRectF whole(0, 0, 1, 1);
    const struct
    {
        const char *name;
        bool widthLimited;
        QRectF input;
        double ratio;
        QSize image;
        QRectF expected;
    } cases[] = {
        {"3:2 in 3:2 is whole", true, whole, 1.5, {3000, 2000}, {0, 0, 1, 1}},
        {"3:2 in square", true, whole, 1.5, {2000, 2000}, {0, 1.0 / 6, 1, 2.0 / 3}},
        {"inverse ratio fits the same", true, whole, 1 / 1.5, {2000, 2000}, {0, 1.0 / 6, 1, 2.0 / 3}},
        {"narrow crop keeps its height", true, {0.2, 0.1, 0.5, 0.5}, 1.5, {3000, 2000}, {0.2, 0.1, 0.5, 0.5}},
        {"moved inside at the right", true, {0.8, 0.0, 0.2, 0.5}, 1.5, {3000, 2000}, {0.5, 0, 0.5, 0.5}},
        {"2:3 in 2:3 is whole", false, whole, 1.5, {2000, 3000}, {0, 0, 1, 1}},
        {"2:3 in square", false, whole, 1.5, {2000, 2000}, {1.0 / 6, 0, 2.0 / 3, 1}},
        {"height fit moved inside at the bottom", false, {0.0, 0.9, 0.5, 0.1}, 1.5, {2000, 3000},
         {0, 0.5, 0.5, 0.5}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QRectF fitted = c.widthLimited ? CropSet::getWidthRect(c.input, c.ratio, c.image)
                                             : CropSet::getHeightRect(c.input, c.ratio, c.image);
        expectRect(fitted, c.expected);
        // The package variants take the same arguments and must agree with the plain fits on each
        // row, so a change to one fit has to be matched in the other.
        const QRectF package = c.widthLimited ? CropSet::getPackageWidthRect(c.input, c.ratio, c.image)
                                              : CropSet::getPackageHeightRect(c.input, c.ratio, c.image);
        expectRect(package, c.expected);
    }
}

// The starting rectangle has no part in the result. A 5:4 crop at the full 2000 pixels is 2500
// wide, 5/6 of 3000, so x is 1/12. Type 2 turns the ratio upright: 2000 / 1.5 is 1333.3 pixels,
// 4/9 of the width. Type 3 gives a square whatever the ratio: 2000 of 3000 pixels.
TEST(CropSetFitting, ResetFitsTheOrientedRatioCentred)
{
    const struct
    {
        const char *name;
        int type;
        double ratio;
        QSizeF image;
        QRectF expected;
    } cases[] = {
        {"landscape 3:2 in 3:2", 1, 1.5, {3000, 2000}, {0, 0, 1, 1}},
        {"landscape 5:4 in 3:2", 1, 1.25, {3000, 2000}, {1 / 12.0, 0, 5 / 6.0, 1}},
        {"portrait in landscape", 2, 1.5, {3000, 2000}, {(1 - 4 / 9.0) / 2, 0, 4 / 9.0, 1}},
        {"square in landscape", 3, 1.5, {3000, 2000}, {1 / 6.0, 0, 2 / 3.0, 1}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        CropSet crop(rect(0.1, 0.1, 0.2, 0.2), c.type, CropSet::PARENT_EDIT_ORDER);
        CropSet::resetCropSet(c.ratio, 1.0, c.image, crop, true);
        expectRect(*crop.getCropSetLocation(), c.expected);
    }
}

// At 0.1, ten degrees, a crop of the whole image would reach over the edges, so the reset has to
// shrink it as well as fit its ratio.
TEST(CropSetFitting, RotatedResetStaysInsideTheImage)
{
    const QSize image(3000, 2000);
    CropSet crop(1, rect(0, 0, 1, 1), 1, 1, 0.1, -1);
    CropSet::resetCropSet(1.5, 1.0, QSizeF(image), crop, true);
    const QPolygon corners = crop.getRotatedCropSetPolygon(image);
    // Corners are whole pixels, hence the one pixel of slack on each side.
    for (const QPoint &corner : corners) {
        EXPECT_GE(corner.x(), -1);
        EXPECT_LE(corner.x(), image.width() + 1);
        EXPECT_GE(corner.y(), -1);
        EXPECT_LE(corner.y(), image.height() + 1);
    }
    // A width below 1 shows that the crop really shrank; the ratio is then measured in pixels,
    // where it must still be exactly 3:2.
    EXPECT_LT(crop.getWidth(), 1.0);
    EXPECT_NEAR(crop.getCropSetAspectRatio(image), 1.5, 1e-9);
}

TEST(CropSetRotation, TextLimitsAndSteps)
{
    // The text is the rotation times 100, rounded to a whole number with halves going to the even
    // neighbour: 12.5 becomes 12 and 13.5 becomes 14. A value that rounds to nothing from below,
    // -0.4, shows as "0" without a minus sign.
    const struct
    {
        double rotation;
        const char *text;
    } texts[] = {{0, "0"}, {-0.004, "0"}, {0.05, "5"}, {0.125, "12"}, {0.135, "14"}, {-0.36, "-36"}};
    for (const auto &c : texts) {
        SCOPED_TRACE(c.rotation);
        CropSet crop(1, rect(0, 0, 1, 1), 1, 1, c.rotation, -1);
        EXPECT_EQ(crop.getCropSetRotationText(), QString::fromUtf8(c.text) + QChar(0x00B0));
    }

    // Steps end at 0.36 on either side: a step outwards from the limit leaves the angle alone,
    // while 0.35 can still reach it.
    const struct
    {
        double start;
        double delta;
        double expected;
    } steps[] = {{0.36, 0.01, 0.36}, {0.35, 0.01, 0.36}, {-0.36, -0.01, -0.36}, {0, -0.01, -0.01}};
    for (const auto &c : steps) {
        SCOPED_TRACE(c.start);
        // The crop covers the middle half so that the limit alone decides. At 36 degrees its
        // 500-pixel square spans about 698 pixels, well inside the 1000, and no step is backed off
        // for lack of room.
        CropSet crop(1, rect(0.25, 0.25, 0.5, 0.5), 1, 1, c.start, -1);
        crop.rotateCropSet(c.delta, QSize(1000, 1000));
        EXPECT_NEAR(crop.getCropSetRotation(), c.expected, 1e-12);
    }

    // The threshold is inclusive: 0.0004 counts as upright and 0.0005 as turned.
    CropSet crop(1, rect(0, 0, 1, 1), 1, 1, 0.0004, -1);
    EXPECT_FALSE(crop.isRotated());
    crop.setCropSetRotation(0.0005);
    EXPECT_TRUE(crop.isRotated());
    // The question is stricter than the step: at 0.35 canRotateRight already answers no, although
    // rotateCropSet still goes from 0.35 to 0.36.
    crop.setCropSetRotation(0.35);
    EXPECT_FALSE(crop.canRotateRight());
    EXPECT_TRUE(crop.canRotateLeft());
}

TEST(CropSetRotation, WholeCropCannotTurnAndStepsBack)
{
    // The whole image turned never fits inside it, so the turn is backed off again.
    CropSet crop(1, rect(0, 0, 1, 1), 1, 1, 0, -1);
    // Backing off takes away a single 0.01, from 0.05 to 0.04, and does not return to the starting
    // angle of 0. The rectangle keeps its full size meanwhile.
    crop.rotateCropSet(0.05, QSize(1000, 1000));
    EXPECT_NEAR(crop.getCropSetRotation(), 0.04, 1e-12);
    expectRect(*crop.getCropSetLocation(), QRectF(0, 0, 1, 1));
}

// A quarter turn makes the arithmetic exact, since the sides simply swap: 100 x 50 has a 50 x 100
// box. The centred crop is 50 x 25 pixels; in the 50 x 100 frame that is the full width and a
// quarter of the height, which leaves 0.375 above it.
TEST(CropSetRotation, RotatedBoxAndUprightCrop)
{
    const QSizeF box = CropSet::getRotatedCropSetDimensions(QRectF(0, 0, 100, 50), 0.9);
    EXPECT_NEAR(box.width(), 50, 1e-9);
    EXPECT_NEAR(box.height(), 100, 1e-9);
    EXPECT_EQ(CropSet::getRotatedDimensionMaxSize(QSize(100, 50), 0.9), QSize(50, 100));
    // A centred crop stays centred in the turned frame and keeps its pixel size.
    const QRectF upright = CropSet::getRotatedCrop(QSize(100, 50), QRectF(0.25, 0.25, 0.5, 0.5), 0.9);
    expectRect(upright, QRectF(0, 0.375, 1.0, 0.25));
}

TEST(CropSetMasks, LabelsCloneAndRect)
{
    // The label follows the parent number, and an unknown one such as 9 falls back to the plain
    // crop label.
    const struct
    {
        int parent;
        const char *label;
    } labels[] = {{1, "Crop Mask"}, {2, "Album Mask"}, {3, "Batch Mask"}, {4, "Web Mask"}, {5, "Comp Mask"},
                  {9, "Crop Mask"}};
    for (const auto &c : labels) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(CropSet(rect(0, 0, 1, 1), 1, c.parent).toString(), QLatin1String(c.label));
    }

    // Both clones are taken before the width changes. With true the clone holds the same rectangle
    // as its source, so setting 0.3 through it shows in the first crop; with false it has its own
    // and stays at 0.5. The shared clone still gets a new id while its sepia flag, size id and
    // order number carry over.
    CropSet first(rect(0.1, 0.1, 0.5, 0.5), 2, CropSet::PARENT_ALBUM, 3);
    first.setIsSepia(true);
    first.setImageSizeID(QStringLiteral("57"));
    const std::shared_ptr<CropSet> shared = first.cloneCropSet(true);
    const std::shared_ptr<CropSet> copied = first.cloneCropSet(false);
    EXPECT_NE(shared->getId(), first.getId());
    EXPECT_TRUE(shared->isSepia());
    EXPECT_EQ(shared->getImageSizeID(), QLatin1String("57"));
    EXPECT_EQ(shared->getOrderNumber(), 3);
    shared->getCropSetLocation()->setWidth(0.3);
    EXPECT_DOUBLE_EQ(first.getWidth(), 0.3);
    EXPECT_DOUBLE_EQ(copied->getWidth(), 0.5);

    // An unset size id reads as the four-letter text "null", not as an empty string, and the
    // element form writes that same text.
    EXPECT_EQ(CropSet(rect(0, 0, 1, 1), 1, 1).getImageSizeID(), QLatin1String("null"));
    // A negative id is replaced by a positive one. The second read must give the same number, or a
    // crop could not be found again by its id.
    CropSet negative(-5, rect(0, 0, 1, 1), 1, 1, 0, -1);
    const qint64 id = negative.getId();
    EXPECT_GT(id, 0);
    EXPECT_EQ(negative.getId(), id);

    // The size given acts as a ratio that keeps the crop's centre. For 6 x 4 the height of 0.5
    // stays and the width becomes 0.5 * 6 / 4 = 0.75. For 4 x 10 the width stays at first and the
    // height would be 1.25; dividing both by 1.25 gives 0.4 x 1.0 with x at 0.3.
    CropSet landscape(rect(0.25, 0.25, 0.5, 0.5), 1, 1);
    expectRect(landscape.getRect(ImageSize(6, 4)), QRectF(0.125, 0.25, 0.75, 0.5));
    // Too high once fitted: scaled to the full height about its centre.
    expectRect(landscape.getRect(ImageSize(4, 10)), QRectF(0.3, 0, 0.4, 1.0));
}

TEST(CropSetForms, ElementRoundTripAndBadValue)
{
    // The y of 1.0E-4 is chosen to bring out the exponent form in which small decimals are
    // written, and no size id is set so that its text form is seen too.
    CropSet crop(1234567, rect(0.25, 1.0E-4, 0.5, 1.0), 2, 5, 0.05, 7);
    pugi::xml_document document;
    pugi::xml_node root = document.append_child("r");
    crop.createCropSetNode(root);
    const QByteArray bytes = XmlDocumentWriter::toBytes(document);
    EXPECT_TRUE(bytes.contains("<crop-set-y0>1.0E-4</crop-set-y0>")) << bytes.constData();
    EXPECT_TRUE(bytes.contains("<crop-set-image-size-id>null</crop-set-image-size-id>"));

    // The order of the children is part of the written form, so names are compared as a sequence
    // and not as a set.
    std::vector<std::string> names;
    for (const pugi::xml_node &child : root.first_child().children())
        names.emplace_back(child.name());
    EXPECT_EQ(names, (std::vector<std::string>{"crop-set-id", "crop-set-x0", "crop-set-y0", "crop-set-width",
                                               "crop-set-height", "crop-set-rotation", "crop-set-type",
                                               "crop-set-parent", "order-number", "crop-set-image-size-id"}));

    // Reads back before the type is spoiled below, since both steps work on the same node.
    const std::shared_ptr<CropSet> back = CropSet::createCropSetFromNode(root.first_child());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->getId(), 1234567);
    expectRect(*back->getCropSetLocation(), QRectF(0.25, 1.0E-4, 0.5, 1.0));
    EXPECT_EQ(back->getCropType(), 2);
    EXPECT_EQ(back->getParent(), 5);
    EXPECT_EQ(back->getOrderNumber(), 7);
    EXPECT_DOUBLE_EQ(back->getCropSetRotation(), 0.05);
    EXPECT_EQ(back->getImageSizeID(), QLatin1String("null"));

    // The two readers report one bad value differently: createCropSetFromNode prints a line to
    // standard output and returns null, while openCropSetNode prints nothing here and hands back a
    // failed result. The capture must begin before the first call and end before the second.
    root.first_child().child("crop-set-type").text().set("two");
    testing::internal::CaptureStdout();
    EXPECT_FALSE(CropSet::createCropSetFromNode(root.first_child()));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "CANNOT READ CROPSET FROM IMAGEDATA XML FILE! BAD cSET VALUE!\n");
    EXPECT_FALSE(CropSet::openCropSetNode(root.first_child()).ok());

    // Built from the crop object, so the spoiled type in the other element does not reach it. The
    // template form has its own element name and its own reader, and it too keeps the order
    // number.
    pugi::xml_node templ = crop.createTemplateCropSetNode(root);
    EXPECT_STREQ(templ.name(), "TemplateCropSet");
    const IoResult<std::shared_ptr<CropSet>> fromTemplate = CropSet::openTemplateCropSetNode(templ);
    ASSERT_TRUE(fromTemplate.ok());
    EXPECT_EQ(fromTemplate.value()->getOrderNumber(), 7);
}

// The id is a 64-bit number, the other whole numbers are ints, all digits only; decimals may carry
// blanks; a missing value fails as "no value".
TEST(CropSetForms, ValuesFollowTheCropRule)
{
    const CropSet crop(1, rect(0.25, 0.5, 0.5, 0.25), 2, 5, 0.0, 7);
    pugi::xml_document document;
    const pugi::xml_node element = crop.createCropSetNode(document.append_child("r"));
    // Each call edits a copy in a document of its own, so the valid element stays intact and one
    // bad value cannot hide behind another. A null text removes the child, which is a different
    // case from an empty one. The document ends with the call, so a crop that was read must not
    // lean on its nodes.
    const auto withValue = [&element](const char *tag, const char *text) {
        pugi::xml_document changed;
        pugi::xml_node copy = changed.append_copy(element);
        if (text)
            copy.child(tag).text().set(text);
        else
            copy.remove_child(tag);
        return CropSet::openCropSetNode(copy);
    };

    // One more than the largest int: accepted for the id, and refused further down as a crop type.
    const IoResult<std::shared_ptr<CropSet>> longId = withValue("crop-set-id", "2147483648");
    ASSERT_TRUE(longId.ok()) << longId.errorMessage().toStdString();
    EXPECT_EQ(longId.value()->getId(), 2147483648LL);
    const IoResult<std::shared_ptr<CropSet>> paddedX = withValue("crop-set-x0", " 0.125 ");
    ASSERT_TRUE(paddedX.ok()) << paddedX.errorMessage().toStdString();
    EXPECT_EQ(paddedX.value()->getX(), 0.125);
    // The bounds are inclusive: ten image sizes for positions and sizes, and 3.6, a whole turn,
    // for the rotation.
    for (const auto &[tag, text] : {std::pair{"crop-set-x0", "-10"},
                                    std::pair{"crop-set-width", "10"},
                                    std::pair{"crop-set-rotation", "-3.6"}}) {
        SCOPED_TRACE(tag);
        EXPECT_TRUE(withValue(tag, text).ok()) << "the farthest value a crop may hold";
    }

    // The message quotes the text as it stood, blanks included. An empty value counts as
    // unreadable and a removed one as "no value". The same 2147483648 is unreadable as an int type
    // but a readable height, so there it fails for its range instead.
    const struct
    {
        const char *tag;
        const char *text;
        const char *message;
    } refused[] = {
        {"crop-set-type", "2147483648", "For input string: \"2147483648\""},
        {"crop-set-parent", " 5 ", "For input string: \" 5 \""},
        {"order-number", "7.0", "For input string: \"7.0\""},
        {"crop-set-id", "1e3", "For input string: \"1e3\""},
        {"crop-set-width", "", "For input string: \"\""},
        {"crop-set-height", nullptr, "no value"},
        // Beyond any crop of an image: ten image sizes away, or more than a whole turn.
        {"crop-set-width", "1e300", "crop value out of range: \"1e300\""},
        {"crop-set-x0", "-10.5", "crop value out of range: \"-10.5\""},
        {"crop-set-height", "2147483648", "crop value out of range: \"2147483648\""},
        {"crop-set-rotation", "-9e10", "crop value out of range: \"-9e10\""},
        {"crop-set-rotation", "3.61", "crop value out of range: \"3.61\""},
    };
    for (const auto &c : refused) {
        SCOPED_TRACE(c.tag);
        const IoResult<std::shared_ptr<CropSet>> read = withValue(c.tag, c.text);
        ASSERT_FALSE(read.ok());
        EXPECT_EQ(read.errorMessage(), QString::fromUtf8(c.message));
    }
}

TEST(CropSetForms, TokenLines)
{
    // The token line puts type and parent before the rotation, whereas the element form writes the
    // rotation first. Swapping the two orders would misread stored lines.
    CropSet crop(42, rect(0.1, 0.2, 0.5, 0.6), 1, 2, 0.01, 3);
    crop.setImageSizeID(QStringLiteral("P5"));
    EXPECT_EQ(crop.toSaveToken(), QLatin1String("42 0.1 0.2 0.5 0.6 1 2 0.01 3 P5"));
    const IoResult<std::shared_ptr<CropSet>> back = CropSet::createCropSetFromTokenString(crop.toSaveToken());
    ASSERT_TRUE(back.ok());
    EXPECT_EQ(back.value()->toSaveToken(), crop.toSaveToken());

    // Five tokens are enough. Each one left out reads as -1, even the rotation, and the size id
    // becomes the text "-1" rather than "null". The id of -1 is replaced by a positive one.
    const IoResult<std::shared_ptr<CropSet>> shortLine =
        CropSet::createCropSetFromTokenString(QStringLiteral("-1 0.0 0.0 1.0 1.0"));
    ASSERT_TRUE(shortLine.ok());
    const CropSet &s = *shortLine.value();
    EXPECT_EQ(s.getCropType(), -1);
    EXPECT_EQ(s.getParent(), -1);
    EXPECT_DOUBLE_EQ(s.getCropSetRotation(), -1.0);
    EXPECT_EQ(s.getOrderNumber(), -1);
    EXPECT_EQ(s.getImageSizeID(), QLatin1String("-1"));
    EXPECT_GT(s.getId(), 0);

    // An unreadable x is refused, and so is a width out of range: token lines keep to the same
    // limits as elements.
    EXPECT_FALSE(CropSet::createCropSetFromTokenString(QStringLiteral("1 x 0 1 1")).ok());
    EXPECT_FALSE(CropSet::createCropSetFromTokenString(QStringLiteral("1 0 0 1e300 1 1 2 0 3 P5")).ok());
}

// A crop the program makes itself may still be far larger than its image; its pixel sizes are
// then the int bounds, never a wrapped number.
TEST(CropSetPixels, OutsizedCropsGivePixelSizesAtTheIntBounds)
{
    constexpr int kMax = std::numeric_limits<int>::max();
    constexpr int kMin = std::numeric_limits<int>::min();
    // The constructor takes values that the readers refuse. The products, about 3e303 pixels,
    // still fit a double, and only turning them into ints needs the clamp.
    const CropSet outsized(1, rect(0, 0, 1e300, -1e300), 1, 1, 0.0, -1);
    EXPECT_EQ(outsized.getCropSetDimension(QSize(3000, 2000)), QSize(kMax, kMin));
    // Half an image is nothing beside 1e300, so all four corners end at the same clamped point,
    // even when turned.
    const CropSet faraway(1, rect(1e300, -1e300, 0.5, 0.5), 1, 1, 0.1, -1);
    EXPECT_EQ(faraway.getRotatedCropSetPolygon(QSize(3000, 2000)),
              QPolygon({QPoint(kMax, kMin), QPoint(kMax, kMin), QPoint(kMax, kMin), QPoint(kMax, kMin)}));
    // A square turned by 30 degrees has a box about 1.37 times its side, which would overflow from
    // the largest int.
    EXPECT_EQ(CropSet::getRotatedDimensionMaxSize(QSize(kMax, kMax), 0.3), QSize(kMax, kMax));
}

TEST(CropSetPixels, DP2FormAndUprightPixels)
{
    CropSet whole(1, rect(0, 0, 1, 1), 1, 1, 0, -1);
    const CropSet::DP2Crop dp2 = whole.getDP2Crop(QSize(3000, 2000), 1.5);
    // Percentages: the crop's centre comes first and its width and height last.
    const CropSet::DP2Crop expected{50, 50, 50, 50, 100, 100};
    for (int i = 0; i < 6; ++i)
        EXPECT_NEAR(dp2[i], expected[i], 1e-9) << i;

    // A picture of one colour makes the last check simple: a red middle pixel shows that the
    // turned crop was painted from the image and not left as background.
    QImage image(300, 200, QImage::Format_RGB32);
    image.fill(Qt::red);
    CropSet half(1, rect(0.25, 0.25, 0.5, 0.5), 1, 1, 0, -1);
    EXPECT_EQ(half.getCropSetARImage(image, 1.5).size(), QSize(150, 100));
    half.setCropSetRotation(0.05);
    const QImage turned = half.getCropSetARImage(image, 1.5);
    // Turning by five degrees goes through rounding, so the size may differ by a pixel from the
    // upright 150 x 100.
    EXPECT_NEAR(turned.width(), 150, 1);
    EXPECT_NEAR(turned.height(), 100, 1);
    EXPECT_EQ(turned.pixelColor(turned.width() / 2, turned.height() / 2), QColor(Qt::red));
}

} // namespace
} // namespace orvella
