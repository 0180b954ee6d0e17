/*
 * Encodes a small pattern as TIFF, decodes it and demands equal pixels, then saves the same
 * picture through ImageUtils so that identify and the two size readers can look at a real file.
 * Damaged bytes and a missing file have to fail with different kinds, so that a caller can tell
 * bad content from a file that cannot be read.
 */
#include "image/TiffCodec.h"

#include "image/ImageDimensions.h"
#include "image/ImageUtils.h"

#include "support/OutsideTool.h"
#include "support/TempHomeTest.h"

#include <QByteArray>
#include <QFile>
#include <QImage>

#include <gtest/gtest.h>

namespace orvella {
namespace {

// The values stay in range over 17 x 9 pixels: red ends at 16 * 15 = 240, green at 8 * 28 = 224,
// and alpha runs from 40 to 200. No pixel is opaque, so a lost alpha channel would show in the
// ARGB32 case.
QImage pattern(QImage::Format format)
{
    QImage image(17, 9, QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgba(x * 15, y * 28, 255 - x * 15, 40 + x * 10));
    }
    return image.convertToFormat(format);
}

class TiffCodecTest : public test::TempHomeTest
{
};

TEST_F(TiffCodecTest, RoundTripsEveryLayoutExactly)
{
    const struct
    {
        const char *name;
        QImage::Format written;
        QImage::Format read;
        const char *identifyType;
    } cases[] = {
        {"colour", QImage::Format_RGB32, QImage::Format_RGB32, "srgb 17x9"},
        {"24-bit colour", QImage::Format_RGB888, QImage::Format_RGB32, "srgb 17x9"},
        {"colour with alpha", QImage::Format_ARGB32, QImage::Format_ARGB32, "srgba 17x9"},
        {"grey", QImage::Format_Grayscale8, QImage::Format_Grayscale8, "gray 17x9"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QImage image = pattern(c.written);
        const ImageResult<QByteArray> tiff = TiffCodec::encode(image);
        ASSERT_TRUE(tiff.ok()) << tiff.errorMessage().toStdString();
        EXPECT_TRUE(TiffCodec::looksLikeTiff(tiff.value()));
        const ImageResult<QImage> back = TiffCodec::decode(tiff.value());
        ASSERT_TRUE(back.ok()) << back.errorMessage().toStdString();
        EXPECT_EQ(back->format(), c.read);
        // TIFF stores these pixels without loss, so equality is exact. The original is first
        // converted to the layout the decoder answers with, since 24-bit colour comes back as
        // RGB32.
        EXPECT_EQ(back.value(), image.convertToFormat(c.read));

        const QString path = pathInHome(QStringLiteral("%1.tif").arg(int(c.written)));
        ASSERT_TRUE(ImageUtils::saveAsTIFF(image, path).ok());
        const test::OutsideToolRun identify
            = test::runOutsideTool("identify", {"-format", "%[channels] %wx%h", path});
        EXPECT_EQ(identify.exitCode, 0) << identify.output.toStdString();
        EXPECT_EQ(identify.output.trimmed(), QLatin1String(c.identifyType));

        EXPECT_EQ(TiffCodec::readSize(path).value(), QSize(17, 9));
        EXPECT_EQ(ImageDimensions::getImageDimensions(path), QSize(17, 9));
        // Having no thumbnail is not an error: the result is ok and holds a null image.
        const ImageResult<QImage> thumb = TiffCodec::decodeThumbnail(tiff.value());
        ASSERT_TRUE(thumb.ok());
        EXPECT_TRUE(thumb->isNull());
    }
}

TEST_F(TiffCodecTest, DamagedFilesFailAsCorrupt)
{
    const QByteArray good = TiffCodec::encode(pattern(QImage::Format_RGB32)).value();
    // The length 11 is given because the zero byte would otherwise end the literal after "II*".
    // That case starts like a little-endian TIFF and then turns to garbage.
    for (const QByteArray &bytes :
         {good.left(good.size() / 3), QByteArray("II*\0garbage", 11), QByteArray("text")}) {
        const ImageResult<QImage> image = TiffCodec::decode(bytes);
        ASSERT_FALSE(image.ok());
        EXPECT_EQ(image.failure().kind(), ImageFailure::Kind::Corrupt);
    }
    // No bytes were read here, so the kind is InputOutput and not Corrupt.
    EXPECT_EQ(TiffCodec::readSize(pathInHome("missing.tif")).failure().kind(),
              ImageFailure::Kind::InputOutput);
}

} // namespace
} // namespace orvella
