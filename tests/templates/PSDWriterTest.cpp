/*
 * Writes pages of the canvas as PSD files and checks them by reading the bytes back with
 * PsdWalker, with outside programs and with PhotoshopReader. Most tests build a page through
 * page() and addLayer(), call write() and look at the walker's records. Record 0 is the white
 * background the writer adds, and the page's own layers follow from the bottom up, a layer with a
 * user mask having a colour layer under it. The designer holds a plain pointer to the page, so it
 * must be detached before the page goes away.
 */
#include "templates/PSDWriter.h"

#include "canvas/DigitalCanvas.h"
#include "canvas/FrameLayer.h"
#include "canvas/ImageArea.h"
#include "canvas/ImageFrame.h"
#include "canvas/ImageShadow.h"
#include "canvas/Layer.h"
#include "canvas/TextImage.h"
#include "canvas/TextLayer.h"
#include "image/DecodeBudget.h"
#include "image/ImageUtils.h"
#include "templates/PhotoshopReader.h"
#include "templates/PsdEffectsDescriptor.h"
#include "templates/PsdOutput.h"

#include "support/CanvasFixture.h"
#include "support/EventWait.h"
#include "support/OutsideTool.h"
#include "support/PsdWalker.h"
#include "support/QtThreadWarnings.h"
#include "support/ScriptedUser.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QPainter>

#include <gtest/gtest.h>

namespace orvella {
namespace {

using test::PsdWalker;

class PSDWriterTest : public test::CanvasFixture
{
protected:
    // The order matters: the designer lets go of the page first, then the page is flushed and
    // destroyed, and the base fixture takes down what the page was built on last. A test that made
    // no page leaves m_page null.
    void TearDown() override
    {
        m_designer->setDigitalCanvas(nullptr);
        if (m_page)
            m_page->flush();
        m_page.reset();
        CanvasFixture::TearDown();
    }

    // A page of the inches whose pixels are the document's at 250 pixels an inch.
    DigitalCanvas &page(double widthInches, double heightInches)
    {
        // The assignment destroys an earlier page while the designer may still point to it, so a
        // test that makes several pages detaches and flushes the old one first. 2.0 x 1.6 inches
        // gives 500 x 400 pixels, the size most tests use.
        m_page = canvas(widthInches, heightInches, QSize(int(widthInches * 250), int(heightInches * 250)));
        m_designer->setDigitalCanvas(m_page.get());
        return *m_page;
    }

    // The location is in fractions of the page: a width of 0.006 on 500 pixels is 3 pixels, and a
    // height of 0.0125 on 400 is 5. The page owns the layer and the returned pointer is borrowed.
    // New layers go on top, so the order of calls is the order of the records.
    Layer *addLayer(const QRectF &location, const QColor &colour)
    {
        return m_page->addLayer(std::make_unique<Layer>(m_page.get(), m_page->getNextLayerSequenceNum(), location,
                                                        m_project.get(), colour, 1.0f, false),
                                false, false);
    }

    // A green original of 400 x 200 pixels in the project, placed in no layer yet.
    std::shared_ptr<ImageData> greenPicture()
    {
        const QString original = pathInHome(QStringLiteral("placed.jpg"));
        QImage green(400, 200, QImage::Format_RGB32);
        green.fill(Qt::green);
        // EXPECT rather than ASSERT here and in the other helpers that return a value, since a
        // fatal assertion can be used only in a function returning void.
        EXPECT_TRUE(ImageUtils::saveJPEG(green, original, 0.95f).ok());
        auto placed = std::make_shared<ImageData>(m_folder, QStringLiteral("placed.jpg"), original, 1700000000000,
                                                  m_project.get());
        placed->setImageID(QStringLiteral("placed"));
        placed->setHighResSize(green.size());
        m_project->addImage(placed, false);
        return placed;
    }

    // Runs the writer on the calling thread, so the file is complete on return. The path is the
    // same for each call in a test; walk the file before writing again if both results are needed.
    QString write()
    {
        const QString file = pathInHome(QStringLiteral("out.psd"));
        PSDWriter writer(file, m_designer.get());
        const IoStatus written = writer.process();
        EXPECT_TRUE(written.ok()) << written.errorMessage().toStdString();
        return file;
    }

    static PsdWalker walk(const QString &file)
    {
        QFile in(file);
        EXPECT_TRUE(in.open(QIODevice::ReadOnly));
        const std::optional<PsdWalker> walked = PsdWalker::read(in.readAll());
        EXPECT_TRUE(walked.has_value());
        // A file that cannot be walked gives an empty walker after the failed expectation, as
        // reading an empty optional would be undefined. Tests therefore assert layerCount before
        // they index the records.
        return walked.value_or(PsdWalker());
    }

    // Gives an empty array both for a missing block and for a block without data; hasBlock() tells
    // the two apart.
    static QByteArray block(const PsdWalker::Record &record, const QString &key)
    {
        for (const auto &[name, data] : record.blocks) {
            if (name == key)
                return data;
        }
        return QByteArray();
    }

    static bool hasBlock(const PsdWalker::Record &record, const QString &key)
    {
        for (const auto &entry : record.blocks) {
            if (entry.first == key)
                return true;
        }
        return false;
    }

    // A 2 x 1.6 inch page of every kind of layer the writer makes, most of odd pixel counts: a
    // 3 x 5 block, an ellipse, a shadowed block, a turned block, a turned picture of an original
    // and a block cut by a user mask (with its colour layer).
    void variedPage()
    {
        page(2.0, 1.6);
        addLayer(QRectF(0.0, 0.0, 0.006, 0.0125), QColor(255, 0, 0));
        // 201 x 201 pixels: 0.402 x 500 and 0.5025 x 400. An odd product needs both sides odd,
        // which is why these fractions look uneven.
        Layer *oval = addLayer(QRectF(0.2, 0.2, 0.402, 0.5025), QColor(0, 255, 0));
        oval->setImageAreaShape(QStringLiteral("ellipse"));
        Layer *shadowed = addLayer(QRectF(0.5, 0.2, 0.302, 0.3025), QColor(255, 0, 0));
        shadowed->setShadow(std::make_unique<ImageShadow>(shadowed));
        addLayer(QRectF(0.3, 0.3, 0.4, 0.25), QColor(0, 0, 255))->setLayerRotation(30.0f);
        Layer *picture = addLayer(QRectF(0.05, 0.55, 0.402, 0.25), QColor(0, 0, 255));
        picture->getFirstImageArea()->setImageData(greenPicture());
        picture->setLayerRotation(-20.0f);
        const QString mask = pathInHome(QStringLiteral("user-mask.jpg"));
        QImage half(40, 30, QImage::Format_RGB32);
        half.fill(Qt::black);
        // The temporary painter ends with the statement, so the image is no longer being painted
        // on when it is saved.
        QPainter(&half).fillRect(0, 0, 20, 30, Qt::white);
        // A failure here leaves only this helper, and the calling test runs on with a page that
        // lacks the masked layer.
        ASSERT_TRUE(ImageUtils::saveJPEG(half, mask, 1.0f).ok());
        Layer *masked = addLayer(QRectF(0.6, 0.6, 0.302, 0.3025), QColor(200, 100, 0));
        masked->getFirstImageArea()->setUserMask(mask, false);
    }

    std::unique_ptr<DigitalCanvas> m_page;
};

TEST_F(PSDWriterTest, WriterGivesTheDocumentItsSizeResolutionAndLayers)
{
    page(10.0, 8.0);
    const QString mask = pathInHome(QStringLiteral("user-mask.jpg"));
    QImage grey(40, 30, QImage::Format_RGB32);
    grey.fill(Qt::white);
    ASSERT_TRUE(ImageUtils::saveJPEG(grey, mask, 1.0f).ok());
    Layer *masked = addLayer(QRectF(0.1, 0.1, 0.4, 0.5), QColor(0, 0, 255));
    masked->getFirstImageArea()->setUserMask(mask, false);
    // Wholly transparent, yet it still has to get a record of its own: 625 x 1000 pixels at (1250,
    // 500), the last geometry below.
    addLayer(QRectF(0.5, 0.25, 0.25, 0.5), QColor(255, 0, 0, 0));
    const QString file = write();

    const PsdWalker walked = walk(file);
    EXPECT_EQ(walked.columns, 2500);
    EXPECT_EQ(walked.rows, 2000);
    EXPECT_EQ(walked.resolution, 250);
    // From the bottom: white background, the page's background, the colour layer, the masked layer
    // and the transparent layer.
    ASSERT_EQ(walked.layerCount, 5) << "the page's layers, the white background and one colour layer";
    EXPECT_EQ(walked.records[2].rect, QRect(250, 200, 1000, 1000)) << "the colour layer under the masked layer";
    EXPECT_EQ(walked.records[3].maskRect, QRect(250, 200, 1000, 1000));
    for (const PsdWalker::Record &record : walked.records)
        EXPECT_TRUE(record.name.isEmpty());

    // Index 0 is the merged image, which ImageMagick lists ahead of the layers. That is why five
    // records give six geometries further down.
    const test::OutsideToolRun identify = test::runOutsideTool(QStringLiteral("identify"), {"-verbose", file + "[0]"});
    ASSERT_EQ(identify.exitCode, 0) << identify.output.toStdString();
    EXPECT_TRUE(identify.output.contains(QStringLiteral("Geometry: 2500x2000+0+0")));
    EXPECT_TRUE(identify.output.contains(QStringLiteral("Resolution: 250x250")));
    EXPECT_TRUE(identify.output.contains(QStringLiteral("Units: PixelsPerInch")));
    const test::OutsideToolRun layers = test::runOutsideTool(QStringLiteral("identify"), {"-format", "%g\n", file});
    EXPECT_EQ(layers.output.split(QLatin1Char('\n'), Qt::SkipEmptyParts),
              QStringList({"2500x2000+0+0", "2500x2000+0+0", "2500x2000+0+0", "1000x1000+250+200",
                           "1000x1000+250+200", "625x1000+1250+500"}));
    const test::OutsideToolRun exif
        = test::runOutsideTool(QStringLiteral("exiftool"), {"-s3", "-XResolution", "-YResolution", file});
    EXPECT_EQ(exif.output.split(QLatin1Char('\n'), Qt::SkipEmptyParts), QStringList({"250", "250"}));
    // The merged image is the page as it renders, plane by plane.
    const QImage render = m_page->generateImage();
    ASSERT_EQ(render.size(), QSize(2500, 2000));
    ASSERT_EQ(walked.merged.size(), 3 * 2500 * 2000);
    // Differences are counted and checked once, as an expectation for each of the 15 million
    // samples could flood the output.
    qsizetype differing = 0;
    for (int y = 0; y < 2000; ++y) {
        for (int x = 0; x < 2500; ++x) {
            const QRgb pixel = render.pixel(x, y);
            const qsizetype at = qsizetype(y) * 2500 + x;
            for (int plane = 0; plane < 3; ++plane) {
                // The file stores whole planes one after another, so red of pixel 7 is at 7, green
                // at 5000007 and blue at 10000007. The shift of 16, 8 or 0 picks the same colour
                // out of the QRgb.
                if (quint8(walked.merged.at(plane * 2500 * 2000 + at)) != ((pixel >> (16 - 8 * plane)) & 0xff))
                    ++differing;
            }
        }
    }
    EXPECT_EQ(differing, 0);
}

TEST_F(PSDWriterTest, Records)
{
    page(2.0, 1.6);
    // Takes away the background that the fixture's canvas comes with, so the records below hold
    // the writer's own background and the three added layers.
    m_page->removeLayer(m_page->getLayers().front().get());
    {
        const PsdWalker walked = walk(write());
        ASSERT_EQ(walked.layerCount, 1) << "a canvas without layers gives the background";
        EXPECT_TRUE(walked.globalMaskInfo);
    }
    addLayer(QRectF(0.0, 0.0, 0.006, 0.0125), QColor(255, 0, 0)); // 3 x 5 pixels
    Layer *oval = addLayer(QRectF(0.2, 0.2, 0.4, 0.5), QColor(0, 255, 0));
    oval->setImageAreaShape(QStringLiteral("ellipse"));
    auto text = std::make_unique<TextLayer>(m_page.get(), m_page->getNextLayerSequenceNum(),
                                            QRectF(0.1, 0.6, 0.3, 0.1), m_project.get(), Qt::white, false);
    text->getTextImage().setText(QStringLiteral("Text"));
    m_page->addLayer(std::move(text), false, false);

    const PsdWalker walked = walk(write());
    ASSERT_EQ(walked.layerCount, 4);
    for (const PsdWalker::Record &record : walked.records) {
        ASSERT_EQ(record.channels.size(), 5u);
        // The second index into channels and channelData is a position, not the channel's number:
        // 0 is transparency, 1 to 3 are red, green and blue, and 4 is the layer mask.
        EXPECT_EQ(record.channels[0].first, -1);
        EXPECT_EQ(record.channels[1].first, 0);
        EXPECT_EQ(record.channels[2].first, 1);
        EXPECT_EQ(record.channels[3].first, 2);
        EXPECT_EQ(record.channels[4].first, -2);
        EXPECT_EQ(record.maskLength, 20);
        EXPECT_EQ(record.blendingLength, 40);
        EXPECT_EQ(record.flags, 0x28);
    }
    const PsdWalker::Record &odd = walked.records[1];
    EXPECT_EQ(odd.rect, QRect(0, 0, 3, 5));
    // 3 x 5 pixels at one byte each, after the two bytes that name the compression. A padded
    // channel would be 18 long.
    EXPECT_EQ(odd.channels[1].second, 2 + 15) << "no padding after an odd pixel count";
    EXPECT_EQ(odd.channelData[1].left(15), QByteArray(15, char(255))) << "a picture area without a picture is its colour";
    EXPECT_EQ(odd.channelData[2].left(15), QByteArray(15, char(0)));
    EXPECT_TRUE(hasBlock(odd, QStringLiteral("infx")));
    EXPECT_TRUE(hasBlock(odd, QStringLiteral("tsly")));
    EXPECT_TRUE(hasBlock(odd, QStringLiteral("iOpa")));

    const PsdWalker::Record &ellipse = walked.records[2];
    const QByteArray &mask = ellipse.channelData[4];
    const int w = ellipse.maskRect.width();
    const int h = ellipse.maskRect.height();
    EXPECT_EQ(uchar(mask[0]), 0) << "outside the ellipse";
    // Row h / 2, column w / 2: in a mask of 200 x 200 that is byte 100 x 200 + 100 = 20100, the
    // centre of the ellipse.
    EXPECT_EQ(uchar(mask[qsizetype(h / 2) * w + w / 2]), 255);

    const PsdWalker::Record &textRecord = walked.records[3];
    for (const char *key : {"infx", "tsly", "iOpa"})
        EXPECT_FALSE(hasBlock(textRecord, QString::fromLatin1(key))) << key;
}

// The file as a user hands it on: GIMP, psd-tools and ImageMagick each read every layer, with its
// pixels, and the resolution. A reader takes a channel's length from its rectangle, so a byte after
// an odd channel puts every later one out of step.
TEST_F(PSDWriterTest, AFileOfOddSizedLayersOpensWithEveryLayerInGimpPsdToolsAndImageMagick)
{
    variedPage();
    const QString file = write();
    const PsdWalker walked = walk(file);
    ASSERT_EQ(walked.layerCount, 9) << "two backgrounds, six layers and a colour layer";
    int odd = 0;
    for (const PsdWalker::Record &record : walked.records)
        odd += (qint64(record.rect.width()) * record.rect.height()) % 2;
    // Guards the test itself: if the page were changed to even sizes, the readers would agree
    // without the odd case having been tried.
    ASSERT_GE(odd, 3);

    struct Reader
    {
        const char *name;
        test::PsdReading reading;
    };
    // GIMP gets a home inside the test's own folder, which has to exist before it is started.
    const QString gimpHome = pathInHome(QStringLiteral("gimp-home"));
    ASSERT_TRUE(QDir().mkpath(gimpHome));
    const Reader readers[] = {{"GIMP", test::gimpReadsPsd(file, gimpHome)},
                              {"psd-tools", test::psdToolsReadsPsd(file)},
                              {"identify", test::identifyReadsPsd(file)}};
    for (const Reader &reader : readers) {
        SCOPED_TRACE(reader.name);
        EXPECT_EQ(reader.reading.layers, walked.layerCount) << reader.reading.output.toStdString();
        EXPECT_EQ(reader.reading.resolution, 250) << reader.reading.output.toStdString();
    }
}

// Every byte of the file of a page of every kind of layer, merged image and all: the writer's
// blocks, threads and reuse of the page's pictures change nothing in what it writes.
TEST_F(PSDWriterTest, TheFileOfAPageOfEveryKindOfLayerKeepsItsBytes)
{
    variedPage();
    QFile written(write());
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QByteArray bytes = written.readAll();
    // The size is checked beside the digest, so a failure tells bytes added or lost from bytes
    // merely changed. The page's mask and picture pass through JPEG and the turned layers through
    // the rasteriser, so a change in either can alter the digest too.
    EXPECT_EQ(bytes.size(), 3471828);
    EXPECT_EQ(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex(),
              QByteArray("ef3b1631d8e36a01d3ddf44775b513d5071975ee88de4b2e966692d4d5332f48"));
}

TEST_F(PSDWriterTest, TurnedLayerIsWrittenOverItsTurnedBoundsWithATurnedMask)
{
    page(2.0, 1.6);
    Layer *turned = addLayer(QRectF(0.3, 0.3, 0.4, 0.25), QColor(0, 0, 255)); // 200 x 100 at (150, 120)
    turned->setLayerRotation(30.0f);
    const PsdWalker walked = walk(write());
    ASSERT_EQ(walked.layerCount, 3);
    const PsdWalker::Record &record = walked.records[2];
    // Turned by 30 degrees, 200 x 100 spans 200 cos 30 + 100 sin 30, about 223.2, by 200 sin 30 +
    // 100 cos 30, about 186.6. The centre stays at (250, 170).
    EXPECT_EQ(record.rect, QRect(139, 77, 223, 187));
    EXPECT_EQ(record.maskRect, record.rect);
    const int w = record.rect.width();
    const qsizetype centre = qsizetype(record.rect.height() / 2) * w + w / 2;
    // Transparency and layer mask both have to cut the corners off, each at full strength in the
    // middle.
    for (const int channel : {0, 4}) {
        SCOPED_TRACE(channel);
        EXPECT_EQ(uchar(record.channelData[size_t(channel)][0]), 0) << "the corner lies outside the turned layer";
        EXPECT_EQ(uchar(record.channelData[size_t(channel)][centre]), 255);
    }
    EXPECT_EQ(uchar(record.channelData[3][centre]), 255) << "blue";
}

TEST_F(PSDWriterTest, TurnedPictureLayerCarriesItsPictureOverTheTurnedBounds)
{
    page(2.0, 1.6);
    Layer *turned = addLayer(QRectF(0.3, 0.3, 0.4, 0.25), QColor(0, 0, 255)); // 200 x 100 at (150, 120)
    // A green original of the layer's proportions.
    turned->getFirstImageArea()->setImageData(greenPicture());
    turned->setLayerRotation(30.0f);
    const QString file = write();
    const PsdWalker walked = walk(file);
    ASSERT_EQ(walked.layerCount, 3);
    const PsdWalker::Record &record = walked.records[2];
    EXPECT_EQ(record.maskRect, QRect(139, 77, 223, 187)) << "the layer's turned bounds";
    // The picture's rectangle and the mask's are separate in the record, so each channel is
    // indexed with the width of its own rectangle. The colour limits of 200 and 60 leave room for
    // JPEG loss and resampling.
    const int w = record.rect.width();
    const qsizetype centre = qsizetype(record.rect.height() / 2) * w + w / 2;
    EXPECT_GT(uchar(record.channelData[2][centre]), 200) << "green";
    EXPECT_LT(uchar(record.channelData[1][centre]), 60);
    EXPECT_LT(uchar(record.channelData[3][centre]), 60) << "the picture, not the area's colour";
    const int mw = record.maskRect.width();
    const QByteArray &mask = record.channelData[4];
    EXPECT_EQ(uchar(mask[0]), 0) << "the mask's corner lies outside the turned layer";
    EXPECT_EQ(uchar(mask[qsizetype(record.maskRect.height() / 2) * mw + mw / 2]), 255);

    // ImageMagick reads the layer beyond the merged image at the place the walker does.
    const test::OutsideToolRun layers = test::runOutsideTool(QStringLiteral("identify"), {"-format", "%g\n", file});
    const QStringList geometries = layers.output.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(geometries.size(), 4) << layers.output.toStdString();
    // Geometry 0 is the merged image, so record 2 is geometry 3.
    EXPECT_EQ(geometries[3], QStringLiteral("%1x%2+%3+%4")
                                 .arg(record.rect.width())
                                 .arg(record.rect.height())
                                 .arg(record.rect.x())
                                 .arg(record.rect.y()));
}

TEST_F(PSDWriterTest, AUserMaskTurnsWithItsLayerAndByItsOwnRotation)
{
    // A mask white on its left half and black on its right.
    const QString maskFile = pathInHome(QStringLiteral("half-mask.jpg"));
    QImage half(40, 40, QImage::Format_RGB32);
    half.fill(Qt::black);
    {
        QPainter painter(&half);
        painter.fillRect(0, 0, 20, 40, Qt::white);
    }
    ASSERT_TRUE(ImageUtils::saveJPEG(half, maskFile, 1.0f).ok());
    // The side of the 200 x 200 layer that its turned mask leaves white: left, top, right, bottom.
    enum Side { Left, Top, Right, Bottom };
    struct Case
    {
        const char *name;
        float layerRotation;
        float maskRotation;
        Side white;
    };
    const Case cases[] = {{"unturned", 0.0f, 0.0f, Left},
                          {"the layer turned a quarter right", 90.0f, 0.0f, Top},
                          {"the layer turned a quarter left", -90.0f, 0.0f, Bottom},
                          {"the mask turned half round", 0.0f, 180.0f, Right},
                          {"both turned", 90.0f, 180.0f, Bottom}};
    // Points a quarter of the way in from each side, in the mask's and in the page's pixels.
    const QPoint inMask[] = {{40, 100}, {100, 40}, {160, 100}, {100, 160}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        page(2.0, 1.6);
        Layer *masked = addLayer(QRectF(0.2, 0.25, 0.4, 0.5), QColor(0, 0, 255)); // 200 x 200 at (100, 100)
        masked->getFirstImageArea()->setUserMask(maskFile, false);
        masked->getFirstImageArea()->setUserMaskRotation(c.maskRotation);
        masked->setLayerRotation(c.layerRotation);
        // The angle has to come back as it was set, with -90 not turned into 270, before the mask
        // is judged by it.
        ASSERT_EQ(masked->getLayerRotation(), c.layerRotation);
        const PsdWalker walked = walk(write());
        ASSERT_EQ(walked.layerCount, 4) << "two backgrounds, the colour layer and the masked layer";
        EXPECT_EQ(walked.records[2].rect, QRect(100, 100, 200, 200)) << "the colour layer keeps the bounds";
        const PsdWalker::Record &record = walked.records[3];
        // A square turned by quarters keeps its bounds, so one rectangle and one row length of 200
        // hold for each case.
        ASSERT_EQ(record.maskRect, QRect(100, 100, 200, 200));
        const QByteArray &mask = record.channelData[4];
        for (int side = Left; side <= Bottom; ++side) {
            const QPoint at = inMask[side];
            const uchar value = uchar(mask[qsizetype(at.y()) * 200 + at.x()]);
            // Only the white side and the one opposite are checked. The other two points lie on
            // the edge between white and black: with Left white, the Top point (100, 40) is right
            // on the boundary.
            if (side == c.white) {
                EXPECT_GT(value, 200) << side;
            } else if ((side + 2) % 4 == c.white) {
                EXPECT_LT(value, 55) << side;
            }
        }
        // page() replaces m_page in the next pass, so the designer must let go of this page and
        // the page be flushed before that.
        m_designer->setDigitalCanvas(nullptr);
        m_page->flush();
    }
}

TEST_F(PSDWriterTest, ShadowLightAngles)
{
    struct Case
    {
        QPoint offset;
        double angle;
    };
    // The light stands opposite the shadow, with y growing downwards: a shadow to the lower right,
    // (10, 10), has its light at the upper left, 135 degrees, and a shadow straight below has it
    // at 90. No offset gives 0.
    const Case cases[] = {{{10, 10}, 135}, {{10, -10}, -135}, {{-10, 10}, 45}, {{10, 0}, 180}, {{0, 10}, 90}, {{0, 0}, 0}};
    for (const Case &c : cases)
        EXPECT_DOUBLE_EQ(PsdEffectsDescriptor::lightAngle(c.offset.x(), c.offset.y()), c.angle) << c.offset.x() << "," << c.offset.y();
}

TEST_F(PSDWriterTest, Effects)
{
    struct Case
    {
        const char *name;
        PsdEffectsDescriptor::Effects effects;
        qint64 length;
        int count;
    };
    PsdEffectsDescriptor::Effects shadow;
    shadow.shadowColor = QColor(10, 20, 30);
    shadow.shadowX = 3;
    shadow.shadowY = 4;
    shadow.shadowOpacity = 80;
    shadow.shadowLength = 7;
    PsdEffectsDescriptor::Effects fill;
    fill.fill = QColor(255, 0, 0);
    fill.hasCropSet = true;
    PsdEffectsDescriptor::Effects all = shadow;
    all.fill = QColor(0, 0, 255);
    all.strokeSize = 3;
    all.strokeColor = Qt::green;
    // A block has 71 bytes of its own plus 543 for a shadow, 181 for a fill and 261 for a stroke,
    // so all three make 1056. The count is two fixed entries plus one for each effect. Without an
    // effect nothing is written at all.
    const Case cases[] = {
        {"shadow only", shadow, 71 + 543, 3},
        {"fill of a picture", fill, 71 + 181, 3},
        {"all three", all, 71 + 543 + 181 + 261, 5},
        {"clear colour, no border, no shadow", PsdEffectsDescriptor::Effects(), 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PsdEffectsDescriptor::length(c.effects), c.length);
        const QString file = pathInHome(QStringLiteral("block.bin"));
        {
            PsdOutput out(file);
            ASSERT_TRUE(out.open());
            PsdEffectsDescriptor::write(out, c.effects);
            ASSERT_TRUE(out.close());
            // The 12 bytes are signature, key and length, four each, and length() leaves them out.
            // The key is therefore read at 4 and the descriptor from 12 on.
            EXPECT_EQ(out.written(), c.length == 0 ? 0 : 12 + c.length);
        }
        // No block was written, so there is nothing to walk.
        if (c.length == 0)
            continue;
        QFile in(file);
        ASSERT_TRUE(in.open(QIODevice::ReadOnly));
        const QByteArray bytes = in.readAll();
        EXPECT_EQ(bytes.mid(4, 4), QByteArray("lfx2"));
        const PsdWalker::Effects walked = PsdWalker::walkEffects(bytes.mid(12));
        EXPECT_TRUE(walked.exact) << "the length equals the bytes";
        EXPECT_EQ(walked.count, c.count);
        if (c.effects.shadowColor) {
            // The offset (3, 4) is stored as a distance: the root of 9 + 16 is 5.
            EXPECT_DOUBLE_EQ(walked.values.value("DrSh/Dstn").toDouble(), 5.0);
            EXPECT_DOUBLE_EQ(walked.values.value("DrSh/Opct").toDouble(), 80.0);
            EXPECT_DOUBLE_EQ(walked.values.value("DrSh/blur").toDouble(), 7.0);
            EXPECT_EQ(walked.values.value("DrSh/TrnS/Nm  ").toString(), QStringLiteral("Linear "));
        }
        // Of the rows above, only the fill of a picture sets hasCropSet, so the row with all three
        // effects does not come here.
        if (c.effects.fill && c.effects.hasCropSet && c.effects.opacity == 255) {
            EXPECT_DOUBLE_EQ(walked.values.value("SoFi/Opct").toDouble(), 0.0) << "opacity 255 with a colour";
        }
    }
}

TEST_F(PSDWriterTest, FrameAndTextLayersGetNoStroke)
{
    page(2.0, 1.6);
    auto frame = std::make_unique<FrameLayer>(m_page.get(), 1, QRectF(0.25, 0.25, 0.5, 0.5), m_project.get(), Qt::blue);
    frame->addImageArea(std::make_unique<ImageFrame>(QRectF(0, 0, 1, 1), QStringLiteral("rectangle"), frame.get(),
                                                     nullptr, nullptr, m_project.get(),
                                                     pathInHome(QStringLiteral("missing")), QSize(10, 10)));
    frame->getFirstImageArea()->setBorderSize(4.0f);
    m_page->addLayer(std::move(frame), false, false);
    auto text = std::make_unique<TextLayer>(m_page.get(), m_page->getNextLayerSequenceNum(),
                                            QRectF(0.1, 0.6, 0.3, 0.1), m_project.get(), Qt::white, false);
    text->getTextImage().setBorderSize(4.0f);
    m_page->addLayer(std::move(text), false, false);
    // The counterpart to the two layers above: the same border of 4 on an ordinary layer does give
    // a stroke, so their lack of one comes from their kind.
    Layer *bordered = addLayer(QRectF(0.1, 0.1, 0.2, 0.2), QColor(0, 0, 0, 0));
    bordered->getFirstImageArea()->setBorderSize(4.0f);

    const PsdWalker walked = walk(write());
    ASSERT_EQ(walked.layerCount, 5);
    // Records 0 and 1 are the backgrounds, 2 the frame, 3 the text and 4 the bordered layer.
    for (int i : {2, 3}) {
        const PsdWalker::Effects effects = PsdWalker::walkEffects(block(walked.records[size_t(i)], "lfx2"));
        EXPECT_FALSE(effects.values.contains(QStringLiteral("FrFX/Sz  "))) << i;
    }
    const PsdWalker::Effects stroke = PsdWalker::walkEffects(block(walked.records[4], "lfx2"));
    EXPECT_TRUE(stroke.exact);
    // 4 x 400 / 470 is about 3.4, stored as a whole 3.
    EXPECT_DOUBLE_EQ(stroke.values.value(QStringLiteral("FrFX/Sz  ")).toDouble(), 3.0) << "4 units of a 470-pixel page on 400 pixels";
}

TEST_F(PSDWriterTest, RoundTripGivesOnePlaceholderPerWrittenLayer)
{
    page(2.0, 1.6);
    addLayer(QRectF(0.1, 0.1, 0.4, 0.5), QColor(0, 0, 255));
    Layer *shadowed = addLayer(QRectF(0.5, 0.2, 0.3, 0.3), QColor(255, 0, 0));
    shadowed->setShadow(std::make_unique<ImageShadow>(shadowed));
    addLayer(QRectF(0.0, 0.0, 0.006, 0.0125), QColor(255, 0, 0)); // odd-sized channels
    const QString file = write();
    const PsdWalker walked = walk(file);

    // The target has the pixel size of the written page, so positions compare without scaling.
    std::unique_ptr<DigitalCanvas> target = canvas(2.0, 1.6, QSize(500, 400));
    m_designer->setDigitalCanvas(target.get());
    PhotoshopReader reader(file, m_designer.get(), DecodeBudget::forMegapixels(100));
    const ImageStatus read = reader.process();
    ASSERT_TRUE(read.ok()) << read.errorMessage().toStdString();
    const auto &layers = target->getLayers();
    // The target keeps its own background at index 0, so record i becomes layer i + 1. Five
    // records, two of them backgrounds, give six layers.
    ASSERT_EQ(layers.size(), 1 + walked.records.size());
    for (size_t i = 0; i < walked.records.size(); ++i) {
        const Layer *layer = layers[i + 1].get();
        // Placeholders carry the place of a layer and nothing of its look: each is the same grey,
        // and the shadow written for one layer does not come back. The place is the mask's
        // rectangle, not the picture's.
        EXPECT_EQ(layer->getColor(), QColor(192, 192, 192)) << i;
        EXPECT_FALSE(layer->hasShadow()) << i;
        EXPECT_EQ(layer->getLayerPosition(), walked.records[i].maskRect) << i;
    }
    // The designer goes back to m_page before target is destroyed at the end of the scope, and
    // TearDown then finds the state it expects.
    m_designer->setDigitalCanvas(m_page.get());
    target->flush();
}

TEST_F(PSDWriterTest, AFailureOnTheWritersThreadShowsErrorSavingPsdOnTheGuiThread)
{
    page(2.0, 1.6);
    // Made before the writer, so it is there when the thread starts and is destroyed after the
    // writer is.
    test::QtThreadWarnings warnings;
    PSDWriter writer(pathInHome(QStringLiteral("no such folder/out.psd")), m_designer.get());
    writer.start(QThread::LowestPriority);
    // Both conditions are needed: the end of the thread does not say that the message has been
    // shown on the GUI thread, nor the other way round. The folder in the path does not exist, so
    // opening the file fails.
    ASSERT_TRUE(test::waitUntil([&] {
        return writer.isFinished() && !test::ScriptedUser::current().shownTitled(PSDWriter::errorTitle()).empty();
    }));
    const std::vector<test::ScriptedUser::Shown> shown
        = test::ScriptedUser::current().shownTitled(PSDWriter::errorTitle());
    ASSERT_EQ(shown.size(), 1u);
    // Only the fixed beginning is compared, as the text of the error itself follows it.
    EXPECT_TRUE(shown[0].message.text.startsWith(QStringLiteral("<html>There was an error saving as PSD :<p><p>")));
    EXPECT_EQ(warnings.seen(), 0);
}

TEST_F(PSDWriterTest, DocumentAbove30000PixelsIsRefusedBeforeWriting)
{
    // 121 x 250 = 30250 pixels, just above the 30000 a side that a PSD may have; the height of
    // 2500 is well within it. Width alone has to be enough for the refusal.
    page(121.0, 10.0);
    const QString file = pathInHome(QStringLiteral("big.psd"));
    PSDWriter writer(file, m_designer.get());
    EXPECT_FALSE(writer.process().ok());
    // The size has to be checked before the output is opened, or an empty file would be left
    // behind.
    EXPECT_FALSE(QFile::exists(file));
}

} // namespace
} // namespace orvella
