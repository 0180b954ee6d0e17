/*
 * Imports generated camera files into a project folder and checks the resulting record, its
 * thumbnail file and the texts kept from EXIF. The fixture creates the folders and the project,
 * photo() makes a JPEG and has exiftool add tags or a preview, and import() passes it to
 * ImageImport with a fixed time stamp. The main picture is blue-grey and the preview red, so a
 * thumbnail's colour shows where it came from. Two tests call the text helpers of
 * ImportedFileFacts directly as well, without a file.
 */
#include "image/ImageData.h"

#include "project/ImageProject.h"
#include "image/ImageUtils.h"
#include "base/settings/DataHome.h"
#include "base/settings/ImagePreferences.h"

#include "image/ImageFileNames.h"
#include "image/ImageImport.h"
#include "image/ImportedFileFacts.h"
#include "support/FileFixtures.h"
#include "support/LogCapture.h"
#include "support/OutsideTool.h"
#include "support/RecordEvents.h"
#include "support/TempHomeTest.h"

#include <QDir>
#include <QFile>
#include <QImage>

#include <gtest/gtest.h>

namespace orvella {
namespace {

class ImageImportTest : public test::TempHomeTest
{
protected:
    void SetUp() override
    {
        // The base fixture runs first because the paths below are built in its home. The project
        // is created last, once its folder exists.
        TempHomeTest::SetUp();
        m_folder = pathInHome(QStringLiteral("Orvella/Projects/01022024101010"));
        ASSERT_TRUE(QDir().mkpath(m_folder));
        ASSERT_TRUE(QDir().mkpath(pathInHome(QStringLiteral("camera"))));
        m_project = std::make_unique<ImageProject>(m_folder);
    }

    // A camera file of that size; with a preview size, an embedded EXIF thumbnail of it; then
    // the exiftool assignments.
    QString photo(const QString &name,
                  const QSize &size,
                  const QSize &preview = QSize(),
                  const QStringList &assignments = {}) const
    {
        // EXPECT is used throughout this helper because the ASSERT macros can only return from
        // void functions. A failed step is therefore reported, but the path is still returned.
        QImage image(size, QImage::Format_RGB32);
        image.fill(qRgb(90, 120, 150));
        const QString path = pathInHome(QStringLiteral("camera/") + name);
        EXPECT_TRUE(ImageUtils::saveJPEG(image, path, 0.9f).ok());
        QStringList arguments = assignments;
        // A default QSize is invalid, which is how callers ask for no preview. The preview is
        // saved as a separate JPEG first, since exiftool's "<=" reads a tag's value from a file.
        if (preview.isValid()) {
            QImage small(preview, QImage::Format_RGB32);
            small.fill(qRgb(200, 40, 40));
            const QString thumb = pathInHome(QStringLiteral("camera/preview-") + name);
            EXPECT_TRUE(ImageUtils::saveJPEG(small, thumb, 0.9f).ok());
            arguments << QStringLiteral("-ThumbnailImage<=") + thumb;
        }
        // With neither tags nor a preview, the file stays exactly as saveJPEG wrote it. Otherwise
        // exiftool edits it in place, without leaving a backup copy beside it.
        if (!arguments.isEmpty()) {
            const test::OutsideToolRun run = test::runOutsideTool(
                "exiftool", QStringList{"-q", "-overwrite_original"} + arguments << path);
            EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
        }
        return path;
    }

    std::unique_ptr<ImageData> import(const QString &file)
    {
        return ImageImport::fromImportedFile(
            m_folder, QFileInfo(file).fileName(), file, 1700000000000, m_project.get());
    }

    // An unreadable file fails the test here and yields an invalid size, so the caller's
    // comparison fails too.
    static QSize fileSize(const QString &file)
    {
        const ImageResult<QImage> image = ImageUtils::getImage(file);
        EXPECT_TRUE(image.ok()) << file.toStdString();
        return image ? image->size() : QSize();
    }

    QString m_folder;
    std::unique_ptr<ImageProject> m_project;
};

TEST_F(ImageImportTest, CameraOrientationTurnsTheRecord)
{
    // EXIF values 6, 3 and 8 are pure rotations and become one, two and three quarter turns.
    // Values 2 and 5 involve mirroring, which turns alone can't express, so the record stays
    // unturned.
    const struct
    {
        const char *orientation;
        int turns;
    } cases[] = {{nullptr, 0}, {"1", 0}, {"6", 1}, {"3", 2}, {"8", 3}, {"2", 0}, {"5", 0}};
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.orientation ? c.orientation : "none");
        const QStringList tags
            = c.orientation ? QStringList{QStringLiteral("-Orientation#=") + c.orientation} : QStringList{};
        const QString file
            = photo(QStringLiteral("IMG_%1.JPG").arg(++n), QSize(800, 600), QSize(160, 120), tags);
        const std::unique_ptr<ImageData> record = import(file);
        // Only an odd number of quarter turns swaps width and height: value 6 turns 800 x 600 into
        // 600 x 800, while value 3 leaves it as it is. The original size is expected unswapped in
        // either case.
        const bool odd = c.turns % 2 != 0;
        EXPECT_EQ(test::rotationCount(*record), c.turns);
        EXPECT_EQ(record->getHighResOriginalSize(), QSize(800, 600));
        EXPECT_EQ(record->getHighResSize(), odd ? QSize(600, 800) : QSize(800, 600));
        EXPECT_FALSE(record->isRotatedOnImport());
        EXPECT_EQ(record->getOriginalFile(), file);
        EXPECT_EQ(record->getImportInstanceTimeStamp(), 1700000000000);
        // The 160 x 120 preview is fitted to a longer side of 125: 120 * 125 / 160 = 93.75, cut to
        // 93. A quarter turn then gives 93 x 125.
        const QSize thumb = odd ? QSize(93, 125) : QSize(125, 93);
        EXPECT_EQ(record->getThumbImage().size(), thumb);
        EXPECT_EQ(fileSize(record->getThumbFile()), thumb);
        // Red near 200 proves that the preview was used, as the main picture has red 90. The
        // margin of 8 allows for JPEG loss.
        EXPECT_NEAR(qRed(record->getThumbImage().pixel(40, 40)), 200, 8);
        EXPECT_TRUE(record->getLowResImageFile().isNull());
        if (c.turns > 0) {
            // The import writes no record: the pass's save writes it once, with the turns.
            const QString recordFile = DataHome::getImageDataDir(ImageFileNames(*record).projectFolder())
                                       + QLatin1Char('/') + record->getImageNameForSavingFiles()
                                       + QStringLiteral(".xml");
            EXPECT_FALSE(QFileInfo::exists(recordFile));
            ASSERT_TRUE(record->saveData().ok());
            const QByteArray saved = test::contentsOf(recordFile);
            EXPECT_EQ(saved.count("<event>rotate 90</event>"), c.turns) << saved.constData();
        }
    }
}

TEST_F(ImageImportTest, TheSettingSwitchesTheOrientationOff)
{
    // The preference has to be off before import() runs. The tag is still read and kept as text;
    // only the turning is skipped.
    ImagePreferences::setRotateOnImport(false);
    const QString file = photo(QStringLiteral("IMG_0006.JPG"),
                               QSize(800, 600),
                               QSize(160, 120),
                               {QStringLiteral("-Orientation#=6")});
    const std::unique_ptr<ImageData> record = import(file);
    EXPECT_EQ(record->getExif(QStringLiteral("Orientation")), QStringLiteral("right-top"));
    EXPECT_EQ(test::rotationCount(*record), 0);
    EXPECT_EQ(record->getHighResSize(), QSize(800, 600));
    EXPECT_EQ(record->getThumbImage().size(), QSize(125, 93));
}

TEST_F(ImageImportTest, ImportThumbnailComesFromThePreviewOrThePlaceholder)
{
    // The flag is expected when picture and preview are of opposite shape, one wide and one tall.
    // A square on either side has no orientation to contradict, so the 700 x 700 picture and the
    // 100 x 100 preview both give false. Small previews are enlarged: 40 x 30 becomes 125 x 93,
    // since 30 * 125 / 40 = 93.75.
    const struct
    {
        const char *name;
        QSize size;
        QSize preview;
        QSize thumb;
        bool turnedPreview;
    } cases[] = {
        {"wide.jpg", {800, 600}, {160, 120}, {125, 93}, false},
        {"turned.jpg", {800, 600}, {120, 160}, {93, 125}, true},
        {"portrait.jpg", {600, 800}, {160, 120}, {125, 93}, true},
        {"tiny.jpg", {800, 600}, {40, 30}, {125, 93}, false},
        {"square.jpg", {700, 700}, {120, 160}, {93, 125}, false},
        {"squarepreview.jpg", {800, 600}, {100, 100}, {125, 125}, false},
        // No preview: the placeholder (80 x 60), which says nothing about the image's own
        // orientation.
        {"plain.jpg", {600, 800}, {}, {125, 93}, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<ImageData> record
            = import(photo(QString::fromLatin1(c.name), c.size, c.preview));
        EXPECT_EQ(record->getThumbImage().size(), c.thumb);
        EXPECT_EQ(record->getThumbImage().format(), QImage::Format_RGB32);
        EXPECT_EQ(fileSize(record->getThumbFile()), c.thumb);
        // FF D8 is the JPEG start marker, so the thumbnail has to be stored as a JPEG.
        EXPECT_TRUE(test::contentsOf(record->getThumbFile()).startsWith("\xFF\xD8"));
        EXPECT_EQ(record->isRotatedOnImport(), c.turnedPreview);
        // A differing preview only sets the flag; the picture's own size isn't swapped.
        EXPECT_EQ(record->getHighResSize(), c.size);
    }
}

TEST_F(ImageImportTest, TruncatedScanDataStillImportsWithItsHeaderSize)
{
    const QString file
        = photo(QStringLiteral("IMG_0007.JPG"),
                QSize(1600, 1200),
                QSize(160, 120),
                {QStringLiteral("-Orientation#=6"), QStringLiteral("-DateTimeOriginal=2024:01:02 10:10:10")});
    QByteArray bytes = test::contentsOf(file);
    // FF DA starts the scan data. The embedded preview is a JPEG with a scan of its own earlier in
    // the file, so the last match is needed to reach the main picture. Keeping 200 bytes from
    // there leaves headers, tags and preview whole but cuts the pixels.
    const qsizetype scan = bytes.lastIndexOf(QByteArray("\xFF\xDA", 2));
    ASSERT_GT(scan, 0);
    const QString cut = writeFile(QStringLiteral("camera/IMG_0008.JPG"), bytes.left(scan + 200));
    {
        // Confirms that the cut file really can't be decoded, otherwise the checks below would
        // prove nothing. The capture ends with this block, before the import.
        test::LogCapture log;
        ASSERT_FALSE(ImageUtils::getImage(cut).ok());
    }

    const std::unique_ptr<ImageData> record = import(cut);
    EXPECT_EQ(record->getHighResOriginalSize(), QSize(1600, 1200));
    EXPECT_EQ(record->getHighResSize(), QSize(1200, 1600));
    EXPECT_EQ(test::rotationCount(*record), 1);
    EXPECT_EQ(record->getExif(QStringLiteral("DateTimeOriginal")), QStringLiteral("2024:01:02 10:10:10"));
    EXPECT_EQ(record->getThumbImage().size(), QSize(93, 125));
    EXPECT_NEAR(qRed(record->getThumbImage().pixel(40, 60)), 200, 8);
}

TEST_F(ImageImportTest, ExifValuesKeepOnlyWhatAnXmlFileCanHold)
{
    // Tab, carriage return and line feed survive, while other control characters, 7F and
    // characters beyond ASCII are dropped without a replacement.
    const struct
    {
        QString raw;
        QString kept;
    } cases[] = {
        {QStringLiteral("Canon EOS"), QStringLiteral("Canon EOS")},
        {QStringLiteral("a\tb\r\nc"), QStringLiteral("a\tb\r\nc")},
        {QStringLiteral("v\x0bt\x0c"), QStringLiteral("vt")},
        {QStringLiteral("nul\x01\x1f\x7f"), QStringLiteral("nul")},
        {QStringLiteral("caf\u00e9 \u65e5"), QStringLiteral("caf ")},
        {QString(""), QString("")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.raw.toStdString());
        EXPECT_EQ(ImportedFileFacts::filterExifText(c.raw), c.kept);
    }

    // The same filtering is checked through a whole import, with values exiftool has written into
    // a real file.
    const QString file = photo(QStringLiteral("IMG_0009.JPG"),
                               QSize(320, 240),
                               QSize(),
                               {QStringLiteral("-Artist=Zo\u00eb\tKim"), QStringLiteral("-Make=Maker\x01X")});
    const std::unique_ptr<ImageData> record = import(file);
    EXPECT_EQ(record->getExif(QStringLiteral("Artist")), QStringLiteral("Zo\tKim"));
    EXPECT_EQ(record->getExif(QStringLiteral("Make")), QStringLiteral("MakerX"));
    EXPECT_EQ(record->getExif(QStringLiteral("Model")), QString(""));

    const QString png = pathInHome(QStringLiteral("camera/logo.png"));
    QImage logo(30, 20, QImage::Format_RGB32);
    logo.fill(Qt::red);
    ASSERT_TRUE(logo.save(png));
    const std::unique_ptr<ImageData> other = import(png);
    EXPECT_TRUE(other->getExifData().isEmpty());
    EXPECT_EQ(other->getHighResSize(), QSize(30, 20));
    // The shape shows that the placeholder was used: scaling the 30 x 20 logo itself would give a
    // height of 83, not 93.
    EXPECT_EQ(other->getThumbImage().size(), QSize(125, 93));
}

TEST_F(ImageImportTest, OrientationTexts)
{
    // The wording counts, not just the words: "right-top" is one turn, but the mirrored
    // "top-right" and the comma form "right, top" give none. Text around a known form doesn't
    // prevent the match.
    const struct
    {
        QString text;
        int turns;
    } cases[] = {
        {QStringLiteral("top-left"), 0},
        {QStringLiteral("right-top"), 1},
        {QStringLiteral("bottom-right"), 2},
        {QStringLiteral("left-bottom"), 3},
        {QStringLiteral("(6) right-top"), 1},
        {QStringLiteral("Rotate left-bottom"), 3},
        {QStringLiteral("top-right"), 0},
        {QStringLiteral("right, top"), 0},
        {QString(""), 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(ImportedFileFacts::orientationQuarterTurns(c.text), c.turns);
    }
}

TEST_F(ImageImportTest, EveryImportGetsItsOwnId)
{
    // The same source is imported twice, so the ids can't simply derive from the file. Thumbnails
    // are named after the id, and the second import must leave the first one's in place.
    const QString file = photo(QStringLiteral("IMG_0010.JPG"), QSize(64, 48));
    const std::unique_ptr<ImageData> first = import(file);
    const std::unique_ptr<ImageData> second = import(file);
    EXPECT_NE(first->getImageID(), QStringLiteral("-1"));
    EXPECT_NE(first->getImageID(), second->getImageID());
    EXPECT_TRUE(QFile::exists(m_folder + QStringLiteral("/thumbs/") + first->getImageID()));
    EXPECT_TRUE(QFile::exists(m_folder + QStringLiteral("/thumbs/") + second->getImageID()));
}

TEST_F(ImageImportTest, LegacyProjectsKeepTheSizesInSideFiles)
{
    // The version is set before the import, which receives this project. With 1.2 the id is the
    // file name rather than a generated one, and both sizes are also written as plain "width
    // height" text.
    m_project->setProjectFileVersion(1.2);
    const std::unique_ptr<ImageData> record = import(photo(QStringLiteral("IMG_0011.JPG"), QSize(640, 480)));
    EXPECT_EQ(record->getID(), QStringLiteral("IMG_0011.JPG"));
    EXPECT_TRUE(QFile::exists(m_folder + QStringLiteral("/thumbs/IMG_0011.JPG")));
    EXPECT_EQ(test::contentsOf(ImageFileNames(*record).highResSizeFile()), QByteArray("640 480"));
    EXPECT_EQ(test::contentsOf(ImageFileNames(*record).highResOriginalSizeFile()), QByteArray("640 480"));
    EXPECT_EQ(record->getHighResSize(), QSize(640, 480));
}

} // namespace
} // namespace orvella
