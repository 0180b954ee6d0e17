/*
 * Feeds PSD files to PhotoshopReader and checks the layers, picture files and messages that come
 * out. PsdBuilder makes the bytes, and a test may damage them at a named offset before the fixture
 * writes them to disk and imports them onto a page of 500 x 400 pixels. Results are then read from
 * the page's layers and from the pictures in its Images folder, with the scale kept in m_scale.
 * The page lives for a whole test, so a test that imports several good files has to remove the
 * layers of one round before the next.
 */
#include "templates/PhotoshopReader.h"

#include "base/settings/ImagePreferences.h"
#include "canvas/DigitalCanvas.h"
#include "canvas/FrameLayer.h"
#include "canvas/ImageArea.h"
#include "canvas/ImageFrame.h"
#include "canvas/ImageShadow.h"
#include "canvas/Layer.h"
#include "image/DecodeBudget.h"
#include "image/ImageUtils.h"

#include "support/CanvasFixture.h"
#include "support/EventWait.h"
#include "support/OutsideTool.h"
#include "support/PsdBuilder.h"
#include "support/QtThreadWarnings.h"

#include <QDir>
#include <QFileInfo>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>

namespace orvella {
namespace {

using test::PsdBuilder;
using test::PsdDropShadow;
using test::PsdLayer;

QImage filled(const QSize &size, const QColor &colour)
{
    // The format carries alpha, so an opaque colour also gives the transparency plane its value of
    // 255.
    QImage picture(size, QImage::Format_ARGB32);
    picture.fill(colour);
    return picture;
}

// A plane of one row in PackBits with its compression field and row count.
QByteArray rlePlane(const QByteArray &row)
{
    // The two fields need four bytes before put16 can write into them. The row {-3, 0} becomes
    // compression 1, length 2, then the two bytes themselves. A second row would need its own
    // length ahead of the first row's data, so this works for planes of one row.
    QByteArray plane(4, char(0));
    PsdBuilder::put16(plane, 0, 1);
    PsdBuilder::put16(plane, 2, int(row.size()));
    return plane + row;
}

class PhotoshopReaderTest : public test::CanvasFixture
{
protected:
    void SetUp() override
    {
        CanvasFixture::SetUp();
        // The size of low resolution pictures is a preference. Pinning it to 750 is what lets the
        // Scale test expect 750 x 375 for a layer of 2000 x 1000.
        ImagePreferences::setLowResSize(750);
        m_page = canvas(10.0, 8.0, QSize(500, 400));
        ASSERT_NE(m_page, nullptr);
        m_designer->setDigitalCanvas(m_page.get());
    }

    void TearDown() override
    {
        // The designer was given a raw pointer to the page, so it has to let go before m_page
        // destroys the page.
        m_designer->setDigitalCanvas(nullptr);
        m_page->flush();
        m_page.reset();
        CanvasFixture::TearDown();
    }

    // A failed write is recorded with EXPECT because the ASSERT macros return without a value and
    // so cannot stand in a function that returns one.
    QString writePsd(PsdBuilder &builder, const QString &name = QStringLiteral("in.psd"))
    {
        const QString path = pathInHome(name);
        EXPECT_TRUE(builder.write(path));
        return path;
    }

    QString writeBytes(const QByteArray &bytes) { return writeFile(QStringLiteral("in.psd"), bytes); }

    // Runs one import and keeps the reader's scale, also when the import failed. The default
    // budget of 100 megapixels is far above the pictures used here, so a test that wants the limit
    // to bite passes a smaller one.
    ImageStatus read(const QString &path, const DecodeBudget &budget = DecodeBudget::forMegapixels(100))
    {
        PhotoshopReader reader(path, m_designer.get(), budget);
        const ImageStatus status = reader.process();
        m_scale = reader.getScale();
        return status;
    }

    // The layers the import added above the page's background.
    std::vector<Layer *> imported() const
    {
        // The page keeps ownership of these layers. The vector is a copy of the pointers, so it
        // can be walked while removeLayer shrinks the page's own list, but a pointer must not be
        // used once its layer is removed.
        std::vector<Layer *> layers;
        for (size_t i = 1; i < m_page->getLayers().size(); ++i)
            layers.push_back(m_page->getLayers()[i].get());
        return layers;
    }

    QString imagesFolder() const { return QDir::cleanPath(m_page->getCanvasDir() + QStringLiteral("/../Images")); }

    QStringList imageFiles() const { return QDir(imagesFolder()).entryList(QDir::Files, QDir::Name); }

    // Gives null for a layer that is not a FrameLayer, which is how a test tells a plain colour
    // block from a picture.
    static ImageFrame *frameOf(Layer *layer)
    {
        auto *frame = dynamic_cast<FrameLayer *>(layer);
        return frame ? frame->getFirstImageFrame() : nullptr;
    }

    // Locations are fractions of the page reached through divisions such as 500 / 3000, so they
    // are compared with a tolerance and not bit for bit.
    static void expectRect(const QRectF &actual, const QRectF &expected)
    {
        EXPECT_NEAR(actual.x(), expected.x(), 1e-9);
        EXPECT_NEAR(actual.y(), expected.y(), 1e-9);
        EXPECT_NEAR(actual.width(), expected.width(), 1e-9);
        EXPECT_NEAR(actual.height(), expected.height(), 1e-9);
    }

    std::unique_ptr<DigitalCanvas> m_page;
    double m_scale = 0.0;
};

TEST_F(PhotoshopReaderTest, ReaderErrors)
{
    PsdLayer rle{QRect(0, 0, 4, 2), filled(QSize(4, 2), Qt::red)};
    rle.rle = true;
    struct Case
    {
        const char *name;
        std::function<QByteArray()> file;
        QString message;
    };
    // Each case pairs a broken or unsupported file with its exact message. The header cases change
    // one property of a 4 x 4 file: the signature 8BPS becomes 8BPX, or the depth or colour mode
    // leaves 8-bit RGB. Four channels alone are no ground for refusal, since an RGB file with a
    // fourth channel for transparency is imported in a later test.
    const Case cases[] = {
        {"version 2", [] { return PsdBuilder(QSize(4, 4)).setVersion(2).bytes(); }, PhotoshopReader::formatError()},
        {"other signature",
         [] {
             QByteArray bytes = PsdBuilder(QSize(4, 4)).bytes();
             bytes[3] = 'X';
             return bytes;
         },
         PhotoshopReader::formatError()},
        {"16-bit RGB", [] { return PsdBuilder(QSize(4, 4)).setDepth(16).bytes(); }, PhotoshopReader::depthError()},
        {"8-bit CMYK",
         [] { return PsdBuilder(QSize(4, 4)).setColorMode(4).setChannels(4).bytes(); },
         PhotoshopReader::depthError()},
        {"grey", [] { return PsdBuilder(QSize(4, 4)).setColorMode(1).setChannels(1).bytes(); },
         PhotoshopReader::depthError()},
        {"repeat past the plane",
         [&] {
             PsdBuilder builder(QSize(4, 2));
             builder.addLayer(rle);
             QByteArray bytes = builder.bytes();
             // The transparency plane's last row, "-3 255", repeated eight times instead of four.
             const qsizetype lastRow = builder.offset(QStringLiteral("layer0.data")) + 2 + 4 + 2;
             // In PackBits a negative header n repeats the next byte 1 - n times, so -3 fills the
             // row of four pixels and -7 would write eight. The offset skips the compression field
             // (2), two row lengths (4) and the first row (2). As this is the last row, the
             // surplus would run past the end of the plane.
             bytes[lastRow] = char(-7);
             return bytes;
         },
         QStringLiteral("There was an error adding layer 0 to the composite: ") + PhotoshopReader::compressionError()},
        {"blend mode signature",
         [&] {
             PsdBuilder builder(QSize(4, 2));
             builder.addLayer(rle);
             QByteArray bytes = builder.bytes();
             // Ahead of the extra data length, a layer record holds four bytes of opacity,
             // clipping, flags and filler, and before them the blend mode key and its signature,
             // four bytes each. Twelve bytes back is therefore the first byte of the signature.
             bytes[builder.offset(QStringLiteral("layer0.extra")) - 12] = 'X';
             return bytes;
         },
         PhotoshopReader::formatError()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const ImageStatus status = read(writeBytes(c.file()));
        ASSERT_FALSE(status.ok());
        EXPECT_EQ(status.errorMessage(), c.message);
        // A refused file must leave no layer behind, which is also why these cases can share one
        // page without clearing it.
        EXPECT_TRUE(imported().empty());
    }
}

TEST_F(PhotoshopReaderTest, RleHeaderOfMinus128IsIgnored)
{
    PsdLayer layer{QRect(0, 0, 4, 1)};
    layer.transparency = false;
    // The header -128 does nothing and has no data byte, so the next byte is a header again: -3
    // repeats 200 four times. Read as a repeat it would ask for 129 copies of the byte after it
    // and lose the real run. The last pixel is checked because it is right only if the run was
    // read in full.
    const char red[] = {char(-128), char(-3), char(200)};
    const char zero[] = {char(-3), char(0)};
    layer.channelBytes = {rlePlane(QByteArray(red, 3)), rlePlane(QByteArray(zero, 2)), rlePlane(QByteArray(zero, 2))};
    PsdBuilder builder(QSize(4, 1));
    builder.addLayer(layer);
    ASSERT_TRUE(read(writePsd(builder)).ok());
    ASSERT_EQ(imported().size(), 1u);
    const QImage high = ImageUtils::getImage(frameOf(imported()[0])->getHighResFile()).value();
    EXPECT_NEAR(QColor(high.pixel(3, 0)).red(), 200, 8);
    EXPECT_LT(QColor(high.pixel(3, 0)).green(), 12);
}

TEST_F(PhotoshopReaderTest, FlattenedFilesGiveOneOpaquePictureLayerWithABlackMask)
{
    // A file without layers may still carry an empty layer info block, and both forms must fall
    // back to the merged image. The 50 x 40 picture is scaled by 10 and fills the page exactly.
    // Its mask is black because the mask stores 255 minus alpha.
    for (const bool zeroLayerInfo : {false, true}) {
        SCOPED_TRACE(zeroLayerInfo);
        PsdBuilder builder(QSize(50, 40));
        builder.setMergedImage(filled(QSize(50, 40), QColor(0, 0, 255)), false).setZeroLayerInfo(zeroLayerInfo);
        ASSERT_TRUE(read(writePsd(builder)).ok());
        ASSERT_EQ(imported().size(), 1u);
        Layer *layer = imported()[0];
        ImageFrame *frame = frameOf(layer);
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(layer->getOpacity(), 1.0f);
        EXPECT_EQ(frame->getHighResSize(), QSize(50, 40));
        expectRect(layer->getLocation(), QRectF(0, 0, 1.0, 1.0));
        const QImage mask = ImageUtils::getImage(frame->getImageMaskFile()).value();
        EXPECT_LT(qGray(mask.pixel(25, 20)), 4);
        const QImage high = ImageUtils::getImage(frame->getHighResFile()).value();
        EXPECT_GT(qBlue(high.pixel(25, 20)), 240);
        // Without this the second round would find two imported layers.
        m_page->removeLayer(layer);
    }
}

TEST_F(PhotoshopReaderTest, FourChannelRleMergedImageDecodesItsTransparencyFromTheLastQuarter)
{
    // Both halves have the same colour and differ in alpha alone, so a step from black to white in
    // the mask has to come from the fourth plane. Opaque pixels on the left give a mask near 0,
    // transparent ones on the right a mask near 255.
    QImage merged = filled(QSize(40, 20), QColor(0, 200, 0));
    for (int y = 0; y < 20; ++y)
        for (int x = 20; x < 40; ++x)
            merged.setPixel(x, y, qRgba(0, 200, 0, 0));
    PsdBuilder builder(QSize(40, 20));
    builder.setChannels(4).setMergedImage(merged, true);
    ASSERT_TRUE(read(writePsd(builder)).ok());
    ASSERT_EQ(imported().size(), 1u);
    const QImage mask = ImageUtils::getImage(frameOf(imported()[0])->getImageMaskFile()).value();
    EXPECT_LT(qGray(mask.pixel(5, 10)), 8);
    EXPECT_GT(qGray(mask.pixel(35, 10)), 247);
}

TEST_F(PhotoshopReaderTest, ReaderCases)
{
    // Four kinds of layer go into one file: one with a mask and no picture of its own, a group
    // marker with an empty rectangle, a picture with extra blocks to skip, and the same picture
    // with a drop shadow.
    PsdLayer masked{QRect(10, 10, 100, 80)};
    masked.maskRect = QRect(20, 30, 40, 20);
    masked.opacity = 128;
    PsdLayer group{QRect()};
    PsdLayer plain{QRect(50, 20, 100, 100), filled(QSize(100, 100), Qt::red)};
    plain.rle = true;
    PsdLayer blocks = plain;
    blocks.soco = true;
    blocks.lfx2 = true;
    PsdLayer shadowed = plain;
    shadowed.shadow = PsdDropShadow{135, 14, 6, 204, true};

    // A layer's mask data may take 20 or 36 bytes in a PSD file. Reading the wrong length would
    // put everything after it in the record out of step.
    for (const int maskBytes : {20, 36}) {
        SCOPED_TRACE(maskBytes);
        masked.maskBytes = maskBytes;
        PsdBuilder builder(QSize(200, 160));
        builder.addLayer(masked).addLayer(group).addLayer(blocks).addLayer(shadowed);
        const ImageStatus status = read(writePsd(builder));
        ASSERT_TRUE(status.ok()) << status.errorMessage().toStdString();
        // The scale follows the layers and not the document. The largest layer is 100 x 100,
        // giving the smaller of 500 / 100 and 400 / 100, which is 4, while the 200 x 160 document
        // would have given 2.5.
        EXPECT_DOUBLE_EQ(m_scale, 4.0);
        const std::vector<Layer *> layers = imported();
        ASSERT_EQ(layers.size(), 3u) << "the group marker adds nothing";

        Layer *placeholder = layers[0];
        EXPECT_EQ(frameOf(placeholder), nullptr);
        EXPECT_EQ(placeholder->getColor(), QColor(192, 192, 192));
        EXPECT_EQ(placeholder->getFirstImageArea()->getBorderSize(), 0.0f);
        EXPECT_NEAR(placeholder->getOpacity(), 128 / 255.0, 1e-6);
        // The placeholder takes the place of the mask rectangle (20, 30, 40, 20), not of the
        // layer's own (10, 10, 100, 80).
        expectRect(placeholder->getLocation(), QRectF(4.0 * 20 / 500, 4.0 * 30 / 400, 4.0 * 40 / 500, 4.0 * 20 / 400));

        ASSERT_NE(frameOf(layers[1]), nullptr);
        // The rectangle (50, 20, 100, 100) times 4 is (200, 80, 400, 400), which is then divided
        // by the page's 500 and 400.
        expectRect(layers[1]->getLocation(), QRectF(0.4, 0.2, 0.8, 1.0));
        EXPECT_FALSE(layers[1]->hasShadow()) << "SoCo and lfx2 are skipped";

        ASSERT_TRUE(layers[2]->hasShadow());
        ImageShadow *shadow = layers[2]->getShadow();
        EXPECT_EQ(shadow->getShadowOffsetX(), 10);
        EXPECT_EQ(shadow->getShadowOffsetY(), 10);
        EXPECT_EQ(shadow->getShadowRadius(), 6);
        // The file stores opacity as a byte, so 204 / 255 gives 0.8.
        EXPECT_NEAR(shadow->getShadowOpacity(), 0.8, 1e-6);

        EXPECT_EQ(imageFiles().size(), 6) << "three files for each picture layer, none for the placeholder";
        for (Layer *layer : layers)
            m_page->removeLayer(layer);
        // Clears the pictures of this round, so that the count of six holds for the next one too.
        QDir(imagesFolder()).removeRecursively();
    }
}

TEST_F(PhotoshopReaderTest, AReaderOnAWorkerAddsItsLayersOnTheGuiThread)
{
    PsdLayer first(QRect(0, 0, 40, 30), filled(QSize(40, 30), Qt::red));
    first.rle = true;
    PsdLayer second(QRect(10, 5, 20, 20));
    second.shadow = PsdDropShadow();
    PsdBuilder builder(QSize(40, 30));
    builder.addLayer(first).addLayer(second);
    const QString path = writePsd(builder);
    // Created before the worker starts, so that it is already watching when the reader first
    // touches the page.
    test::QtThreadWarnings warnings;
    std::atomic<bool> done = false;
    ImageStatus status;
    std::unique_ptr<QThread> worker(QThread::create([&] {
        PhotoshopReader reader(path, m_designer.get(), DecodeBudget::forMegapixels(100));
        status = reader.process();
        done = true;
    }));
    worker->start();
    // The wait on the flag has to come before QThread::wait, which blocks the calling thread, and
    // that is the GUI thread which must add the layers. The worker writes status before it sets
    // done, so the result is complete when it is read below.
    ASSERT_TRUE(test::waitUntil([&] { return done.load(); }));
    worker->wait();
    ASSERT_TRUE(status.ok()) << status.errorMessage().toStdString();
    ASSERT_EQ(imported().size(), 2u);
    EXPECT_TRUE(imported()[1]->hasShadow());
    EXPECT_EQ(warnings.seen(), 0);
}

TEST_F(PhotoshopReaderTest, ShadowOffsetsInvertTheLightAngle)
{
    // The shadow falls away from the light: x is -cos(angle) times the distance and y is
    // sin(angle) times it, both rounded. For 135 degrees and 14 this is 9.9 and 9.9, so (10, 10).
    EXPECT_EQ(PhotoshopReader::getShadowOffset(135, 14), QPoint(10, 10));
    EXPECT_EQ(PhotoshopReader::getShadowOffset(-135, 14), QPoint(10, -10));
    EXPECT_EQ(PhotoshopReader::getShadowOffset(45, 14), QPoint(-10, 10));
    EXPECT_EQ(PhotoshopReader::getShadowOffset(180, 10), QPoint(10, 0));
    EXPECT_EQ(PhotoshopReader::getShadowOffset(90, 10), QPoint(0, 10));
}

TEST_F(PhotoshopReaderTest, Scale)
{
    struct Case
    {
        QSize layer;
        double scale;
        QRectF location;
        QSize lowRes;
    };
    // The scale is the smaller of 500 / width and 400 / height, but at most 100. A layer of 2 x 2
    // would need 200 and gets 100, so it covers 200 x 200 pixels, or 0.4 by 0.5 of the page. The
    // low resolution picture has 750 on its longer side whatever the scale, and small layers are
    // enlarged to reach it.
    const Case cases[] = {
        {QSize(2000, 1000), 0.25, QRectF(0, 0, 1.0, 0.625), QSize(750, 375)},
        {QSize(10, 10), 40.0, QRectF(0, 0, 0.8, 1.0), QSize(750, 750)},
        {QSize(2, 2), 100.0, QRectF(0, 0, 0.4, 0.5), QSize(750, 750)},
        {QSize(3000, 2000), 500.0 / 3000, QRectF(0, 0, 1.0, 2000 / 6.0 / 400), QSize(750, 500)},
        {QSize(300, 200), 500.0 / 300, QRectF(0, 0, 1.0, 200 * 500.0 / 300 / 400), QSize(750, 500)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.layer.width());
        PsdLayer layer{QRect(QPoint(0, 0), c.layer), filled(c.layer, Qt::yellow)};
        layer.rle = true;
        PsdBuilder builder(c.layer);
        builder.addLayer(layer);
        ASSERT_TRUE(read(writePsd(builder)).ok());
        EXPECT_DOUBLE_EQ(m_scale, c.scale);
        ASSERT_EQ(imported().size(), 1u);
        expectRect(imported()[0]->getLocation(), c.location);
        const QImage low = ImageUtils::getImage(frameOf(imported()[0])->getLowResFile()).value();
        EXPECT_EQ(low.size(), c.lowRes);
        m_page->removeLayer(imported()[0]);
    }
}

TEST_F(PhotoshopReaderTest, PlaneBeyondTheBudgetIsTooBig)
{
    PsdLayer layer{QRect(0, 0, 2000, 1000), filled(QSize(2000, 1000), Qt::yellow)};
    layer.rle = true;
    PsdBuilder builder(QSize(2000, 1000));
    builder.addLayer(layer);
    // The layer has two million pixels against a budget of one million. The failure is told by its
    // kind, so that it stays distinct from a damaged file.
    const ImageStatus status = read(writePsd(builder), DecodeBudget::forMegapixels(1));
    ASSERT_FALSE(status.ok());
    EXPECT_EQ(status.failure().kind(), ImageFailure::Kind::TooBig);
    EXPECT_TRUE(imported().empty());
}

TEST_F(PhotoshopReaderTest, HostileFiles)
{
    PsdLayer layer{QRect(2, 3, 6, 5), filled(QSize(6, 5), Qt::red)};
    layer.rle = true;
    layer.shadow = PsdDropShadow();
    PsdBuilder builder(QSize(10, 10));
    builder.addLayer(layer);
    const QByteArray good = builder.bytes();
    const QString layerZero = QStringLiteral("There was an error adding layer 0 to the composite: ");

    // Past the layer section the reader reads nothing more of a layered file.
    for (qsizetype cut = 0; cut < builder.offset(QStringLiteral("merged")); ++cut) {
        const ImageStatus status = read(writeBytes(good.left(cut)));
        ASSERT_FALSE(status.ok()) << cut;
        EXPECT_TRUE(status.errorMessage() == PhotoshopReader::formatError()
                    || status.errorMessage() == layerZero + PhotoshopReader::formatError())
            << cut << " " << status.errorMessage().toStdString();
    }

    struct Case
    {
        const char *name;
        QString field;
        qint64 value;
        bool wide;
        QString message;
    };
    // Each case overwrites one field of an otherwise good file. The rectangle's far edges both lie
    // at 8, so -39997 makes a side of 40005 pixels. A negative layer count is legal and stands for
    // its absolute value, so -32768 has to be refused for its size, not its sign. A row length of
    // 13 is one more than six separate runs of one pixel would take.
    const Case cases[] = {
        {"huge layer count", QStringLiteral("layerCount"), 32767, false, PhotoshopReader::formatError()},
        {"negative layer count beyond the section", QStringLiteral("layerCount"), -32768, false,
         PhotoshopReader::formatError()},
        {"rectangle of 40,000", QStringLiteral("layer0.rect") , -39997, true, PhotoshopReader::formatError()},
        {"document of 40,000 rows", QStringLiteral("rows"), 40000, true, PhotoshopReader::formatError()},
        {"document of no columns", QStringLiteral("columns"), 0, true, PhotoshopReader::formatError()},
        {"huge channel count", QStringLiteral("layer0.channels"), 30000, false, PhotoshopReader::formatError()},
        {"row count over the buffer", QStringLiteral("layer0.rows"), 13, false, layerZero + PhotoshopReader::formatError()},
        {"negative row count", QStringLiteral("layer0.rows"), -1, false, layerZero + PhotoshopReader::formatError()},
        {"negative colour data length", QStringLiteral("colourData"), -1, true, PhotoshopReader::formatError()},
        {"negative resources length", QStringLiteral("resources"), -5, true, PhotoshopReader::formatError()},
        {"huge layer section", QStringLiteral("layerSection"), 0x7fffffff, true, PhotoshopReader::formatError()},
        {"negative layer info", QStringLiteral("layerInfo"), -2, true, PhotoshopReader::formatError()},
        {"negative extra data", QStringLiteral("layer0.extra"), -1, true, PhotoshopReader::formatError()},
        {"huge mask data", QStringLiteral("layer0.mask"), 1 << 30, true, PhotoshopReader::formatError()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray bytes = good;
        const qsizetype at = builder.offset(c.field);
        // A negative offset would make the write below land in front of the buffer.
        ASSERT_GE(at, 0);
        if (c.wide)
            PsdBuilder::put32(bytes, at, c.value);
        else
            PsdBuilder::put16(bytes, at, int(c.value));
        const ImageStatus status = read(writeBytes(bytes));
        ASSERT_FALSE(status.ok());
        EXPECT_EQ(status.errorMessage(), c.message);
        EXPECT_TRUE(imported().empty());
    }
}

TEST_F(PhotoshopReaderTest, LayeredFileByImageMagickGivesTwoPictureLayersInFileOrder)
{
    const QString path = pathInHome(QStringLiteral("magick.psd"));
    // ImageMagick writes its first picture as the merged image and the others as layers, so three
    // pictures give two layers.
    const test::OutsideToolRun made = test::runOutsideTool(
        QStringLiteral("convert"),
        {"-size", "100x80", "xc:skyblue", "(", "-size", "20x10", "xc:red", "-repage", "+10+20", ")", "(", "-size",
         "30x40", "xc:blue", "-repage", "+50+5", ")", "-depth", "8", "-compress", "RLE", path});
    ASSERT_EQ(made.exitCode, 0) << made.output.toStdString();
    const ImageStatus status = read(path);
    ASSERT_TRUE(status.ok()) << status.errorMessage().toStdString();
    // The widest layer is 30 and the tallest 40, so the scale is the smaller of 500 / 30 and 400 /
    // 40.
    EXPECT_DOUBLE_EQ(m_scale, 10.0);
    const std::vector<Layer *> layers = imported();
    ASSERT_EQ(layers.size(), 2u);
    expectRect(layers[0]->getLocation(), QRectF(100.0 / 500, 200.0 / 400, 200.0 / 500, 100.0 / 400));
    // The second layer starts at 50 x 10 = 500, the right edge of the page. It is still imported,
    // with its place unclipped.
    expectRect(layers[1]->getLocation(), QRectF(500.0 / 500, 50.0 / 400, 300.0 / 500, 400.0 / 400));

    const test::OutsideToolRun high = test::runOutsideTool(
        QStringLiteral("identify"), {"-format", "%wx%h %[fx:int(255*p{5,5}.r)]", frameOf(layers[0])->getHighResFile()});
    EXPECT_EQ(high.output.left(5), QStringLiteral("20x10"));
    // The size and a space take six characters, so the red value starts at index 6.
    EXPECT_GT(high.output.mid(6).toInt(), 240);
    const QImage low = ImageUtils::getImage(frameOf(layers[1])->getLowResFile()).value();
    // The height of 40 becomes 750, and the width 562.5 rounds up to 563.
    EXPECT_EQ(low.size(), QSize(563, 750));
    const QImage mask = ImageUtils::getImage(frameOf(layers[1])->getImageMaskFile()).value();
    EXPECT_TRUE(mask.isGrayscale());
    EXPECT_LT(qGray(mask.pixel(15, 20)), 4) << "255 - an opaque alpha";
}

} // namespace
} // namespace orvella
