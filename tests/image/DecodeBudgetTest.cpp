/*
 * Checks which pictures may be decoded, and that those refused get the right kind of failure. A
 * picture can be too big for the megapixel limit or the memory limit, or corrupt because its file
 * is too small, or has too many scans, for what it declares. The limits come from the preferences
 * and from a program-wide memory limit, so tests that set the latter rely on the fixture to lift
 * it again. The same refusals are expected from the codecs and from the file-level decodes, and
 * honest files near each limit must still pass.
 */
#include "image/DecodeBudget.h"

#include "image/CodingFloor.h"
#include "image/ImageDimensions.h"
#include "image/ImageUtils.h"
#include "image/JpegCodec.h"
#include "image/PngHeader.h"
#include "image/TiffCodec.h"
#include "base/settings/ImagePreferences.h"

#include "support/AnnouncedInstallation.h"
#include "support/HostileImages.h"
#include "support/TempHomeTest.h"

#include <QBuffer>
#include <QColor>
#include <QImage>
#include <QImageReader>

#include <gtest/gtest.h>

#include <tiff.h>

#include <functional>
#include <utility>
#include <vector>

namespace orvella {
namespace {

// Flat grey compresses to very little, so large pictures stay cheap to make. The check is
// non-fatal because GoogleTest's fatal assertions cannot be used in a function that returns a
// value; a failed encoding shows here and again in the caller's decode.
QByteArray budgetTestJpeg(const QSize &size, float quality)
{
    QImage grey(size, QImage::Format_Grayscale8);
    grey.fill(128);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(JpegCodec::encode(grey, &buffer, quality).ok());
    return bytes;
}

// On failure gives empty bytes, so that the caller's checks fail too instead of reading a value
// that is not there.
QByteArray budgetTestTiff(const QSize &size)
{
    QImage grey(size, QImage::Format_Grayscale8);
    grey.fill(128);
    const ImageResult<QByteArray> tiff = TiffCodec::encode(grey);
    EXPECT_TRUE(tiff.ok()) << tiff.errorMessage().toStdString();
    return tiff ? tiff.value() : QByteArray();
}

using BudgetDecode = std::function<ImageResult<QImage>(const QByteArray &)>;

// Every decode entry that takes an original's bytes.
const struct
{
    const char *name;
    // Picks which of a test's two files the decoder is given, as the codecs do not read each
    // other's format.
    bool jpeg;
    BudgetDecode decode;
} kBudgetDecoders[] = {
    {"JPEG in full", true, [](const QByteArray &bytes) { return JpegCodec::decode(bytes); }},
    {"JPEG at 1/8", true, [](const QByteArray &bytes) { return JpegCodec::decode(bytes, 1); }},
    {"TIFF", false, [](const QByteArray &bytes) { return TiffCodec::decode(bytes); }},
};

// The memory limit belongs to the program and not to a test object, so a value left behind would
// make later tests refuse pictures they expect to decode. It is lifted before the base class tears
// down.
class DecodeBudgetTest : public test::TempHomeTest
{
protected:
    void TearDown() override
    {
        DecodeBudget::setProgramMemoryLimit(std::nullopt);
        TempHomeTest::TearDown();
    }
};

TEST_F(DecodeBudgetTest, SmallFilesDeclaringHugePicturesAreRefusedAsTooBigBeforeDecoding)
{
    const QByteArray jpeg = test::hostileProgressiveJpeg();
    const QByteArray tiff = test::hostileLzwTiff();
    ASSERT_FALSE(jpeg.isEmpty());
    ASSERT_FALSE(tiff.isEmpty());
    // Under a thousand bytes, yet the headers read without trouble. What is refused is therefore
    // the declared size, 900 megapixels against a default of 250, and not an unreadable file.
    EXPECT_LT(jpeg.size(), 1000);
    EXPECT_LT(tiff.size(), 1000);
    EXPECT_EQ(JpegCodec::readSize(jpeg).value(), test::kHostileSize);
    const QString tiffPath = writeFile(QStringLiteral("hostile.tif"), tiff);
    EXPECT_EQ(TiffCodec::readSize(tiffPath).value(), test::kHostileSize);

    for (const auto &decoder : kBudgetDecoders) {
        SCOPED_TRACE(decoder.name);
        const ImageResult<QImage> image = decoder.decode(decoder.jpeg ? jpeg : tiff);
        ASSERT_FALSE(image.ok());
        EXPECT_EQ(image.failure().kind(), ImageFailure::Kind::TooBig) << image.errorMessage().toStdString();
        // The message must name the declared dimensions, which tells a user why such a small file
        // is too big.
        EXPECT_TRUE(image.errorMessage().contains(QLatin1String("30000 x 30000")))
            << image.errorMessage().toStdString();
    }
    // The file-level decode the viewers and the generator use gives the same refusal.
    for (const auto &[name, bytes] : {std::pair{"hostile.jpg", jpeg}, std::pair{"hostile.tif", tiff}}) {
        SCOPED_TRACE(name);
        const ImageResult<QImage> image = ImageUtils::getImage(writeFile(QLatin1String(name), bytes));
        ASSERT_FALSE(image.ok());
        EXPECT_EQ(image.failure().kind(), ImageFailure::Kind::TooBig);
    }
}

// The decode entries a hostile file meets: its codec's own, then the file-level decodes that the
// viewers, the editor and the generator use.
std::vector<std::pair<const char *, std::function<ImageResult<QImage>()>>>
hostileFileDecodes(const test::HostileImage &image, const QString &file)
{
    // The lambdas hold their own copies of the bytes and the path, as they are run after this
    // function has returned.
    const QByteArray bytes = image.bytes;
    std::vector<std::pair<const char *, std::function<ImageResult<QImage>()>>> decodes;
    // The extension decides which codec is called directly; a file of another format gets the two
    // file-level decodes alone.
    if (QByteArray(image.name).endsWith(".jpg")) {
        decodes.emplace_back("JPEG in full", [bytes] { return JpegCodec::decode(bytes); });
        decodes.emplace_back("JPEG at 1/8", [bytes] { return JpegCodec::decode(bytes, 1); });
    } else if (QByteArray(image.name).endsWith(".tif")) {
        decodes.emplace_back("TIFF", [bytes] { return TiffCodec::decode(bytes); });
    }
    decodes.emplace_back("the file through its format", [file] { return ImageUtils::decodeFile(file); });
    decodes.emplace_back("the file through a JPEG of it", [file] { return ImageUtils::getImage(file); });
    return decodes;
}

TEST_F(DecodeBudgetTest, FilesTooSmallForTheirPicturesAreCorruptAndThoseOverTheLimitTooBig)
{
    // Both sizes are declared by files far too small for them. The first is within the limit, so
    // the fault lies in the file and it is corrupt; the second is over it, and the limit is what
    // gets reported although the file is just as short.
    const struct
    {
        QSize declared;
        ImageFailure::Kind kind;
    } cases[] = {
        {test::kHostileUnderLimitSize, ImageFailure::Kind::Corrupt},
        {test::kHostileSize, ImageFailure::Kind::TooBig},
    };
    for (const auto &c : cases) {
        const QString dimensions = QStringLiteral("%1 x %2").arg(c.declared.width()).arg(c.declared.height());
        for (const test::HostileImage &image : test::hostileImages(c.declared)) {
            SCOPED_TRACE(
                QStringLiteral("%1 declaring %2").arg(QLatin1String(image.name), dimensions).toStdString());
            ASSERT_FALSE(image.bytes.isEmpty());
            EXPECT_LT(image.bytes.size(), 1000);
            const QString file = writeFile(QLatin1String(image.name), image.bytes);
            // Reading dimensions does not apply the budget, so callers can still show the size of
            // a picture that they cannot decode.
            EXPECT_EQ(ImageDimensions::getImageDimensions(file), c.declared)
                << "a header that reads as sound";
            for (const auto &[name, decode] : hostileFileDecodes(image, file)) {
                SCOPED_TRACE(name);
                const ImageResult<QImage> decoded = decode();
                ASSERT_FALSE(decoded.ok());
                EXPECT_EQ(decoded.failure().kind(), c.kind) << decoded.errorMessage().toStdString();
                EXPECT_TRUE(decoded.errorMessage().contains(dimensions))
                    << decoded.errorMessage().toStdString();
            }
        }
    }
}

// The smallest files their encoders make of a flat picture, each near the least its coding can
// hold that picture in, decode as they are.
TEST_F(DecodeBudgetTest, TheFlattestRealFilesOfEachCodingStillDecode)
{
    // Both sides divide by eight, so the proxy is exactly 300 x 200 and the size check below needs
    // no rounding.
    const QSize photo(2400, 1600);
    const QSize page(2000, 1000);
    // Three samples a pixel: 2000 * 1000 * 3 = 6,000,000. The 16-bit TIFF doubles this in bytes,
    // which raises its floor.
    const qint64 pageSamples = qint64(page.width()) * page.height() * 3;
    const qint64 jpegFloor = CodingFloor::huffmanJpeg(photo);
    const auto tiffFloor = [&](int compression, int bytesPerSample) {
        return *CodingFloor::tiff(compression, pageSamples * bytesPerSample, page);
    };
    QImage grey(page, QImage::Format_RGB32);
    grey.fill(qRgb(128, 128, 128));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(grey.save(&buffer, "PNG", 0)) << "at zlib's best level";
    // Each file is paired with the floor for its own coding, as the least size differs widely
    // between codings. The three JPEGs share one floor whether grey or colour, baseline or
    // progressive.
    const struct
    {
        const char *name;
        QByteArray bytes;
        qint64 floor;
    } cases[] = {
        {"grey baseline JPEG", test::flatJpeg(photo, test::FlatJpegColour::Grey, false), jpegFloor},
        {"grey progressive JPEG", test::flatJpeg(photo, test::FlatJpegColour::Grey, true), jpegFloor},
        {"colour progressive JPEG", test::flatJpeg(photo, test::FlatJpegColour::Subsampled, true), jpegFloor},
        {"8-bit LZW TIFF", test::flatTiff(page, 8, COMPRESSION_LZW), tiffFloor(COMPRESSION_LZW, 1)},
        {"16-bit LZW TIFF", test::flatTiff(page, 16, COMPRESSION_LZW), tiffFloor(COMPRESSION_LZW, 2)},
        {"deflate TIFF",
         test::flatTiff(page, 8, COMPRESSION_ADOBE_DEFLATE),
         tiffFloor(COMPRESSION_ADOBE_DEFLATE, 1)},
        {"PackBits TIFF", test::flatTiff(page, 8, COMPRESSION_PACKBITS), tiffFloor(COMPRESSION_PACKBITS, 1)},
        {"PNG", png, CodingFloor::deflate(pageSamples)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // An empty file would pass the size check below without proving anything.
        ASSERT_FALSE(c.bytes.isEmpty());
        // Each is its coding's hardest honest case: within a few times its floor.
        EXPECT_LT(c.bytes.size(), 4 * c.floor) << c.bytes.size() << " bytes for a floor of " << c.floor;
        // JPEGs at the proxies' scale of 1/8, the others in full.
        const bool jpeg = c.bytes.startsWith("\xFF\xD8");
        // The file name has no extension, so the format has to be recognised from the content.
        const ImageResult<QImage> decoded
            = jpeg ? JpegCodec::decode(c.bytes, 1)
                   : ImageUtils::decodeFile(writeFile(QStringLiteral("flat"), c.bytes));
        ASSERT_TRUE(decoded.ok()) << decoded.errorMessage().toStdString();
        EXPECT_EQ(decoded->size(), jpeg ? photo / 8 : page);
        // One pixel in the middle stands for the flat picture; two levels of slack allow for the
        // rounding of lossy coding.
        EXPECT_NEAR(QColor(decoded->pixel(decoded->width() / 2, decoded->height() / 2)).red(), 128, 2);
    }
}

TEST_F(DecodeBudgetTest, AProgressiveFileOfMoreScansThanABudgetTakesIsCorrupt)
{
    const int most = DecodeBudget::kMaxJpegScans;
    // The limit is inclusive, so the file with exactly the largest number of scans decodes and one
    // more makes it corrupt rather than too big. The refusal names the limit.
    for (const int scans : {10, most, most + 1, 127}) {
        SCOPED_TRACE(scans);
        const QByteArray jpeg = test::manyScanJpeg(scans);
        ASSERT_FALSE(jpeg.isEmpty());
        const ImageResult<QImage> decoded = JpegCodec::decode(jpeg);
        EXPECT_EQ(decoded.ok(), scans <= most) << decoded.errorMessage().toStdString();
        if (!decoded.ok()) {
            EXPECT_EQ(decoded.failure().kind(), ImageFailure::Kind::Corrupt);
            EXPECT_TRUE(decoded.errorMessage().contains(QString::number(most)))
                << decoded.errorMessage().toStdString();
        }
    }
}

// A progressive file keeps the coefficients of every block whatever the scale: three full
// components take six bytes a pixel, more than its picture's four that the pixel check weighs.
TEST_F(DecodeBudgetTest, ProgressiveCoefficientsOverTheMemoryLimitAreTooBigWhileTheBaselineTwinDecodes)
{
    // The numbers are chosen to fall between the two checks. 1800 x 1800 is 3.24 million pixels:
    // at four bytes that is 12.96 million, under the 16,777,216 of the limit, but at six bytes it
    // is 19.44 million, over it.
    DecodeBudget::setProgramMemoryLimit(16);
    const QSize size(1800, 1800);
    // Confirms that the pixel check lets this size through, so the refusal below can come from the
    // coefficients alone.
    ASSERT_TRUE(DecodeBudget::fromPreferences().allows(size));
    const ImageResult<QImage> baseline
        = JpegCodec::decode(test::flatJpeg(size, test::FlatJpegColour::Full, false), 1);
    ASSERT_TRUE(baseline.ok()) << baseline.errorMessage().toStdString();
    EXPECT_EQ(baseline->size(), size / 8);

    const QByteArray progressive = test::flatJpeg(size, test::FlatJpegColour::Full, true);
    const ImageResult<QImage> refused = JpegCodec::decode(progressive, 1);
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.failure().kind(), ImageFailure::Kind::TooBig);
    EXPECT_TRUE(refused.errorMessage().contains(QLatin1String("16 megabytes")))
        << refused.errorMessage().toStdString();

    // The same bytes decode once the limit is lifted, which shows that the file itself was sound.
    DecodeBudget::setProgramMemoryLimit(std::nullopt);
    EXPECT_TRUE(JpegCodec::decode(progressive, 1).ok());
}

TEST_F(DecodeBudgetTest, TheDefaultTakesCameraFilesAndLargeScans)
{
    const DecodeBudget budget = DecodeBudget::fromPreferences();
    // The limit counts pixels and is inclusive: 25000 x 10000 is exactly 250 million, and one more
    // row makes 250,025,000. The camera file has about 101.8 million and the scan 54 million.
    const struct
    {
        const char *name;
        QSize size;
        bool allowed;
    } cases[] = {
        {"a 100-megapixel camera file", {11648, 8736}, true},
        {"a 20 x 30 inch scan at 300 dpi", {6000, 9000}, true},
        {"250 megapixels exactly", {25000, 10000}, true},
        {"one row more", {25000, 10001}, false},
        {"the hostile files' size", test::kHostileSize, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(budget.allows(c.size), c.allowed);
    }
    // 16 bytes a pixel, never above 4 GiB.
    EXPECT_EQ(budget.maxMemoryBytes(), qint64(4000000000));
    // Ten megapixels give 160 million bytes. 2000 would give 32 billion, so the cap of 4 GiB
    // applies instead.
    EXPECT_EQ(DecodeBudget::forMegapixels(10).maxMemoryBytes(), qint64(160000000));
    EXPECT_EQ(DecodeBudget::forMegapixels(2000).maxMemoryBytes(), qint64(4) << 30);
}

TEST_F(DecodeBudgetTest, ALargeScanStillDecodes)
{
    // Uniform grey at a low quality keeps the file small, and the proxy scale the decode light.
    const QByteArray scan = budgetTestJpeg(QSize(6000, 9000), 0.1f);
    const ImageResult<QImage> image = JpegCodec::decode(scan, 1);
    ASSERT_TRUE(image.ok()) << image.errorMessage().toStdString();
    // An eighth of each side of the 54-megapixel scan.
    EXPECT_EQ(image->size(), QSize(750, 1125));
}

TEST_F(DecodeBudgetTest, TheMegapixelSettingMovesTheLimit)
{
    EXPECT_EQ(ImagePreferences::getDecodeMegapixelLimit(), 250);
    // One row over a megapixel: 1,001,000 pixels, refused at a limit of 1 and accepted at 2.
    const QSize overOne(1000, 1001);
    const QByteArray jpeg = budgetTestJpeg(overOne, 0.5f);
    const QByteArray tiff = budgetTestTiff(overOne);
    // The last row stores 0 and reads back 250, so a preference that makes no sense cannot shut
    // out each picture.
    const struct
    {
        int megapixels;
        int stored;
        bool decodes;
    } cases[] = {
        {1, 1, false},
        {2, 2, true},
        {0, 250, true}, // below one reads as the default
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.megapixels);
        ImagePreferences::setDecodeMegapixelLimit(c.megapixels);
        EXPECT_EQ(ImagePreferences::getDecodeMegapixelLimit(), c.stored);
        for (const auto &decoder : kBudgetDecoders) {
            SCOPED_TRACE(decoder.name);
            const ImageResult<QImage> image = decoder.decode(decoder.jpeg ? jpeg : tiff);
            EXPECT_EQ(image.ok(), c.decodes) << image.errorMessage().toStdString();
            if (!image.ok()) {
                EXPECT_EQ(image.failure().kind(), ImageFailure::Kind::TooBig);
            }
        }
    }
    // Set again because the loop ends on the default. Exactly a million pixels is still allowed.
    ImagePreferences::setDecodeMegapixelLimit(1);
    EXPECT_TRUE(DecodeBudget::fromPreferences().allows(QSize(1000, 1000)));
    EXPECT_FALSE(DecodeBudget::fromPreferences().allows(overOne));
}

TEST_F(DecodeBudgetTest, StartUpTakesTheMemoryLimitFromTheLauncherFile)
{
    // Read before the first launcher file is applied, as applying one changes the limit of Qt's
    // own image reader as well.
    const int readersOwnLimit = QImageReader::allocationLimit();
    // The order matters: the row without a launcher file comes after the one with 64, so it also
    // shows that an earlier limit is taken back. A number without a unit letter is read as
    // megabytes.
    const struct
    {
        const char *runtimeOptions; // null: no launcher file
        std::optional<int> megabytes;
        bool takesLargePicture; // 6000 x 4000, 96 MB decoded
    } cases[] = {
        {"-Xmx512M", 512, true},
        {"-Xmx64", 64, false},
        {nullptr, std::nullopt, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.runtimeOptions ? c.runtimeOptions : "no launcher file");
        const test::AnnouncedInstallation installation(pathInHome("install"));
        // The installation uses the same folder in each round, so a launcher file from the round
        // before has to go first.
        QFile::remove(installation.laxFile());
        if (c.runtimeOptions)
            installation.writeLaxFile(QByteArray("lax.runtime.options.additional=") + c.runtimeOptions + '\n');

        DecodeBudget::useLauncherMemoryLimit();

        EXPECT_EQ(DecodeBudget::programMemoryLimit(), c.megabytes);
        // Qt's reader must follow the same limit, and return to its own when there is none.
        EXPECT_EQ(QImageReader::allocationLimit(), c.megabytes.value_or(readersOwnLimit));
        const DecodeBudget budget = DecodeBudget::fromPreferences();
        // A launcher limit counts in units of 1,048,576 bytes and replaces the 16 bytes a pixel;
        // without one the default of 4,000,000,000 is back.
        EXPECT_EQ(budget.maxMemoryBytes(), c.megabytes ? qint64(*c.megabytes) << 20 : qint64(4000000000));
        // The megapixel limit stays as it was.
        EXPECT_EQ(budget.maxPixels(), qint64(250000000));
        // At four bytes a pixel this picture needs 96,000,000 bytes: within 512 megabytes, but
        // over the 67,108,864 that 64 megabytes make.
        EXPECT_EQ(budget.allows(QSize(6000, 4000)), c.takesLargePicture);
        EXPECT_TRUE(budget.allows(QSize(4000, 3000)));
    }
}

TEST_F(DecodeBudgetTest, AtTheSmallestMemoryLimitAPictureOver64MegabytesIsTooBig)
{
    // Sets the limit directly and goes through the real decoder, where the launcher test asks the
    // budget alone. 6000 x 4000 is over the limit at 96,000,000 bytes, while 4000 x 3000 fits with
    // 48,000,000 and must come out at full size.
    DecodeBudget::setProgramMemoryLimit(64);

    const ImageResult<QImage> large = JpegCodec::decode(budgetTestJpeg(QSize(6000, 4000), 0.1f));
    ASSERT_FALSE(large.ok());
    EXPECT_EQ(large.failure().kind(), ImageFailure::Kind::TooBig);
    EXPECT_TRUE(large.errorMessage().contains(QLatin1String("64 megabytes"))) << large.errorMessage().toStdString();

    const ImageResult<QImage> smaller = JpegCodec::decode(budgetTestJpeg(QSize(4000, 3000), 0.1f));
    ASSERT_TRUE(smaller.ok()) << smaller.errorMessage().toStdString();
    EXPECT_EQ(smaller->size(), QSize(4000, 3000));
}

} // namespace
} // namespace orvella
