/*
 * Builds small picture files in memory, writes them into the test's home and checks the size that
 * getImageDimensions reports for each. JPEG and PNG bytes come from Qt's writers, while TIFF bytes
 * are laid out by hand so that the byte order can be chosen. Each case checks two things together:
 * the returned size, or no size, and whether the fallback message reached the log. The second
 * check tells a size read directly from one that needed the fallback.
 */
#include "image/ImageDimensions.h"

#include "support/LogCapture.h"
#include "support/TempHomeTest.h"

#include <QBuffer>
#include <QDataStream>
#include <QImage>

#include <gtest/gtest.h>

#include <optional>

namespace orvella {
namespace {

// A baseline TIFF: one strip of 8-bit grey pixels, in either byte order.
QByteArray makeTiff(int width, int height, QDataStream::ByteOrder order)
{
    struct Tag
    {
        quint16 id;
        quint16 type; // 3 short, 4 long
        quint32 value;
    };
    constexpr quint32 kEntries = 9;
    // The pixels start right after the header (8 bytes), the entry count (2), nine entries of 12
    // bytes (108) and the next-directory offset (4), so at 122. Adding a tag means raising
    // kEntries, which moves this offset with it.
    constexpr quint32 kPixelsAt = 8 + 2 + kEntries * 12 + 4;
    const quint32 pixelBytes = quint32(width) * quint32(height);
    const Tag tags[kEntries] = {
        {256, 4, quint32(width)},
        {257, 4, quint32(height)},
        {258, 3, 8},
        {259, 3, 1},
        {262, 3, 1},
        {273, 4, kPixelsAt},
        {277, 3, 1},
        {278, 4, quint32(height)},
        {279, 4, pixelBytes},
    };

    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QDataStream out(&buffer);
    out.setByteOrder(order);
    // Raw bytes carry no length prefix and ignore the stream's byte order, as the order mark must.
    out.writeRawData(order == QDataStream::LittleEndian ? "II" : "MM", 2);
    out << quint16(42) << quint32(8) << quint16(kEntries);
    for (const Tag &tag : tags) {
        out << tag.id << tag.type << quint32(1);
        // A short value sits in the first two bytes of the value field.
        if (tag.type == 3)
            out << quint16(tag.value) << quint16(0);
        else
            out << tag.value;
    }
    out << quint32(0);
    // This goes to the same device the stream wrote to, so it continues at byte 122, where tag 273
    // points.
    buffer.write(QByteArray(int(pixelBytes), char(0x80)));
    return bytes;
}

QByteArray encoded(const QImage &image, const char *format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

QImage picture(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    return image;
}

class PlatformCallsImageTest : public test::TempHomeTest
{
};

TEST_F(PlatformCallsImageTest, MeasuresImagesFromTheirHeaders)
{
    const QByteArray jpeg = encoded(picture(64, 48), "JPG");
    const QByteArray png = encoded(picture(33, 17), "PNG");
    // Later cases reuse these bytes, so a missing encoder has to stop the test here.
    ASSERT_FALSE(jpeg.isEmpty());
    ASSERT_FALSE(png.isEmpty());

    struct Case
    {
        const char *name;
        QString file;
        std::optional<QByteArray> bytes; // none: the file does not exist
        std::optional<QSize> expected;
        bool logsFallback;
    };
    // The broken JPEG keeps its start marker and the next marker, but the x bytes then give a
    // segment length of 0x7878, far beyond the 64 bytes that follow. The short TIFF keeps 20
    // bytes: header, entry count and only 10 of the first entry's 12 bytes.
    const Case cases[] = {
        {"JPEG", "photo.jpg", jpeg, QSize(64, 48), false},
        {"PNG", "drawing.png", png, QSize(33, 17), false},
        // Read by libtiff: Qt is not asked for ".tif", and here it has no TIFF reader at all.
        {"TIFF, Intel order",
         "scan.tif",
         makeTiff(300, 200, QDataStream::LittleEndian),
         QSize(300, 200),
         false},
        {"TIFF, Motorola order, upper-case extension",
         "SCAN.TIF",
         makeTiff(120, 90, QDataStream::BigEndian),
         QSize(120, 90),
         false},
        {"a PNG named as a TIFF is decoded in full", "misnamed.tif", png, QSize(33, 17), true},
        {"a JPEG with a broken header", "broken.jpg", jpeg.left(4) + QByteArray(64, 'x'), std::nullopt, true},
        {"a TIFF cut short in its directory",
         "short.tif",
         makeTiff(10, 10, QDataStream::LittleEndian).left(20),
         std::nullopt,
         true},
        {"a file that is not there", "missing.jpg", std::nullopt, std::nullopt, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = c.bytes ? writeFile(c.file, *c.bytes) : pathInHome(c.file);
        // A fresh capture per case keeps one case's fallback message from counting for the next.
        test::LogCapture log;
        EXPECT_EQ(ImageDimensions::getImageDimensions(path), c.expected);
        const bool loggedFallback
            = log.text().find(" THERE WAS AN EXCEPTION WHEN GETTING THE IMAGE DIEMSIONS ")
              != std::string::npos;
        EXPECT_EQ(loggedFallback, c.logsFallback) << log.text();
    }
}

} // namespace
} // namespace orvella
