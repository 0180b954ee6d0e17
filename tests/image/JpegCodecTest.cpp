/*
 * Exercises JpegCodec from both sides: what it writes is walked marker by marker, read by the
 * outside programs exiftool and identify, and decoded again, and what it refuses is compared by
 * failure kind. The pictures are a drawn gradient, encoded into memory by a helper that most tests
 * start from. The first test saves real files into the fixture's home folder, because the outside
 * programs need a path. Scale arithmetic and failure handling need no home folder and run as plain
 * tests.
 */
#include "image/JpegCodec.h"

#include "image/ImageUtils.h"

#include "support/HostileImages.h"
#include "support/OutsideTool.h"
#include "support/TempHomeTest.h"

#include <QBuffer>
#include <QFile>
#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace orvella {
namespace {

// Draws in RGB32 and converts at the end, so that each format holds the same picture. Red rises
// from left to right and green from top to bottom, both starting at 0 and stopping short of 255:
// at width 40 the last column gives 39 * 255 / 40 = 248. Blue follows the diagonal and starts
// again at 0 when x + y reaches 256.
QImage gradient(int width, int height, QImage::Format format)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb(x * 255 / width, y * 255 / height, (x + y) % 256));
    }
    return image.convertToFormat(format);
}

// A failed encode is recorded with EXPECT, since ASSERT cannot be used in a function that returns
// a value. The test then goes on with whatever bytes were written.
QByteArray jpegEncoded(const QImage &image, float quality)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(JpegCodec::encode(image, &buffer, quality).ok());
    return bytes;
}

// The markers of the segments before the scan, as a JPEG reader meets them.
std::vector<int> markersBeforeScan(const QByteArray &jpeg)
{
    std::vector<int> markers;
    // The walk begins behind the two-byte start marker, which has no length field.
    qsizetype at = 2;
    // Four bytes must remain, two for the marker and two for its length. A wrong length therefore
    // ends the walk at the data's end or at a byte other than 0xFF, without a read past the array.
    while (at + 4 <= jpeg.size() && quint8(jpeg.at(at)) == 0xFF) {
        const int marker = quint8(jpeg.at(at + 1));
        markers.push_back(marker);
        // Behind the scan header comes compressed data that carries no segment lengths, so the
        // walk cannot continue from there.
        if (marker == 0xDA)
            break;
        // The big-endian length counts its own two bytes but not the marker, hence the extra 2. An
        // APP0 with the length bytes 00 10 is 16 long, so the walk moves from offset 2 to 20.
        at += 2 + (quint8(jpeg.at(at + 2)) << 8 | quint8(jpeg.at(at + 3)));
    }
    return markers;
}

class JpegCodecTest : public test::TempHomeTest
{
};

TEST_F(JpegCodecTest, WritesBaselineJfifWithNothingOfItsOwn)
{
    const struct
    {
        const char *name;
        QImage::Format format;
        int components;
    } cases[] = {
        {"colour", QImage::Format_RGB888, 3},
        {"32-bit colour", QImage::Format_RGB32, 3},
        {"grey", QImage::Format_Grayscale8, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Two cases have three components, so the count alone would give them the same file; the
        // case name keeps them apart.
        const QString path = pathInHome(QStringLiteral("proxy-%1").arg(c.components) + c.name);
        ASSERT_TRUE(ImageUtils::saveJPEG(gradient(64, 48, c.format), path, 0.9f).ok());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray jpeg = file.readAll();
        EXPECT_TRUE(jpeg.startsWith("\xFF\xD8"));
        EXPECT_TRUE(jpeg.endsWith("\xFF\xD9"));

        const std::vector<int> markers = markersBeforeScan(jpeg);
        ASSERT_FALSE(markers.empty());
        EXPECT_EQ(markers.front(), 0xE0); // the JFIF APP0 libjpeg always writes
        int appSegments = 0;
        for (const int marker : markers) {
            // The comparison adds 1 for a marker from APP0 to APP15 and 0 for others. A total of
            // one, with APP0 in front, leaves no room for an Exif, XMP, ICC or Photoshop segment.
            appSegments += marker >= 0xE0 && marker <= 0xEF;
            EXPECT_NE(marker, 0xFE) << "comment";
            EXPECT_NE(marker, 0xC2) << "progressive";
        }
        EXPECT_EQ(appSegments, 1);
        EXPECT_NE(std::find(markers.begin(), markers.end(), 0xC0), markers.end()) << "no SOF0";

        // With -s3 exiftool prints bare values, one to a line, so the expected text is the
        // process, a line break and the component count, such as 3 for colour.
        const test::OutsideToolRun values
            = test::runOutsideTool("exiftool", {"-s3", "-EncodingProcess", "-ColorComponents", path});
        EXPECT_EQ(values.exitCode, 0) << values.output.toStdString();
        EXPECT_EQ(values.output.trimmed(),
                  QStringLiteral("Baseline DCT, Huffman coding\n%1").arg(c.components));
        const test::OutsideToolRun groups = test::runOutsideTool("exiftool", {"-a", "-G1", "-s", path});
        EXPECT_EQ(groups.exitCode, 0) << groups.output.toStdString();
        // "[XMP" has no closing bracket because exiftool splits XMP into groups with longer names,
        // such as [XMP-dc], and the prefix catches them all.
        for (const char *group :
             {"[IFD0]", "[ExifIFD]", "[ICC_Profile]", "[ICC-header]", "[XMP", "[Photoshop]"})
            EXPECT_FALSE(groups.output.contains(QLatin1String(group))) << groups.output.toStdString();
        EXPECT_FALSE(groups.output.contains(QLatin1String("Comment"))) << groups.output.toStdString();

        // The quality passed as 0.9f has to come out as 90 on the usual scale of 100, as a second
        // program estimates it from the file.
        const test::OutsideToolRun identify = test::runOutsideTool("identify", {"-verbose", path});
        EXPECT_EQ(identify.exitCode, 0) << identify.output.toStdString();
        EXPECT_TRUE(identify.output.contains("Quality: 90")) << identify.output.toStdString();
        EXPECT_TRUE(identify.output.contains("Interlace: None"));
        EXPECT_FALSE(identify.output.contains("Profile-"));
        EXPECT_FALSE(identify.output.contains("comment:"));
    }
}

TEST_F(JpegCodecTest, DecodesWhatItWroteInTheSameLayout)
{
    const QImage colour = gradient(40, 30, QImage::Format_RGB888);
    const ImageResult<QImage> back = JpegCodec::decode(jpegEncoded(colour, 1.0f));
    ASSERT_TRUE(back.ok()) << back.errorMessage().toStdString();
    EXPECT_EQ(back->format(), QImage::Format_RGB888);
    EXPECT_EQ(back->size(), QSize(40, 30));
    // JPEG loses detail even at quality 1.0, so one pixel's red is compared with a margin of 8.
    // The original value at x 20 is 20 * 255 / 40 = 127.
    EXPECT_NEAR(qRed(back->pixel(20, 15)), qRed(colour.pixel(20, 15)), 8);

    // A grey picture must come back with one channel, not widened to RGB.
    const ImageResult<QImage> grey
        = JpegCodec::decode(jpegEncoded(gradient(40, 30, QImage::Format_Grayscale8), 0.9f));
    ASSERT_TRUE(grey.ok());
    EXPECT_EQ(grey->format(), QImage::Format_Grayscale8);
}

// Each side becomes side * eighths / 8, rounded up. At 3 eighths, 601 gives 225.375 and so 226,
// and 401 gives 150.375 and so 151. The odd sides leave a remainder at each reduced scale in the
// table, so rounding down would show.
TEST_F(JpegCodecTest, ScaledDecodingRoundsSidesUp)
{
    const QByteArray jpeg = jpegEncoded(gradient(601, 401, QImage::Format_RGB888), 0.9f);
    const ImageResult<QSize> header = JpegCodec::readSize(jpeg);
    ASSERT_TRUE(header.ok());
    EXPECT_EQ(header.value(), QSize(601, 401));
    const struct
    {
        int eighths;
        QSize size;
    } cases[] = {{8, {601, 401}}, {4, {301, 201}}, {2, {151, 101}}, {1, {76, 51}}, {3, {226, 151}}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.eighths);
        const ImageResult<QImage> image = JpegCodec::decode(jpeg, c.eighths);
        ASSERT_TRUE(image.ok()) << image.errorMessage().toStdString();
        EXPECT_EQ(image->size(), c.size);
    }
    // The data is good here, so a scale of 0 has to be blamed on the argument and not reported as
    // corrupt.
    EXPECT_EQ(JpegCodec::decode(jpeg, 0).failure().kind(), ImageFailure::Kind::InvalidArgument);
}

// The minimum is inclusive and applies to the longer side, whichever that is. One eighth of 6000
// is exactly 750 and is enough; the upright 4000 x 6000 needs 2 eighths for 1500, counted on its
// height. For 1600 even 7 eighths would give 1400, so the full size stays.
TEST(JpegCodecScale, PicksTheSmallestScaleThatKeepsTheLongerSide)
{
    const struct
    {
        QSize full;
        int minimum;
        int eighths;
    } cases[] = {
        {{6000, 4000}, 2000, 3}, // 2250 is the first at least 2000
        {{6000, 4000}, 750, 1},
        {{4000, 6000}, 1500, 2},
        {{1000, 800}, 2000, 8}, // nothing smaller keeps it: the full size
        {{1600, 1200}, 1600, 8},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.minimum);
        EXPECT_EQ(JpegCodec::scaleEighthsFor(c.full, c.minimum), c.eighths);
    }
}

TEST(JpegCodecFailures, DamagedDataIsACorruptFailureAndTheProcessGoesOn)
{
    const QByteArray good = jpegEncoded(gradient(200, 150, QImage::Format_RGB888), 0.9f);
    QByteArray noise(4096, '\0');
    // The fixed seed gives the same noise on each run, so a failing case can be repeated.
    QRandomGenerator generator(7);
    for (char &b : noise)
        b = char(generator.bounded(256));
    // Some cases are built to pass a shallow check: one ends with a proper end marker although
    // scan data is gone, another begins with a valid start marker. All must end as Corrupt, down
    // to the empty array.
    const struct
    {
        const char *name;
        QByteArray bytes;
    } cases[] = {
        {"cut in the scan", good.left(good.size() / 2)},
        {"cut in the scan and ended by an end marker", test::halfJpegWithEndMarker(good)},
        {"cut in the header", good.left(40)},
        {"random bytes", noise},
        {"random bytes after a start marker", QByteArray("\xFF\xD8", 2) + noise},
        {"nothing", QByteArray()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const ImageResult<QImage> image = JpegCodec::decode(c.bytes);
        ASSERT_FALSE(image.ok());
        EXPECT_EQ(image.failure().kind(), ImageFailure::Kind::Corrupt);
        EXPECT_FALSE(image.errorMessage().isEmpty());
    }
    // Decoding the good bytes last, in the same process, shows that the failures before it left
    // nothing behind that stops later work.
    EXPECT_TRUE(JpegCodec::decode(good).ok());
}

TEST(JpegCodecFailures, RefusesBadArgumentsAndReportsWriteFailures)
{
    const QImage image = gradient(8, 8, QImage::Format_RGB888);
    QByteArray bytes;
    // This buffer is never opened, so the encoder has a device that cannot be written to, a
    // different case from no device at all.
    QBuffer closed(&bytes);
    EXPECT_EQ(JpegCodec::encode(image, nullptr, 0.9f).failure().kind(), ImageFailure::Kind::InvalidArgument);
    EXPECT_EQ(JpegCodec::encode(image, &closed, 0.9f).failure().kind(), ImageFailure::Kind::InvalidArgument);
    QBuffer open(&bytes);
    open.open(QIODevice::WriteOnly);
    // Image and device are both usable here, which leaves the quality above 1.0 as the one reason
    // to refuse.
    EXPECT_EQ(JpegCodec::encode(image, &open, 1.5f).failure().kind(), ImageFailure::Kind::InvalidArgument);

    // On Linux, writes to /dev/full fail as if the disk had no space left.
    QFile full("/dev/full");
    // Without Unbuffered, QFile could hold bytes back and meet the error only at a later flush,
    // after encode had already answered.
    ASSERT_TRUE(full.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
    const ImageStatus status = JpegCodec::encode(gradient(400, 400, QImage::Format_RGB888), &full, 0.9f);
    ASSERT_FALSE(status.ok());
    EXPECT_EQ(status.failure().kind(), ImageFailure::Kind::InputOutput);
}

} // namespace
} // namespace orvella
