/*
 * Checks the gallery wrap template at three levels: the wrap areas as fractions of the product,
 * the layers put on the canvas, and the folder that generate() leaves behind. A subclass hooks the
 * step that adds the layers and copies what the canvas holds at that moment, so a test runs
 * generate() first and reads the copies afterwards. Layer 0 is the background. The copied list
 * starts after it, with the eight wrap areas first and the text labels behind them.
 */
#include "base/settings/DataHome.h"
#include "canvas/DigitalCanvas.h"
#include "canvas/Layer.h"
#include "canvas/TextLayer.h"
#include "image/ImageSize.h"
#include "templates/GalleryWrapTemplateGenerator.h"

#include "support/CanvasFixture.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace orvella {
namespace {

// The generator, keeping what the canvas held once its layers were added.
class RecordingWrapGenerator : public GalleryWrapTemplateGenerator
{
public:
    using GalleryWrapTemplateGenerator::GalleryWrapTemplateGenerator;

    // The base step has to run first, as it adds the layers recorded here. Plain values are copied
    // because the canvas is merely passed in and need not outlive generate(). The list is appended
    // to and never cleared, so one generator serves one generate() call.
    void addProductLayers(DigitalCanvas &canvas) override
    {
        GalleryWrapTemplateGenerator::addProductLayers(canvas);
        pixels = QSize(canvas.getWidth(), canvas.getHeight());
        background = canvas.getLayers()[0]->getLocation();
        for (size_t i = 1; i < canvas.getLayers().size(); ++i) {
            const Layer &layer = *canvas.getLayers()[i];
            const auto *text = dynamic_cast<const TextLayer *>(&layer);
            layers.push_back({text != nullptr, layer.getBaseTag() == QLatin1String("ClientOnlyLayer"), layer.getLayerRotation(),
                              layer.getLayerPercentagePosition()});
        }
    }

    struct Added
    {
        bool text;
        bool clientOnly;
        float rotation;
        QRectF fractions;
    };
    QSize pixels;
    QRectF background;
    std::vector<Added> layers;
};

// The default tolerance takes up the rounding of sums such as 1 - 0.075 and is far below a pixel;
// tests that measure rendered text pass a wider one or compare by themselves.
void expectRect(const QRectF &actual, const QRectF &expected, double tolerance = 1e-12)
{
    EXPECT_NEAR(actual.x(), expected.x(), tolerance);
    EXPECT_NEAR(actual.y(), expected.y(), tolerance);
    EXPECT_NEAR(actual.width(), expected.width(), tolerance);
    EXPECT_NEAR(actual.height(), expected.height(), tolerance);
}

using GalleryWrapTemplateGeneratorTest = test::CanvasFixture;

TEST_F(GalleryWrapTemplateGeneratorTest, WrapAreasOfASixteenByTwentyProduct)
{
    // Depth over side: 1.5 / 16 = 0.09375 of the width, and 1.5 / 20 = 0.075 of the height.
    const double c = 0.09375;
    const double r = 0.075;
    // Areas are compared by index, so their order counts: top, bottom, left and right strips, then
    // the corners top left, top right, bottom left and bottom right. The strips run the full side,
    // so each corner lies over the ends of two strips.
    const struct
    {
        QRectF rect;
        float opacity;
    } expected[] = {{QRectF(0, 0, 1, r), 0.5f},          {QRectF(0, 1 - r, 1, r), 0.5f},
                    {QRectF(0, 0, c, 1), 0.5f},          {QRectF(1 - c, 0, c, 1), 0.5f},
                    {QRectF(0, 0, c, r), 0.9f},          {QRectF(1 - c, 0, c, r), 0.9f},
                    {QRectF(0, 1 - r, c, r), 0.9f},      {QRectF(1 - c, 1 - r, c, r), 0.9f}};
    const auto areas = GalleryWrapTemplateGenerator::getLayerDisplayInfo(16, 20, 1.5, 1.5);
    // The loop indexes expected by the returned size, so a ninth area would read past its end.
    ASSERT_EQ(areas.size(), 8u);
    for (size_t i = 0; i < areas.size(); ++i) {
        SCOPED_TRACE(i);
        expectRect(areas[i].rect, expected[i].rect);
        EXPECT_EQ(areas[i].opacity, expected[i].opacity);
    }
}

TEST_F(GalleryWrapTemplateGeneratorTest, GenerateSavesTheLayersIntoTheLibrary)
{
    struct Case
    {
        const char *name;
        double width;
        double height;
        QString text;
        QSize pixels;
        size_t labels;
    };
    // Both sizes come out at 72 pixels an inch: 16 x 72 = 1152 and 8.5 x 72 = 612. The ImageSize
    // stays 16 x 20 in both cases, so the second one shows that the pixels follow the width and
    // height passed beside it.
    const Case cases[] = {{"16 x 20 with labels", 16, 20, QStringLiteral("Wrap"), QSize(1152, 1440), 4},
                          {"8.5 x 11 without labels", 8.5, 11, QString(), QSize(612, 792), 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        RecordingWrapGenerator generator(QString::fromLatin1(c.name), nullptr, std::make_shared<ImageSize>(16, 20),
                                         c.width, c.height, 1.5, 1.5, c.text);
        const IoResult<QString> folder = generator.generate();
        ASSERT_TRUE(folder.ok()) << folder.errorMessage().toStdString();
        EXPECT_EQ(generator.pixels, c.pixels);
        expectRect(generator.background, QRectF(0, 0, 1, 1));
        ASSERT_EQ(generator.layers.size(), 8 + c.labels);
        for (size_t i = 0; i < generator.layers.size(); ++i) {
            EXPECT_EQ(generator.layers[i].text, i >= 8) << i;
            EXPECT_TRUE(generator.layers[i].clientOnly) << i;
        }
        if (c.labels == 4) {
            // In the order of the strips: top, bottom, left, right.
            const float rotations[] = {0, 180, 270, 90};
            const double cc = 1.5 / 16;
            const double r = 1.5 / 20;
            // Each label is centred on the middle of its strip.
            const QPointF centres[] = {{0.5, r / 2}, {0.5, 1 - r / 2}, {cc / 2, 0.5}, {1 - cc / 2, 0.5}};
            for (int i = 0; i < 4; ++i) {
                const auto &label = generator.layers[8 + i];
                EXPECT_EQ(label.rotation, rotations[i]) << i;
                EXPECT_NEAR(label.fractions.center().x(), centres[i].x(), 0.01) << i;
                EXPECT_NEAR(label.fractions.center().y(), centres[i].y(), 0.01) << i;
            }
        }
        QFile xml(QDir(folder.value()).filePath(QStringLiteral("template.xml")));
        ASSERT_TRUE(xml.open(QIODevice::ReadOnly));
        const QByteArray document = xml.readAll();
        // The opening bracket keeps closing tags out of the count. The background is not counted
        // either, which gives 12 with labels and 8 without.
        EXPECT_EQ(document.count("<ClientOnlyLayer"), qsizetype(8 + c.labels));
        EXPECT_TRUE(document.contains("<DefaultPrintSize"));
        EXPECT_TRUE(QFile::exists(QDir(folder.value()).filePath(QStringLiteral("thumb.jpg"))));
    }
}

TEST_F(GalleryWrapTemplateGeneratorTest, ALongTopLabelFillsItsStripBetweenTheCorners)
{
    // 16 x 20 with depths 1.5: the top strip right of the corner is (0.09375, 0, 0.90625, 0.075),
    // and a label too long for it is cut to the 0.8125 between the two corners.
    const double c = 0.09375;
    const double r = 0.075;
    const double length = 0.8125;
    const QString text = QStringLiteral("A gallery wrap label far too long to stand on a single side of the frame, "
                                         "however small its letters are made to fit the depth of the strip");
    // The three null strings blank the remaining labels, which leaves 8 areas and 1 label; "Wrap"
    // passed alone gave four labels above.
    RecordingWrapGenerator generator(QStringLiteral("Long"), nullptr, std::make_shared<ImageSize>(16, 20), 16, 20,
                                     1.5, 1.5, text, QString(), QString(), QString());
    ASSERT_TRUE(generator.generate().ok());
    ASSERT_EQ(generator.layers.size(), 9u);

    const QRectF top = generator.layers[8].fractions;
    EXPECT_NEAR(top.x(), c, 1e-9);
    // On a canvas 1152 pixels wide, 0.002 is about 2.3 pixels, room for the pixel steps of
    // rendered text.
    EXPECT_NEAR(top.width(), length, 0.002);
    EXPECT_NEAR(top.x() + top.width(), 1.0 - c, 0.002);
    EXPECT_GE(top.y(), 0.0);
    EXPECT_LE(top.y() + top.height(), r + 1e-9);
    EXPECT_NEAR(top.center().y(), r / 2, 0.002);
}

TEST_F(GalleryWrapTemplateGeneratorTest, ANonPositiveSizeIsRefusedAndWritesNothing)
{
    // One zero and one negative side, each in a different dimension, so both have to be checked by
    // the generator.
    for (const QSizeF size : {QSizeF(0, 20), QSizeF(16, -1)}) {
        GalleryWrapTemplateGenerator generator(QStringLiteral("Flat"), nullptr, nullptr, size.width(), size.height(),
                                               1.5, 1.5, QStringLiteral("Wrap"));
        EXPECT_FALSE(generator.generate().ok());
    }
    // QDir lists nothing for a folder that does not exist, so this holds whether or not the
    // library folder was ever made.
    EXPECT_TRUE(QDir(DataHome::getDigitalTemplateDir()).entryList(QDir::Dirs | QDir::NoDotAndDotDot).isEmpty());
}

} // namespace
} // namespace orvella
