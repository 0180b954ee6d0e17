/*
 * Tests the image helpers on pixels, on files and on archives: scaling, turning, cropping,
 * recolouring, watermarking, and reading and saving pictures. The pixel tests mostly start from a
 * flat colour, a few hand-set pixels or the position-dependent picture made by numbered, and
 * compare the outcome with worked values or with the input. Tests that touch the disk use fixtures
 * built on TempHomeTest for their paths. Some of them call convert, exiftool or zipinfo through
 * test::runOutsideTool, so that files are made or inspected independently of ImageUtils; those
 * tests need the tools to be installed.
 */
#include "image/ImageUtils.h"

#include "image/JpegCodec.h"
#include "image/LookupTable.h"

#include "support/FileFixtures.h"
#include "support/OutsideTool.h"
#include "support/TempHomeTest.h"

#include <QBuffer>
#include <QColor>
#include <QFile>

#include <gtest/gtest.h>
#include <zip.h>

#include <utility>
#include <vector>

namespace orvella {
namespace {

// Encodes in memory. The buffer writes straight into bytes, so bytes is declared first and
// outlives it.
QByteArray pngOf(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(image.save(&buffer, "PNG"));
    return bytes;
}

// The entries' bytes must outlive the archive, which reads them when it is closed.
void writeArchive(const QString &path, const std::vector<std::pair<QByteArray, QByteArray>> &entries)
{
    // zip_open reports its error code here, since a failed open gives no archive to ask for a
    // message. The ASSERT checks need a void function, and when one fails it leaves this helper
    // but not the calling test.
    int error = 0;
    // Truncating starts from an empty archive even if the path already holds one.
    zip_t *archive = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_NE(archive, nullptr) << error;
    for (const auto &[name, data] : entries) {
        // The final 0 tells libzip not to free the data, which stays with the caller's QByteArray.
        zip_source_t *source = zip_source_buffer(archive, data.constData(), zip_uint64_t(data.size()), 0);
        ASSERT_NE(source, nullptr);
        // Once added, the source belongs to the archive and must not be freed here. The return
        // value is the entry's index, so 0 is a success and failure is negative.
        ASSERT_GE(zip_file_add(archive, name.constData(), source, ZIP_FL_ENC_UTF_8), 0)
            << zip_strerror(archive);
    }
    // The file is written at this point, so problems with the data or the path can still surface
    // here.
    ASSERT_EQ(zip_close(archive), 0) << zip_strerror(archive);
}

// Adds no members to TempHomeTest, just a suite name of its own for the archive tests.
class ImageUtilsZipTest : public test::TempHomeTest
{
};

TEST_F(ImageUtilsZipTest, ReadsAPictureEntryAndRefusesEverythingElse)
{
    QImage logo(30, 20, QImage::Format_RGB32);
    logo.fill(Qt::green);
    const std::vector<std::pair<QByteArray, QByteArray>> entries{
        {"lab_logo.gif", pngOf(logo)}, // the decoder goes by the bytes, not the name
        {"image/lab_logo.png", pngOf(logo)},
        {"notes.txt", "not a picture"},
        {"empty.png", ""},
    };
    const QString zipPath = pathInHome("lab.zip");
    writeArchive(zipPath, entries);
    // Begins with PK as real archives do, so looking at the first two bytes would not be enough to
    // turn it down.
    const QString notAnArchive = writeFile("plain.zip", "PK but not really");

    const struct
    {
        const char *name;
        QString zipPath;
        QString entry;
        bool ok;
    } cases[] = {
        {"an entry at the top", zipPath, "lab_logo.gif", true},
        {"an entry in a folder", zipPath, "image/lab_logo.png", true},
        {"an absent entry", zipPath, "lab_logo.jpg", false},
        {"a text entry", zipPath, "notes.txt", false},
        {"an empty entry", zipPath, "empty.png", false},
        {"an absent archive", pathInHome("missing.zip"), "lab_logo.gif", false},
        {"a file that is no archive", notAnArchive, "lab_logo.gif", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const IoResult<QImage> image = ImageUtils::getImageIconFromZipFile(c.zipPath, c.entry);
        // An ASSERT, because the pixel checks below read the image and must not run on a failed
        // result.
        ASSERT_EQ(image.ok(), c.ok) << image.errorMessage().toStdString();
        if (c.ok) {
            EXPECT_EQ(image->size(), QSize(30, 20));
            EXPECT_EQ(image->pixel(5, 5), QColor(Qt::green).rgba());
        } else {
            EXPECT_FALSE(image.errorMessage().isEmpty());
        }
    }
}

TEST(ImageUtilsScale, ScalesBothSidesRoundedToTheNearestPixel)
{
    const struct
    {
        // Sides are rounded separately: 3x5 by 0.5 is 1.5 and 2.5, giving 2x3, and 10 by 1.25 is
        // 12.5, giving 13. At 10x100 by 0.04 the width is 0.4 and rounds to 0, so there is no
        // picture even though the height would be 4.
        QSize size;
        double factor;
        QSize expected; // empty for no picture
    } cases[] = {
        {{100, 50}, 0.5, {50, 25}},
        {{3, 5}, 0.5, {2, 3}}, // halves round up
        {{10, 10}, 1.25, {13, 13}},
        {{200, 200}, 0.48, {96, 96}},
        {{7, 9}, 1.0, {7, 9}},
        {{10, 100}, 0.04, {}}, // the width would round to nothing
        {{10, 10}, 0.0, {}},
        {{10, 10}, -1.0, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.size.width()) + "x" + std::to_string(c.size.height()) + " by "
                     + std::to_string(c.factor));
        QImage image(c.size, QImage::Format_RGB32);
        image.fill(Qt::red);
        const QImage scaled = ImageUtils::scaleImage(image, c.factor);
        // An empty pair of braces in the table makes a default QSize, -1 by -1, which isEmpty
        // reports as empty; those cases expect a null image.
        EXPECT_EQ(scaled.isNull(), c.expected.isEmpty());
        if (!c.expected.isEmpty()) {
            EXPECT_EQ(scaled.size(), c.expected);
        }
    }
    EXPECT_TRUE(ImageUtils::scaleImage(QImage(), 2.0).isNull());
}

TEST(ImageUtilsScale, BlendsNeighbouringPixels)
{
    QImage image(2, 1, QImage::Format_RGB32);
    image.setPixel(0, 0, qRgb(0, 0, 0));
    image.setPixel(1, 0, qRgb(255, 255, 255));
    const QImage scaled = ImageUtils::scaleImage(image, 0.5);
    ASSERT_EQ(scaled.size(), QSize(1, 1));
    const int grey = qGray(scaled.pixel(0, 0));
    // Blending black and white evenly lands near 127, while picking either pixel would give 0 or
    // 255. The wide limits leave room for different filter weights.
    EXPECT_GT(grey, 64);
    EXPECT_LT(grey, 192);
}

// A picture whose every pixel differs, so a permutation that is off by one shows.
QImage numbered(int width, int height, QImage::Format format = QImage::Format_RGB32)
{
    // Filled as ARGB32 and converted at the end, so the same colours serve as the starting point
    // for any format. Pixel (10, 10), for example, is red 70, green 110, blue 100 with alpha 245.
    // Alpha runs from 206 to 255, which makes lost or mixed-up transparency visible in formats
    // that keep it.
    QImage image(width, height, QImage::Format_ARGB32);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgba(x * 7 % 256, y * 11 % 256, (x * y) % 256, 255 - x % 50));
    }
    return image.convertToFormat(format);
}

TEST(ImageUtilsRaster, ScaledSizesRoundHalvesUp)
{
    const struct
    {
        QSize size;
        double xFactor;
        double yFactor;
        // 101 and 75 halved are 50.5 and 37.5, giving 51 and 38. With the factor 100/601, 401
        // becomes 66.7 and so 67, and 601 must come out as 100 whatever tiny error the division
        // leaves.
        QSize expected;
    } cases[] = {
        {{101, 75}, 0.5, 0.5, {51, 38}},
        {{601, 401}, 100.0 / 601, 100.0 / 601, {100, 67}},
        {{400, 300}, 2.5, 2.5, {1000, 750}},
        {{100, 100}, 0.5, 2.0, {50, 200}},
    };
    // The scalers have to agree on the size in 32-bit, 24-bit and 8-bit formats alike, and the
    // bilinear and HQ ones must also hand back the format they were given.
    for (const QImage::Format format :
         {QImage::Format_RGB32, QImage::Format_RGB888, QImage::Format_Grayscale8}) {
        for (const auto &c : cases) {
            SCOPED_TRACE(std::to_string(int(format)) + ": " + std::to_string(c.size.width()));
            const QImage image = numbered(c.size.width(), c.size.height(), format);
            const QImage bilinear = ImageUtils::scaleImage(image, c.xFactor, c.yFactor);
            const QImage bicubic = ImageUtils::scaleImageBicubic(image, c.xFactor, c.yFactor);
            EXPECT_EQ(bilinear.size(), c.expected);
            EXPECT_EQ(bicubic.size(), c.expected);
            EXPECT_EQ(bilinear.format(), format);
            // scaleImageHQ takes one factor for both sides, so the 0.5 by 2.0 case cannot be put
            // to it.
            if (c.xFactor == c.yFactor) {
                const QImage smooth = ImageUtils::scaleImageHQ(image, c.xFactor);
                EXPECT_EQ(smooth.size(), c.expected);
                EXPECT_EQ(smooth.format(), format);
            }
        }
    }
}

TEST(ImageUtilsRaster, ScalingByOneKeepsThePixels)
{
    const QImage image = numbered(13, 9, QImage::Format_RGB888);
    // QImage's == compares contents, so this holds whether the scaler returns the image itself or
    // redraws it, provided that no pixel shifts or blurs.
    EXPECT_EQ(ImageUtils::scaleImage(image, 1.0), image);
    EXPECT_EQ(ImageUtils::scaleImageBicubic(image, 1.0), image);
    EXPECT_EQ(ImageUtils::scaleImageHQ(image, 1.0), image);
    EXPECT_TRUE(ImageUtils::scaleImageHQ(image, 0.0).isNull());
    // One zero factor is enough for a null result, even with the other at 1.
    EXPECT_TRUE(ImageUtils::scaleImageBicubic(image, 0.0, 1.0).isNull());
}

TEST(ImageUtilsRaster, AreaAveragingTakesTheMeanOfTheArea)
{
    QImage image(4, 2, QImage::Format_RGB32);
    image.fill(qRgb(0, 0, 0));
    image.setPixel(0, 0, qRgb(200, 100, 40));
    image.setPixel(3, 1, qRgb(40, 80, 200));
    const QImage half = ImageUtils::scaleImageHQ(image, 0.5);
    ASSERT_EQ(half.size(), QSize(2, 1));
    // An output pixel covers a block of 2x2. The left block has one coloured pixel and three black
    // ones, so 200, 100 and 40 are divided by 4 into 50, 25 and 10; the right block turns 40, 80
    // and 200 into 10, 20 and 50.
    EXPECT_EQ(half.pixel(0, 0), qRgb(50, 25, 10));
    EXPECT_EQ(half.pixel(1, 0), qRgb(10, 20, 50));

    // A mean halfway between two levels goes to the upper one; a full one stays at 255.
    QImage pair(2, 1, QImage::Format_RGB32);
    pair.setPixel(0, 0, qRgb(1, 0, 255));
    pair.setPixel(1, 0, qRgb(2, 255, 255));
    // Red is (1 + 2) / 2 = 1.5, so 2; green is 255 / 2 = 127.5, so 128; blue averages two full
    // values. The height of 0.5 rounds up to 1, which is why a pixel exists at all.
    EXPECT_EQ(ImageUtils::scaleImageHQ(pair, 0.5).pixel(0, 0), qRgb(2, 128, 255));
}

TEST(ImageUtilsRaster, QuarterTurnsPermuteThePixelsExactly)
{
    for (const QImage::Format format :
         {QImage::Format_RGB32, QImage::Format_ARGB32, QImage::Format_RGB888, QImage::Format_Grayscale8}) {
        SCOPED_TRACE(int(format));
        // Unequal sides, so a turn that forgets to swap width and height fails on the size.
        const QImage image = numbered(7, 4, format);
        const QImage right = ImageUtils::rotate(image, true);
        ASSERT_EQ(right.size(), QSize(4, 7));
        EXPECT_EQ(right.format(), format);
        // The top-left corner goes to the top right, the bottom-left to the top left.
        EXPECT_EQ(right.pixel(3, 0), image.pixel(0, 0));
        EXPECT_EQ(right.pixel(0, 0), image.pixel(0, 3));
        // Turning left sends the top-left corner to the bottom left, which is row 6 in the 4x7
        // result.
        EXPECT_EQ(ImageUtils::rotate(image, false).pixel(0, 6), image.pixel(0, 0));
        EXPECT_EQ(ImageUtils::rotate(right, false), image);
        QImage turned = image;
        // Four right turns come full circle, so a turn that loses or shifts even one pixel shows
        // up here.
        for (int i = 0; i < 4; ++i)
            turned = ImageUtils::rotate(turned, true);
        EXPECT_EQ(turned, image);
    }
}

TEST(ImageUtilsRaster, RotatedSizesBoundsAndPoints)
{
    const struct
    {
        double width;
        double height;
        double degrees;
        // Width is w·cos + h·sin and height is w·sin + h·cos, rounded to the nearest pixel. For
        // 10x20 at 30 degrees that is 8.66 + 10 = 18.66, so 19, and 5 + 17.32 = 22.32, so 22.
        // Rounding up instead would give 23 there, and 142 for the square at 45 degrees.
        QSize expected;
    } cases[] = {
        {400, 300, 90, {300, 400}},
        {400, 300, 0, {400, 300}},
        {100, 100, 45, {141, 141}},
        {400, 300, -90, {300, 400}},
        {400, 300, 180, {400, 300}},
        {10, 20, 30, {19, 22}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.degrees);
        EXPECT_EQ(ImageUtils::getRotatedImageDimensions(c.width, c.height, c.degrees), c.expected);
    }
    // Comes out the same as 100x100 turned by 45 degrees, so the two extra 50s count twice each.
    EXPECT_EQ(ImageUtils::getRotatedImageDimensions(0, 0, 45, 50, 50), QSize(141, 141));

    // The turn is about the rectangle's own centre, here (30, 30). The sides swap to 20 by 40,
    // which puts the corner at (30 - 10, 30 - 20) = (20, 10). The tolerance is needed because the
    // cosine of 90 degrees is not exactly zero in floating point.
    const QRectF bounds = ImageUtils::getRotatedBounds(QRectF(10, 20, 40, 20), 90);
    EXPECT_NEAR(bounds.x(), 20, 1e-9);
    EXPECT_NEAR(bounds.y(), 10, 1e-9);
    EXPECT_NEAR(bounds.width(), 20, 1e-9);
    EXPECT_NEAR(bounds.height(), 40, 1e-9);
    const std::array<QPointF, 4> points = ImageUtils::getRotatedPoints(QRectF(0, 0, 2, 2), 90);
    // Clockwise on screen: the top-left corner goes to the top right.
    EXPECT_NEAR(points[0].x(), 2, 1e-9);
    EXPECT_NEAR(points[0].y(), 0, 1e-9);
}

TEST(ImageUtilsRaster, FreeRotationFillsTheCanvasAsAsked)
{
    const QImage image = numbered(40, 20, QImage::Format_RGB32);
    EXPECT_EQ(ImageUtils::rotateImage(image, 0.0f), image);

    // The type of the third argument picks the overload. A QColor gives an opaque RGB32 canvas,
    // and an invalid colour like this one means black.
    const QImage black = ImageUtils::rotateImage(image, 30.0f, QColor());
    const QSize canvas = ImageUtils::getRotatedImageDimensions(40, 20, 30);
    ASSERT_EQ(black.size(), canvas);
    EXPECT_EQ(black.format(), QImage::Format_RGB32);
    // The turned picture does not reach the corner of its 45x37 canvas, so this pixel shows the
    // fill.
    EXPECT_EQ(black.pixel(0, 0), qRgb(0, 0, 0));
    EXPECT_EQ(ImageUtils::rotateImage(image, 30.0f, QColor(Qt::blue)).pixel(0, 0), QColor(Qt::blue).rgb());

    // With a QSize the uncovered canvas is transparent, and an invalid size asks for the computed
    // one. A valid size is used as given, as the 90x70 call below shows.
    const QImage clear = ImageUtils::rotateImage(image, 30.0f, QSize());
    ASSERT_EQ(clear.size(), canvas);
    EXPECT_EQ(clear.format(), QImage::Format_ARGB32);
    EXPECT_EQ(qAlpha(clear.pixel(0, 0)), 0);
    // The centre is covered by the picture at any angle, so it has to be opaque there.
    EXPECT_EQ(qAlpha(clear.pixel(canvas.width() / 2, canvas.height() / 2)), 255);
    EXPECT_EQ(ImageUtils::rotateImage(image, 10.0f, QSize(90, 70)).size(), QSize(90, 70));
}

TEST(ImageUtilsRaster, CropIsAViewThatSharesThePixels)
{
    QImage image = numbered(100, 50, QImage::Format_RGB32);
    // Taken with constBits because bits could make QImage copy shared pixels, and the address
    // would then prove nothing.
    const uchar *pixels = image.constBits();
    // The fractions are left, top, right and bottom, not a width and height: 25 to 75 across and
    // 10 to 50 down, hence 50x40 starting at (25, 10).
    QImage view = ImageUtils::crop(image, 0.25f, 0.2f, 0.75f, 1.0f);
    ASSERT_EQ(view.size(), QSize(50, 40));
    EXPECT_EQ(view.pixel(0, 0), image.pixel(25, 10));
    view.setPixel(1, 1, qRgb(1, 2, 3));
    // Pixel (1, 1) of the view is (25 + 1, 10 + 1) in the source. Callers who draw on a crop
    // therefore change the source as well, and need a copy of their own if they don't want that.
    EXPECT_EQ(image.pixel(26, 11), qRgb(1, 2, 3));
    EXPECT_EQ(image.constBits(), pixels) << "the source was copied";

    QImage whole = ImageUtils::crop(image, 0.0f, 0.0f, 1.0f, 1.0f);
    EXPECT_EQ(whole.size(), image.size());
    EXPECT_EQ(whole.constBits(), image.constBits());

    // The view keeps the pixels alive after the source is gone.
    QImage survivor;
    {
        const QImage source = numbered(10, 10);
        // This overload takes pixels, not fractions, as x, y, width and height.
        survivor = ImageUtils::crop(source, QRectF(2, 2, 4, 4));
    }
    // The source no longer exists here, so a fresh picture with the same formula supplies the
    // expected value.
    EXPECT_EQ(survivor.pixel(0, 0), numbered(10, 10).pixel(2, 2));

    // An area reaching outside the picture gives a null image and is not trimmed to fit.
    EXPECT_TRUE(ImageUtils::crop(image, 0.5f, 0.0f, 1.5f, 1.0f).isNull());
    EXPECT_TRUE(ImageUtils::crop(image, QRectF(-1, 0, 10, 10)).isNull());
}

TEST(ImageUtilsColour, GreyAndSepiaValues)
{
    const struct
    {
        QRgb colour;
        // The channels weigh differently, green the most. The values for pure red, green and blue,
        // 77, 149 and 29, add up to the 255 of white.
        int grey;
        // Neither end of the scale is kept: black is lifted to a dark brown and white lowered to
        // 218, 203, 186.
        QRgb sepia;
    } cases[] = {
        {qRgb(255, 0, 0), 77, qRgb(102, 86, 66)},
        {qRgb(0, 255, 0), 149, qRgb(174, 145, 108)},
        {qRgb(0, 0, 255), 29, qRgb(49, 45, 38)},
        {qRgb(255, 255, 255), 255, qRgb(218, 203, 186)},
        {qRgb(0, 0, 0), 0, qRgb(37, 34, 32)},
        {qRgb(128, 128, 128), 128, qRgb(155, 129, 95)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.grey);
        QImage image(2, 2, QImage::Format_RGB32);
        image.fill(c.colour);
        const QImage grey = ImageUtils::toBlackAndWhite(image);
        ASSERT_EQ(grey.format(), QImage::Format_Grayscale8);
        // Reads the stored byte itself, as Grayscale8 uses one byte for a pixel.
        EXPECT_EQ(grey.constScanLine(0)[0], c.grey);
        const QImage sepia = ImageUtils::toSepia(image);
        ASSERT_EQ(sepia.format(), QImage::Format_RGB888);
        EXPECT_EQ(sepia.pixel(1, 1), c.sepia);
        EXPECT_EQ(image.pixel(0, 0), c.colour) << "the source changed";
    }
    const LookupTable first = ImageUtils::createSepiaLUT();
    // Row 0 holds red and row 2 blue. The 155 is the red that mid grey 128 gets in the table
    // above, and 186 is the blue that white gets.
    EXPECT_EQ(first.row(0)[128], 155);
    EXPECT_EQ(first.row(2)[255], 186);
}

TEST(ImageUtilsColour, YellowToneAndSharpening)
{
    QImage image(5, 5, QImage::Format_RGB32);
    image.fill(qRgb(0, 0, 0));
    image.setPixel(4, 4, qRgb(255, 255, 255));
    // Two results come out of one call: the image passed in is toned in place, and the return
    // value is a sharpened version of it. That is why the checks on image below see the new
    // colours.
    const QImage sharpened = ImageUtils::toYellowTone(image);
    EXPECT_EQ(image.pixel(0, 0), qRgb(50, 13, 0));
    EXPECT_EQ(image.pixel(4, 4), qRgb(222, 185, 119));
    // A flat area stays flat, and the border is copied.
    EXPECT_EQ(sharpened.pixel(2, 2), qRgb(50, 13, 0));
    EXPECT_EQ(sharpened.pixel(4, 4), qRgb(222, 185, 119));

    QImage spot(3, 3, QImage::Format_Grayscale8);
    spot.fill(100);
    spot.scanLine(1)[1] = 120;
    // The value fits a centre weight of 5 against four neighbours at minus 1: 5 × 120 - 4 × 100 =
    // 200. With those weights a flat area stays as it was.
    EXPECT_EQ(ImageUtils::sharpenImage(spot).pixelColor(1, 1).red(), 200);
}

TEST(ImageUtilsColour, WatermarkDrawsOnTheImageItselfOrNothing)
{
    QImage image(1200, 800, QImage::Format_RGB32);
    image.fill(Qt::black);
    // Shares its pixels with image until something is drawn; QImage then gives image a copy of its
    // own, and this one keeps the black original.
    const QImage before = image;
    // A strength of 1.5 is rejected before any drawing, so the image must still equal the earlier
    // copy.
    EXPECT_EQ(ImageUtils::watermarkImage(image, "Proof", 1.5f).failure().kind(),
              ImageFailure::Kind::InvalidArgument);
    EXPECT_EQ(image, before);
    ASSERT_TRUE(ImageUtils::watermarkImage(image, "Proof", 0.5f).ok());
    EXPECT_NE(image, before);
    // Nothing is drawn below the baseline's descent or at the far left.
    int lit = 0;
    for (int y = 0; y < 800; ++y) {
        for (int x = 0; x < 1200; ++x)
            lit += image.pixel(x, y) != qRgb(0, 0, 0);
    }
    // A loose lower limit, since the number of pixels touched depends on the font the machine
    // provides.
    EXPECT_GT(lit, 100);
    EXPECT_EQ(image.pixel(5, 5), qRgb(0, 0, 0));
}

// Base for the tests that read and write image files, with a helper that has convert make one.
class ImageUtilsFileTest : public test::TempHomeTest
{
protected:
    // Adds the output path after the given arguments, where convert expects it, and returns that
    // path. A failed run is recorded, yet the path still comes back, because ASSERT cannot be used
    // in a function that returns a value.
    QString convert(const QString &name, const QStringList &arguments) const
    {
        const QString path = pathInHome(name);
        const test::OutsideToolRun run = test::runOutsideTool("convert", QStringList(arguments) << path);
        EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
        return path;
    }
};

TEST_F(ImageUtilsFileTest, OtherFormatsComeBackThroughAJpegOfThemselves)
{
    // Has partly transparent pixels, so the checks for a missing alpha channel below mean
    // something.
    const QImage colour = numbered(30, 20, QImage::Format_ARGB32);
    const QString tiff = pathInHome("scan.tif");
    ASSERT_TRUE(ImageUtils::saveAsTIFF(colour, tiff).ok());
    const QString greyTiff = pathInHome("grey.tif");
    ASSERT_TRUE(ImageUtils::saveAsTIFF(numbered(30, 20, QImage::Format_Grayscale8), greyTiff).ok());
    const QString png = pathInHome("logo.png");
    ASSERT_TRUE(colour.save(png, "PNG"));

    const struct
    {
        QString file;
        // Colour pictures come back as RGB888 whatever they were saved from, and a grey one stays
        // grey.
        QImage::Format format;
    } cases[] = {
        {tiff, QImage::Format_RGB888},
        {greyTiff, QImage::Format_Grayscale8},
        {png, QImage::Format_RGB888},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        const ImageResult<QImage> image = ImageUtils::getImage(c.file);
        ASSERT_TRUE(image.ok()) << image.errorMessage().toStdString();
        EXPECT_EQ(image->size(), QSize(30, 20));
        EXPECT_EQ(image->format(), c.format);
        EXPECT_FALSE(image->hasAlphaChannel());
    }
    // The pixels are the TIFF's, less one JPEG encoding.
    const QImage decoded = ImageUtils::getImage(tiff).value();
    // The source green here is 10 × 11 = 110, and the margin of 12 allows for what JPEG loses.
    EXPECT_NEAR(qGreen(decoded.pixel(10, 10)), qGreen(colour.pixel(10, 10)), 12);

    // A JPEG goes straight to the JPEG decoder, whatever its name says: no second encoding.
    const QString jpegAsTiff = pathInHome("photo.tif");
    ASSERT_TRUE(ImageUtils::saveJPEG(colour, jpegAsTiff, 0.9f).ok());
    QFile jpegFile(jpegAsTiff);
    ASSERT_TRUE(jpegFile.open(QIODevice::ReadOnly));
    // Equality has to be exact: a second encoding would alter some pixels, and a decoder chosen by
    // the .tif ending would not read the file.
    EXPECT_EQ(ImageUtils::getImage(jpegAsTiff).value(), JpegCodec::decode(jpegFile.readAll()).value());

    // This reader skips the JPEG step, so the alpha channel survives and pixels match to the bit.
    const ImageResult<QImage> raw = ImageUtils::getImageNoJPEGEncodingTiffs(tiff);
    ASSERT_TRUE(raw.ok());
    EXPECT_EQ(raw->format(), QImage::Format_ARGB32);
    EXPECT_EQ(raw->pixel(7, 3), colour.pixel(7, 3)) << "the TIFF round trip is not exact";
}

TEST_F(ImageUtilsFileTest, UnreadableFilesFailWithTheirKind)
{
    const QImage image = numbered(64, 64);
    const QString jpeg = pathInHome("photo.jpg");
    ASSERT_TRUE(ImageUtils::saveJPEG(image, jpeg, 0.9f).ok());
    QFile file(jpeg);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    const struct
    {
        const char *name;
        QString file;
        ImageFailure::Kind kind;
    } cases[] = {
        {"a truncated JPEG",
         writeFile("cut.jpg", bytes.left(bytes.size() - 200)),
         ImageFailure::Kind::Corrupt},
        {"random bytes", writeFile("noise.jpg", QByteArray(5000, '\x5A')), ImageFailure::Kind::Corrupt},
        {"a missing file", pathInHome("missing.jpg"), ImageFailure::Kind::InputOutput},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const ImageResult<QImage> decoded = ImageUtils::getImage(c.file);
        ASSERT_FALSE(decoded.ok());
        EXPECT_EQ(decoded.failure().kind(), c.kind);
    }
    // The uncut file decodes, which shows that the truncated case fails because of the cut and not
    // because of how the picture was saved.
    EXPECT_TRUE(ImageUtils::getImage(jpeg).ok());
}

TEST_F(ImageUtilsFileTest, AFailedSaveLeavesThePreviousFile)
{
    // A null image cannot be encoded, and the old contents must survive that, so a save may not
    // empty the target before it has something to put there.
    const QString path = writeFile("thumbs/1", "previous");
    EXPECT_FALSE(ImageUtils::saveJPEG(QImage(), path, 0.9f).ok());
    EXPECT_EQ(test::contentsOf(path), QByteArray("previous"));
    // Missing folders are not created on the way; the save fails.
    EXPECT_FALSE(ImageUtils::saveJPEG(numbered(4, 4), pathInHome("no/such/folder/x"), 0.9f).ok());
}

TEST_F(ImageUtilsFileTest, EmbeddedThumbnailsOfJpegFiles)
{
    const QString thumb = pathInHome("thumb.jpg");
    QImage small(160, 120, QImage::Format_RGB32);
    small.fill(qRgb(200, 30, 30));
    ASSERT_TRUE(ImageUtils::saveJPEG(small, thumb, 0.9f).ok());
    const QString photo = pathInHome("IMG_0001.JPG");
    ASSERT_TRUE(ImageUtils::saveJPEG(numbered(800, 600), photo, 0.9f).ok());
    const QString plain = pathInHome("plain.jpg");
    // Copied before exiftool edits the photo, so this file keeps having no thumbnail.
    ASSERT_TRUE(QFile::copy(photo, plain));
    // The # writes the orientation as a raw number, <= fills the tag from a file, and
    // -overwrite_original stops exiftool from leaving a backup beside the photo.
    const test::OutsideToolRun run = test::runOutsideTool(
        "exiftool", {"-q", "-overwrite_original", "-Orientation#=6", "-ThumbnailImage<=" + thumb, photo});
    ASSERT_EQ(run.exitCode, 0) << run.output.toStdString();

    const ImageResult<QImage> embedded = ImageUtils::getEmbeddedThumb(photo);
    ASSERT_TRUE(embedded.ok()) << embedded.errorMessage().toStdString();
    // Orientation 6 stands for a quarter turn, which would make this 120x160. The stored size
    // shows that the thumbnail is returned as it lies in the file, without being turned.
    ASSERT_EQ(embedded->size(), QSize(160, 120));
    EXPECT_EQ(embedded->format(), QImage::Format_RGB32);
    EXPECT_NEAR(qRed(embedded->pixel(80, 60)), 200, 6);

    const ImageResult<QImage> none = ImageUtils::getEmbeddedThumb(plain);
    // No thumbnail is an ordinary answer, a successful result holding a null image, so callers
    // must test isNull as well as ok. Only the missing file is a failure; the PNG further down
    // gets the null image too.
    ASSERT_TRUE(none.ok());
    EXPECT_TRUE(none->isNull());
    EXPECT_FALSE(ImageUtils::getEmbeddedThumb(pathInHome("missing.jpg")).ok());
    const ImageResult<QImage> png
        = ImageUtils::getEmbeddedThumb(convert("logo.png", {"-size", "8x8", "xc:red"}));
    ASSERT_TRUE(png.ok());
    EXPECT_TRUE(png->isNull());
}

TEST_F(ImageUtilsFileTest, EmbeddedThumbnailOfATiffIsItsReducedDirectory)
{
    const QString reduced = pathInHome("preview.tif");
    ASSERT_TRUE(ImageUtils::saveAsTIFF(numbered(40, 30), reduced).ok());
    const QString full = pathInHome("full.tif");
    // Both files hold the same picture, and the tag set on one of them next is what tells them
    // apart.
    ASSERT_TRUE(QFile::copy(reduced, full));
    // Subfile type 1 marks a TIFF directory as a reduced-resolution version of another image,
    // which is what makes it count as a thumbnail.
    const test::OutsideToolRun run
        = test::runOutsideTool("exiftool", {"-q", "-overwrite_original", "-IFD0:SubfileType#=1", reduced});
    ASSERT_EQ(run.exitCode, 0) << run.output.toStdString();

    const ImageResult<QImage> thumb = ImageUtils::getEmbeddedThumb(reduced);
    ASSERT_TRUE(thumb.ok()) << thumb.errorMessage().toStdString();
    ASSERT_EQ(thumb->size(), QSize(40, 30));
    EXPECT_EQ(thumb->format(), QImage::Format_RGB32);
    // The mask sets the expected alpha to 255, the value pixel reports for an RGB32 image.
    EXPECT_EQ(thumb->pixel(3, 2), numbered(40, 30).pixel(3, 2) | 0xFF000000u);
    // The same pixels without the mark give a null image, so a full-size picture is not mistaken
    // for its own thumbnail.
    const ImageResult<QImage> none = ImageUtils::getEmbeddedThumb(full);
    ASSERT_TRUE(none.ok());
    EXPECT_TRUE(none->isNull());
}

TEST_F(ImageUtilsFileTest, ZippedTiffHoldsOneDeflatedEntry)
{
    const QString zip = pathInHome("layers.zip");
    ASSERT_TRUE(ImageUtils::saveAndZipTIFF(numbered(20, 10), zip, "layer.tif").ok());
    const test::OutsideToolRun listing = test::runOutsideTool("zipinfo", {zip});
    EXPECT_EQ(listing.exitCode, 0) << listing.output.toStdString();
    EXPECT_TRUE(listing.output.contains("layer.tif"));
    // zipinfo prints a method starting with "def" for a deflated entry and "stor" for one that is
    // merely stored.
    EXPECT_TRUE(listing.output.contains(" def")) << listing.output.toStdString();
    // A zip entry's name length is a 16-bit field, at most 65535 bytes, so a name of 70000
    // characters cannot be written and is refused as a bad argument.
    EXPECT_EQ(ImageUtils::saveAndZipTIFF(numbered(2, 2), zip, QString(70000, 'a')).failure().kind(),
              ImageFailure::Kind::InvalidArgument);
}

TEST(ImageUtilsNames, EndingsAndSwaps)
{
    const struct
    {
        // Just names, with no files behind them, so the ending alone decides. Case does not
        // matter, .jpe is not accepted, and ".JPG" counts although nothing stands before the dot.
        const char *name;
        bool jpeg;
        bool tiff;
    } cases[] = {
        {"photo.jpeg", true, false},
        {"PHOTO.JPG", true, false},
        {"photo.jpe", false, false},
        {".JPG", true, false},
        {"scan.TiFF", false, true},
        {"scan.tif", false, true},
        {"notes.txt", false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ImageUtils::isJPEG(c.name), c.jpeg);
        EXPECT_EQ(ImageUtils::isTIFF(c.name), c.tiff);
        EXPECT_EQ(ImageUtils::isValidImageFormat(c.name), c.jpeg || c.tiff);
    }
    // Only the part from the last dot on is replaced, so the dot in "a.b" stays. A name without an
    // ending gives a null string and does not get the new one appended, so callers have to check
    // for that.
    EXPECT_EQ(ImageUtils::swapFileExtension("folder/a.b.tif", ".jpg"), QString("folder/a.b.jpg"));
    EXPECT_TRUE(ImageUtils::swapFileExtension("folder/README", ".jpg").isNull());
    EXPECT_TRUE(ImageUtils::swapFileExtension("/tmp", ".jpg").isNull());
}

} // namespace
} // namespace orvella
