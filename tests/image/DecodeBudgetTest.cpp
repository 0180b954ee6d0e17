#include "image/DecodeBudget.h"

#include "image/ImageUtils.h"
#include "image/JpegCodec.h"
#include "image/TiffCodec.h"
#include "base/settings/SystemPreferences.h"

#include "support/AnnouncedInstallation.h"
#include "support/HostileImages.h"
#include "support/TempHomeTest.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>

#include <gtest/gtest.h>

#include <functional>

namespace orvella {
namespace {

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
    bool jpeg;
    BudgetDecode decode;
} kBudgetDecoders[] = {
    {"JPEG in full", true, [](const QByteArray &bytes) { return JpegCodec::decode(bytes); }},
    {"JPEG at 1/8", true, [](const QByteArray &bytes) { return JpegCodec::decode(bytes, 1); }},
    {"TIFF", false, [](const QByteArray &bytes) { return TiffCodec::decode(bytes); }},
};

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

TEST_F(DecodeBudgetTest, TheDefaultTakesCameraFilesAndLargeScans)
{
    const DecodeBudget budget = DecodeBudget::fromPreferences();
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
    EXPECT_EQ(DecodeBudget::forMegapixels(10).maxMemoryBytes(), qint64(160000000));
    EXPECT_EQ(DecodeBudget::forMegapixels(2000).maxMemoryBytes(), qint64(4) << 30);
}

TEST_F(DecodeBudgetTest, ALargeScanStillDecodes)
{
    // Uniform grey at a low quality keeps the file small, and the proxy scale the decode light.
    const QByteArray scan = budgetTestJpeg(QSize(6000, 9000), 0.1f);
    const ImageResult<QImage> image = JpegCodec::decode(scan, 1);
    ASSERT_TRUE(image.ok()) << image.errorMessage().toStdString();
    EXPECT_EQ(image->size(), QSize(750, 1125));
}

TEST_F(DecodeBudgetTest, TheMegapixelSettingMovesTheLimit)
{
    EXPECT_EQ(SystemPreferences::getDecodeMegapixelLimit(), 250);
    const QSize overOne(1000, 1001);
    const QByteArray jpeg = budgetTestJpeg(overOne, 0.5f);
    const QByteArray tiff = budgetTestTiff(overOne);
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
        SystemPreferences::setDecodeMegapixelLimit(c.megapixels);
        EXPECT_EQ(SystemPreferences::getDecodeMegapixelLimit(), c.stored);
        for (const auto &decoder : kBudgetDecoders) {
            SCOPED_TRACE(decoder.name);
            const ImageResult<QImage> image = decoder.decode(decoder.jpeg ? jpeg : tiff);
            EXPECT_EQ(image.ok(), c.decodes) << image.errorMessage().toStdString();
            if (!image.ok()) {
                EXPECT_EQ(image.failure().kind(), ImageFailure::Kind::TooBig);
            }
        }
    }
    SystemPreferences::setDecodeMegapixelLimit(1);
    EXPECT_TRUE(DecodeBudget::fromPreferences().allows(QSize(1000, 1000)));
    EXPECT_FALSE(DecodeBudget::fromPreferences().allows(overOne));
}

TEST_F(DecodeBudgetTest, StartUpTakesTheMemoryLimitFromTheLauncherFile)
{
    const int readersOwnLimit = QImageReader::allocationLimit();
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
        QFile::remove(installation.laxFile());
        if (c.runtimeOptions)
            installation.writeLaxFile(QByteArray("lax.runtime.options.additional=") + c.runtimeOptions + '\n');

        DecodeBudget::useLauncherMemoryLimit();

        EXPECT_EQ(DecodeBudget::programMemoryLimit(), c.megabytes);
        EXPECT_EQ(QImageReader::allocationLimit(), c.megabytes.value_or(readersOwnLimit));
        const DecodeBudget budget = DecodeBudget::fromPreferences();
        EXPECT_EQ(budget.maxMemoryBytes(), c.megabytes ? qint64(*c.megabytes) << 20 : qint64(4000000000));
        // The megapixel limit stays as it was.
        EXPECT_EQ(budget.maxPixels(), qint64(250000000));
        EXPECT_EQ(budget.allows(QSize(6000, 4000)), c.takesLargePicture);
        EXPECT_TRUE(budget.allows(QSize(4000, 3000)));
    }
}

TEST_F(DecodeBudgetTest, AtTheSmallestMemoryLimitAPictureOver64MegabytesIsTooBig)
{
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
