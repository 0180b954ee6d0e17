/*
 * Checks reading a picture out of a zip archive and scaling pictures. The zip tests build a small
 * archive in the temporary home with libzip and ask for good, absent and undecodable entries, each
 * failure having to carry a message. The scaling tests work in memory and look at the rounding of
 * sizes, at factors that leave no picture, and at the blending of pixels.
 */
#include "utils/ImageUtils.h"

#include "support/TempHomeTest.h"

#include <QBuffer>
#include <QFile>

#include <gtest/gtest.h>
#include <zip.h>

#include <utility>
#include <vector>

namespace orvella {
namespace {

// PNG keeps pixels exactly, so a colour read back from the archive can be compared for equality.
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
    int error = 0;
    zip_t *archive = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_NE(archive, nullptr) << error;
    for (const auto &[name, data] : entries) {
        // The final 0 tells libzip not to free the bytes; they stay with the caller.
        zip_source_t *source = zip_source_buffer(archive, data.constData(), zip_uint64_t(data.size()), 0);
        ASSERT_NE(source, nullptr);
        ASSERT_GE(zip_file_add(archive, name.constData(), source, ZIP_FL_ENC_UTF_8), 0)
            << zip_strerror(archive);
    }
    // libzip writes the archive to disk only here, so a failed close means there is no usable file
    // to test with.
    ASSERT_EQ(zip_close(archive), 0) << zip_strerror(archive);
}

class ImageUtilsZipTest : public test::TempHomeTest
{
};

TEST_F(ImageUtilsZipTest, ReadsAPictureEntryAndRefusesEverythingElse)
{
    // The sides differ, so swapped width and height would be noticed.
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
    // Starts with the letters of a zip signature but has no archive structure, so a look at the
    // first two bytes would not be enough to refuse it.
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
        // An assertion, because the picture is read below only when the result is the expected
        // one.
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
    // Each side is multiplied and rounded on its own: 3x5 by 0.5 gives 1.5 and 2.5, hence 2x3,
    // where rounding halves to even would give 2x2. 10 by 0.04 gives 0.4, which rounds to 0 and
    // leaves no picture although the height would be 4.
    const struct
    {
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
        EXPECT_EQ(scaled.isNull(), c.expected.isEmpty());
        if (!c.expected.isEmpty()) {
            EXPECT_EQ(scaled.size(), c.expected);
        }
    }
    // A null picture stays null even with a valid factor.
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
    // Picking one neighbour would give 0 or 255, while an even mix of black and white is about
    // 127; the wide bounds leave room for the filter's weighting.
    EXPECT_GT(grey, 64);
    EXPECT_LT(grey, 192);
}

} // namespace
} // namespace orvella
