/*
 * Checks reading metadata back from picture files whose tags were written by exiftool, an
 * independent program, so the reader isn't tested against its own output. The fixture saves a
 * small JPEG or TIFF and tags it in place; the tests then look up single entries in the list
 * readExif returns. The second test separates a picture without metadata, which succeeds with
 * empty results, from a file that can't be read as a picture, which fails.
 */
#include "image/ImageMetadata.h"

#include "image/ImageUtils.h"

#include "support/OutsideTool.h"
#include "support/TempHomeTest.h"

#include <QImage>

#include <gtest/gtest.h>

namespace orvella {
namespace {

class ImageMetadataTest : public test::TempHomeTest
{
protected:
    QString picture(const QString &name) const
    {
        QImage image(32, 24, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        const QString path = pathInHome(name);
        // The name alone picks the writer, so the test table chooses the format through the
        // extension.
        const ImageStatus saved = ImageUtils::isTIFF(name) ? ImageUtils::saveAsTIFF(image, path)
                                                           : ImageUtils::saveJPEG(image, path, 0.9f);
        EXPECT_TRUE(saved.ok()) << saved.errorMessage().toStdString();
        return path;
    }

    void tag(const QString &path, const QStringList &assignments) const
    {
        const test::OutsideToolRun run = test::runOutsideTool(
            "exiftool", QStringList{"-q", "-overwrite_original"} + assignments << path);
        // ASSERT leaves only this helper, not the test that called it, so the caller still goes on
        // to read the file.
        ASSERT_EQ(run.exitCode, 0) << run.output.toStdString();
    }
};

// Returns the first entry of that name. A missing entry gives a null string, which Qt compares
// equal to an empty one.
QString valueOf(const ImageMetadata::ExifEntries &entries, const QString &name)
{
    for (const auto &[key, value] : entries) {
        if (key == name)
            return value;
    }
    return QString();
}

TEST_F(ImageMetadataTest, ReadsTheExifEntriesOfJpegAndTiffFiles)
{
    const struct
    {
        const char *file;
        int orientation;
        const char *text;
        const char *format;
    } cases[] = {
        {"IMG_1.JPG", 6, "right-top", "JPEG"},
        {"IMG_2.jpg", 1, "top-left", "JPEG"},
        {"IMG_3.jpg", 8, "left-bottom", "JPEG"},
        {"IMG_4.jpg", 3, "bottom-right", "JPEG"},
        {"IMG_5.jpg", 2, "top-right", "JPEG"},
        {"scan.tif", 6, "right-top", "TIFF"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        const QString path = picture(c.file);
        // The "#" makes exiftool take the orientation as its number instead of its description.
        // The reader has to turn it back into text, such as 6 into "right-top".
        tag(path,
            {QStringLiteral("-Orientation#=%1").arg(c.orientation),
             "-DateTimeOriginal=2024:05:06 07:08:09",
             "-Make=Camera Maker"});
        EXPECT_EQ(ImageMetadata::formatName(path).value(), QString(c.format));
        const ImageResult<ImageMetadata::ExifEntries> entries = ImageMetadata::readExif(path);
        ASSERT_TRUE(entries.ok()) << entries.errorMessage().toStdString();
        EXPECT_EQ(valueOf(entries.value(), "Orientation"), QString(c.text));
        EXPECT_EQ(valueOf(entries.value(), "DateTimeOriginal"), QString("2024:05:06 07:08:09"));
        EXPECT_EQ(valueOf(entries.value(), "Make"), QString("Camera Maker"));
    }
}

TEST_F(ImageMetadataTest, FilesWithoutMetadataGiveNothingAndBrokenOnesFail)
{
    const QString plain = picture("plain.jpg");
    // Having no EXIF data isn't an error: the result is ok and holds an empty list.
    const ImageResult<ImageMetadata::ExifEntries> none = ImageMetadata::readExif(plain);
    ASSERT_TRUE(none.ok());
    EXPECT_TRUE(none->isEmpty());
    EXPECT_TRUE(ImageMetadata::exifThumbnail(plain).value().isEmpty());
    EXPECT_TRUE(ImageMetadata::iccProfile(plain).value().isEmpty());

    const QString text = writeFile("notes.jpg", "not a picture at all");
    EXPECT_FALSE(ImageMetadata::readExif(text).ok());
    EXPECT_EQ(ImageMetadata::formatName(text).value(), QString(""));
    const ImageResult<ImageMetadata::ExifEntries> missing
        = ImageMetadata::readExif(pathInHome("missing.jpg"));
    // The failure is only looked at once the result is known to be one. Its kind marks an absent
    // file as an input/output problem.
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(missing.failure().kind(), ImageFailure::Kind::InputOutput);
}

} // namespace
} // namespace orvella
