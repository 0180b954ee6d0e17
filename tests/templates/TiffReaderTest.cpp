/*
 * Runs a flat picture through TiffReader onto a 500 x 400 page, then checks the new layer and the
 * files behind it. The reader's steps build on each other: setLayerScaleSize settles the scale,
 * processPSDImageLayer hands back a string, and addFrameLayer takes that string and puts the layer
 * on the page. The print file is checked twice, by the outside tiffinfo tool and by reading its
 * pixels back.
 */
#include "templates/TiffReader.h"

#include "base/settings/ImagePreferences.h"
#include "canvas/DigitalCanvas.h"
#include "canvas/FrameLayer.h"
#include "canvas/ImageFrame.h"
#include "canvas/Layer.h"
#include "image/ImageUtils.h"

#include "support/CanvasFixture.h"
#include "support/OutsideTool.h"

#include <QFileInfo>

#include <gtest/gtest.h>

namespace orvella {
namespace {

class TiffReaderTest : public test::CanvasFixture
{
protected:
    void SetUp() override
    {
        CanvasFixture::SetUp();
        ImagePreferences::setLowResSize(750);
        m_page = canvas(10.0, 8.0, QSize(500, 400));
        m_designer->setDigitalCanvas(m_page.get());
    }

    void TearDown() override
    {
        // The designer holds a bare pointer to the page, so it has to let go before the page is
        // destroyed.
        m_designer->setDigitalCanvas(nullptr);
        m_page->flush();
        m_page.reset();
        CanvasFixture::TearDown();
    }

    std::unique_ptr<DigitalCanvas> m_page;
};

TEST_F(TiffReaderTest, PictureBecomesOneLayerAtTheTopLeftWithATiffPrintFile)
{
    struct Case
    {
        QSize size;
        bool alpha;
        double scale;
        QRectF location;
    };
    // The scale is the smaller page-to-picture ratio. For 1000 x 1000 it is min(0.5, 0.4) = 0.4,
    // so 400 x 400 pixels or 0.8 x 1.0 of the page; for 1000 x 200 it is min(0.5, 2.0) = 0.5, so
    // 500 x 100 or 1.0 x 0.25.
    const Case cases[] = {
        {QSize(1000, 1000), false, 0.4, QRectF(0, 0, 0.8, 1.0)},
        {QSize(1000, 200), true, 0.5, QRectF(0, 0, 1.0, 0.25)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.size.height());
        QImage picture(c.size, c.alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
        // The clear picture is red beneath zero alpha, so red in the print file would mean the
        // hidden colour came through.
        picture.fill(c.alpha ? QColor(255, 0, 0, 0) : QColor(0, 128, 255));
        TiffReader reader(m_designer.get(), pathInHome(QStringLiteral("scan.tif")), picture);
        ASSERT_TRUE(reader.setLayerScaleSize().ok());
        EXPECT_DOUBLE_EQ(reader.getScale(), c.scale);
        const IoResult<QString> base = reader.processPSDImageLayer(picture);
        ASSERT_TRUE(base.ok()) << base.errorMessage().toStdString();
        ASSERT_TRUE(reader.addFrameLayer(base.value()).ok());

        // The page already has one layer before the reader appends its own.
        ASSERT_EQ(m_page->getLayers().size(), 2u);
        Layer *layer = m_page->getLayers().back().get();
        const QRectF at = layer->getLocation();
        EXPECT_NEAR(at.width(), c.location.width(), 1e-9);
        EXPECT_NEAR(at.height(), c.location.height(), 1e-9);
        EXPECT_EQ(at.topLeft(), QPointF(0, 0));
        EXPECT_EQ(layer->getOpacity(), 1.0f);
        ImageFrame *frame = dynamic_cast<FrameLayer *>(layer)->getFirstImageFrame();
        EXPECT_EQ(frame->getHighResSize(), c.size);
        EXPECT_EQ(QFileInfo::exists(frame->getHighResFile() + QStringLiteral("_mask")), c.alpha)
            << "a mask only for a picture with transparency";

        const test::OutsideToolRun info = test::runOutsideTool(QStringLiteral("tiffinfo"), {frame->getHighResFile()});
        EXPECT_TRUE(info.output.contains(QStringLiteral("Image Width: %1 Image Length: %2")
                                             .arg(c.size.width())
                                             .arg(c.size.height())))
            << info.output.toStdString();
        EXPECT_TRUE(info.output.contains(QStringLiteral("Photometric Interpretation: RGB")));
        const QImage high = ImageUtils::getImage(frame->getHighResFile()).value();
        EXPECT_EQ(high.pixelColor(5, 5), c.alpha ? QColor(0, 0, 0) : QColor(0, 128, 255))
            << "transparent parts become black";
        // Back to one layer, because the next case counts two again.
        m_page->removeLayer(layer);
    }
}

} // namespace
} // namespace orvella
