/*
 * Generates the mask, frame and shadow files of small canvases and checks them by size, grey level
 * and presence on disk. A test builds a page, gives a layer its opacity, turn, shape, photograph,
 * user mask or shadow, has the designer write the files and reads them back as pixels or through
 * the identify tool. In image and shadow masks black shows and white hides, the reverse of a user
 * mask, where white shows. Other tests cover what reaches the XML and what is read back from it,
 * including odd element values and file names that point outside the canvas folder.
 */
#include "canvas/DigitalCanvas.h"

#include "base/XmlDocumentWriter.h"
#include "canvas/ImageArea.h"
#include "canvas/ImageAreaReader.h"
#include "canvas/ImageAreaShape.h"
#include "canvas/ImageShadow.h"
#include "canvas/Layer.h"
#include "canvas/MaskSettings.h"
#include "canvas/TemplateDesigner.h"
#include "image/ImageUtils.h"

#include "support/CanvasFixture.h"
#include "support/FileFixtures.h"
#include "support/OutsideTool.h"

#include <QDir>
#include <QFileInfo>
#include <QPainter>

#include <pugixml.hpp>

#include <gtest/gtest.h>

namespace orvella {
namespace {

class CanvasMasksTest : public test::CanvasFixture
{
protected:
    // identify's "<width> <height> <colourspace> <mean grey>" of a file.
    static QStringList identify(const QString &file)
    {
        // The tool's mean runs from 0 to 1, so it is scaled to 0 to 255 and rounded. A failed run
        // is reported without stopping the test, so the list may be shorter than four items.
        const test::OutsideToolRun run = test::runOutsideTool(
            QStringLiteral("identify"),
            {QStringLiteral("-format"), QStringLiteral("%w %h %[colorspace] %[fx:round(mean*255)]"), file});
        EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
        return run.output.trimmed().split(QLatin1Char(' '));
    }

    // Brings any file to one pixel format so that pixel reads compare alike. Gives a null image
    // when the file can't be read, and callers about to sample pixels can test for that.
    static QImage read(const QString &file)
    {
        const ImageResult<QImage> image = ImageUtils::getImage(file);
        EXPECT_TRUE(image.ok()) << file.toStdString();
        return image ? image.value().convertToFormat(QImage::Format_RGB32) : QImage();
    }

    static int greyAtCentre(const QImage &image)
    {
        // For a pure grey pixel qGray returns that grey itself, so the result can be held against
        // mask levels directly.
        return qGray(image.pixel(image.width() / 2, image.height() / 2));
    }
};

TEST_F(CanvasMasksTest, OpacityMaskIsGreyAtHalfAndGoneAtOne)
{
    std::unique_ptr<DigitalCanvas> page = canvas(4.0, 4.0, QSize(400, 400));
    Layer *layer = page->addLayer(QRectF(0.1, 0.1, 0.5, 0.25), Qt::red);
    layer->setOpacity(0.5f);
    ASSERT_TRUE(m_designer->generateLayerOpacityMasks(*page).ok());
    const QString mask = layer->getStoredOpacityMaskFile();
    ASSERT_TRUE(QFileInfo::exists(mask));
    EXPECT_TRUE(QFileInfo(mask).fileName().startsWith(QStringLiteral("HR_")));
    // The mask has the layer's size on screen: 0.5 x 400 = 200 by 0.25 x 400 = 100. Half opacity
    // is 0.5 x 255 = 127.5, rounded to 128.
    EXPECT_EQ(identify(mask), QStringList({"200", "100", "Gray", "128"}));

    // Full opacity needs no mask, so after this change and a new run the earlier file must be gone
    // and the XML must not name it.
    layer->setOpacity(1.0f);
    ASSERT_TRUE(m_designer->generateLayerOpacityMasks(*page).ok());
    EXPECT_FALSE(QFileInfo::exists(mask));
    const std::unique_ptr<pugi::xml_document> document = page->toXML(true, false);
    // Finds the layer by its opacity and X together, because other layers may be fully opaque too.
    const pugi::xml_node written
        = document->child("DigitalTemplate").find_child([](const pugi::xml_node &node) {
              return std::string_view(node.child("Opacity").text().get()) == "1.0"
                     && std::string_view(node.child("X").text().get()) == "0.1";
          });
    ASSERT_TRUE(written);
    // pugixml also returns an empty text for a missing element, so this holds whether the element
    // is empty or left out.
    EXPECT_STREQ(written.child("OpacityMaskFile").text().get(), "");
}

TEST_F(CanvasMasksTest, ATurnedHalfOpaqueImageLayerWritesItsThreeMasks)
{
    std::unique_ptr<DigitalCanvas> page = canvas(4.0, 4.0, QSize(400, 400));
    Layer *layer = page->addLayer(QRectF(0.25, 0.25, 0.4, 0.3), QColor(0, 120, 0));
    ImageArea *area = layer->getFirstImageArea();
    area->setImageData(image(QStringLiteral("photo"), QSize(1200, 900), QColor(200, 200, 40)));
    layer->setLayerRotation(30.0f);
    layer->setOpacity(0.5f);
    // The count is taken before anything is written and must agree with the three files checked
    // below: the frame, the frame's mask and the image mask.
    EXPECT_EQ(m_designer->getNumMaskFiles(*page), 3);
    ASSERT_TRUE(m_designer->generateImageMasks(*page).ok());

    const QString frame = area->getImageFrameFile();
    const QString frameMask = frame + QStringLiteral("_mask");
    const QString imageMask = area->getImageMaskFile();
    for (const QString &file : {frame, frameMask, imageMask}) {
        ASSERT_TRUE(QFileInfo::exists(file)) << file.toStdString();
        EXPECT_TRUE(CanvasFolder(*page).isInsideCanvasDir(file));
        EXPECT_TRUE(QFileInfo(file).fileName().startsWith(QStringLiteral("HR_")));
    }
    // The frame mask carries the layer's half opacity as mid grey. The image mask is nearly black
    // at the centre, where the photograph shows, and nearly white in the corner, which the turned
    // layer doesn't reach.
    EXPECT_EQ(greyAtCentre(read(frameMask)), 128);
    EXPECT_LE(greyAtCentre(read(imageMask)), 8);
    EXPECT_GE(qGray(read(imageMask).pixel(0, 0)), 247);
    // Restored to the screen outline afterwards.
    EXPECT_EQ(area->getShape().boundingRect(), QRectF(layer->getLayerPosition()));
}

TEST_F(CanvasMasksTest, APlainRectangleNeedsNoMasks)
{
    std::unique_ptr<DigitalCanvas> page = canvas(4.0, 4.0, QSize(400, 400));
    Layer *layer = page->addLayer(QRectF(0.25, 0.25, 0.4, 0.3), QColor(0, 120, 0));
    // Plants the name of an earlier mask. An unturned, opaque rectangle needs none, so the run has
    // to clear the name as well as write no files.
    layer->getFirstImageArea()->setImageMaskFile(
        QDir(page->getCanvasDir()).filePath(QStringLiteral("HR_old")));
    EXPECT_EQ(m_designer->getNumMaskFiles(*page), 0);
    ASSERT_TRUE(m_designer->generateImageMasks(*page).ok());
    EXPECT_TRUE(layer->getFirstImageArea()->getImageMaskFile().isEmpty());
    EXPECT_TRUE(QDir(page->getCanvasDir()).entryList({QStringLiteral("HR_*")}).isEmpty());
}

TEST_F(CanvasMasksTest, ANewShadowMeasuresItsDefaultsOnTheLayer)
{
    std::unique_ptr<DigitalCanvas> page = canvas(10.0, 10.0, QSize(1000, 1000));
    Layer *layer = page->addLayer(QRectF(0.1, 0.2, 0.3, 0.2), Qt::blue);
    layer->setShadow(std::make_unique<ImageShadow>(layer));
    ImageShadow *shadow = layer->getShadow();

    // This must come before the getters. A new shadow holds -222.0 in all three values until one
    // is asked for, and the XML shows them in that state.
    pugi::xml_document unread;
    shadow->appendXML(unread.append_child("ImageShadow"), true, true);
    for (const char *tag : {"OffsetX", "OffsetY", "Radius"})
        EXPECT_STREQ(unread.child("ImageShadow").child(tag).text().get(), "-222.0") << tag;

    // The getters measure the defaults on the layer, here 300 x 200 pixels at (100, 200). The X
    // offset and the radius are stored as fractions of its width, 5 / 300 and 18 / 300, and the Y
    // offset as a fraction of its height, 5 / 200.
    EXPECT_EQ(shadow->getShadowOffsetX(), 5);
    EXPECT_EQ(shadow->getShadowOffsetY(), 5);
    EXPECT_EQ(shadow->getShadowRadius(), 18);
    EXPECT_DOUBLE_EQ(shadow->getOffsetXFraction(), 5.0 / 300);
    EXPECT_DOUBLE_EQ(shadow->getOffsetYFraction(), 5.0 / 200);
    EXPECT_DOUBLE_EQ(shadow->getShadowBlurRadiusPercentage(), 18.0 / 300);
    // The box is the layer moved by the offset and grown by twice the radius, 36, on each side, so
    // it measures 300 + 72 by 200 + 72.
    EXPECT_EQ(shadow->getShadowLocation(), QRectF(100 + 5 - 36, 200 + 5 - 36, 372, 272));
    // The fractions stay fixed when the page doubles, so the pixel values double with the layer: 5
    // / 300 of 600 is 10, and 18 / 300 of 600 is 36.
    page->setSize(QSize(2000, 2000));
    EXPECT_EQ(shadow->getShadowOffsetX(), 10);
    EXPECT_EQ(shadow->getShadowOffsetY(), 10);
    EXPECT_EQ(shadow->getShadowRadius(), 36);
    // The layer now spans (200, 400) to (800, 800), so the point lies within both it and the
    // shadow's box. Still the shadow reports no hit.
    EXPECT_FALSE(shadow->containsPt(QPointF(300, 500)));

    page->setCanvasModified(false);
    // The X offset is already 10, and setting a value it has must not mark the canvas as changed.
    shadow->setShadowOffsetX(10);
    EXPECT_FALSE(page->isCanvasModified());
    shadow->setShadowModified(false);
    // The radius was 36, so this is a real change and must set the shadow's own flag.
    shadow->setShadowRadius(20);
    EXPECT_TRUE(shadow->isShadowModified());
}

TEST_F(CanvasMasksTest, ARadiusOfNoneStillBlurs)
{
    std::unique_ptr<DigitalCanvas> page = canvas(10.0, 10.0, QSize(1000, 1000));
    Layer *layer = page->addLayer(QRectF(0.1, 0.2, 0.3, 0.2), Qt::blue);
    layer->setShadow(std::make_unique<ImageShadow>(layer));
    ImageShadow *shadow = layer->getShadow();
    // A radius of 0 is blurred like the smallest kernel, 3 x 3. Full opacity is set so that an
    // untouched pixel reads exactly 255 and the cleared ring stands out from it.
    shadow->setShadowRadius(0);
    shadow->setShadowOpacity(1.0f);
    const QImage rendered = shadow->generateShadow().convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(rendered.size(), QSize(300, 200));
    // A 3 x 3 kernel reaches one pixel: the outermost ring is cleared, the next one kept.
    EXPECT_EQ(qAlpha(rendered.pixel(0, 100)), 0);
    EXPECT_EQ(qAlpha(rendered.pixel(1, 100)), 255);
    EXPECT_EQ(qAlpha(rendered.pixel(150, 0)), 0);
    EXPECT_EQ(qAlpha(rendered.pixel(150, 1)), 255);
}

TEST_F(CanvasMasksTest, ShadowFilesTurnWithTheLayer)
{
    const struct
    {
        float rotation;
    } cases[] = {{0.0f}, {30.0f}};
    for (const auto &c : cases) {
        std::unique_ptr<DigitalCanvas> page = canvas(4.0, 4.0, QSize(400, 400));
        Layer *layer = page->addLayer(QRectF(0.3, 0.3, 0.4, 0.2), Qt::blue);
        layer->setLayerRotation(c.rotation);
        layer->setShadow(std::make_unique<ImageShadow>(layer));
        ImageShadow *shadow = layer->getShadow();
        shadow->updateDropShadow();
        // Read before the files are written, since the size expected below is worked out from it.
        const QSize lab = shadow->getHighResSize();
        ASSERT_TRUE(m_designer->generateImageShadowMasks(*page).ok());
        // Writing the files brings them up to date with the shadow, so the modified flag goes
        // down.
        EXPECT_FALSE(shadow->isShadowModified());
        const QString mask = shadow->getHighResShadowMaskFile();
        ASSERT_TRUE(QFileInfo::exists(mask)) << mask.toStdString();
        EXPECT_TRUE(QFileInfo::exists(shadow->getHighResShadowFile()));
        EXPECT_TRUE(QFileInfo::exists(shadow->getLowResShadowFile()));
        // The files hold 0.3 of the high-resolution size, and a turned shadow needs the box around
        // its turned outline. At 30 degrees a box of 100 x 50 becomes about 111.6 x 93.3, from 100
        // cos + 50 sin and 100 sin + 50 cos.
        const QRectF turned
            = Layer::getRotatedBounds(QRectF(0, 0, lab.width() * 0.3, lab.height() * 0.3), c.rotation);
        const QStringList measured = identify(mask);
        // Three pixels are allowed for rounding in scaling and turning. value() gives an empty
        // string for a missing item, which reads as 0 and fails the check without an invalid
        // access.
        EXPECT_NEAR(measured.value(0).toDouble(), turned.width(), 3) << c.rotation;
        EXPECT_NEAR(measured.value(1).toDouble(), turned.height(), 3) << c.rotation;
    }
}

TEST_F(CanvasMasksTest, AReopenedShadowPaintsNoBoxAroundItself)
{
    std::unique_ptr<DigitalCanvas> page = canvas(4.0, 4.0, QSize(400, 400));
    // Takes the border off the background so that its line can't colour a sampled pixel.
    page->getLayers().front()->getFirstImageArea()->setBorderSize(0.0f);
    Layer *layer = page->addLayer(QRectF(0.3, 0.3, 0.4, 0.2), Qt::blue);
    layer->setShadow(std::make_unique<ImageShadow>(layer));
    layer->getShadow()->updateDropShadow();
    // The shadow's files are written before the XML, because the reopened canvas is built from
    // what is on disk.
    ASSERT_TRUE(m_designer->generateImageShadowMasks(*page).ok());
    ASSERT_TRUE(XmlDocumentWriter::write(*page->toXML(true, true), page->getCanvasXmlFile()).ok());
    DigitalCanvas::Result reopened
        = DigitalCanvas::getRenderingInstance(page->getCanvasXmlFile(), m_designer.get(), 4.0, 4.0, 100);
    ASSERT_TRUE(reopened.ok()) << reopened.errorMessage().toStdString();
    const QImage rendered = reopened.value()->generateImage();
    const QRectF box = reopened.value()->getLayers().back()->getShadow()->getShadowLocation();
    // Two pixels in from the box's corner the page must still be pure white, so the shadow image
    // brings no opaque rectangle with it. The second sample, well inside the box, must not be
    // white, which rules out passing because nothing was painted.
    EXPECT_EQ(rendered.pixel(box.left() + 2, box.top() + 2), qRgb(255, 255, 255));
    EXPECT_NE(rendered.pixel(box.right() - box.width() * 0.2, box.bottom() - box.height() * 0.3),
              qRgb(255, 255, 255));
}

TEST_F(CanvasMasksTest, AreaElementsReadTheirSpecialValues)
{
    std::unique_ptr<DigitalCanvas> page = canvas(10.0, 10.0, QSize(1000, 1000));
    Layer *layer = page->addLayer(QRectF(0.0, 0.0, 0.3, 0.2), Qt::blue);
    // The rows pin down how the reader takes certain values. A border of 0.02 is read as 4.0,
    // while 0.05 is kept. "False" with a capital does not switch off holding images, but "false"
    // does. A bare user mask name is looked for in the canvas folder's "Masks" directory.
    const struct
    {
        const char *element;
        float border;
        bool holds;
        QString userMask;
    } cases[] = {
        {"<ImageArea><ImageX>0.0</ImageX><ImageY>0.0</ImageY><ImageWidth>1.0</ImageWidth><ImageHeight>1.0</"
         "ImageHeight>"
         "<Border ColorR=\"1\" ColorG=\"2\" ColorB=\"3\">0.02</Border><HoldsImage>False</HoldsImage>"
         "<UserMaskFile>mine.png</UserMaskFile></ImageArea>",
         4.0f,
         true,
         QStringLiteral("Masks/mine.png")},
        {"<ImageArea><ImageX>0.0</ImageX><ImageY>0.0</ImageY><ImageWidth>1.0</ImageWidth><ImageHeight>1.0</"
         "ImageHeight>"
         "<Border>0.05</Border><HoldsImage>false</HoldsImage></ImageArea>",
         0.05f,
         false,
         QString()},
    };
    for (const auto &c : cases) {
        pugi::xml_document document;
        ASSERT_TRUE(document.load_string(c.element));
        IoResult<std::unique_ptr<ImageArea>> area
            = ImageAreaReader::read(m_project.get(), document.first_child(), layer, false);
        ASSERT_TRUE(area.ok()) << area.errorMessage().toStdString();
        EXPECT_FLOAT_EQ(area.value()->getBorderSize(), c.border);
        EXPECT_EQ(area.value()->getHoldsImage(), c.holds);
        // A null string in the table means that no user mask is expected, so no path is built for
        // it.
        EXPECT_EQ(area.value()->getUserMaskFile(),
                  c.userMask.isNull() ? QString() : QDir(page->getCanvasDir()).filePath(c.userMask));
    }
    // A general path that is no text image draws and masks as its area's rectangle.
    pugi::xml_document path;
    ASSERT_TRUE(
        path.load_string("<ImageArea><ImageX>0</ImageX><ImageY>0</ImageY><ImageWidth>1</ImageWidth>"
                         "<ImageHeight>1</ImageHeight><ImageAreaShape><ShapeType>general-path</ShapeType>"
                         "<ShapePath/></ImageAreaShape></ImageArea>"));
    IoResult<std::unique_ptr<ImageArea>> general
        = ImageAreaReader::read(m_project.get(), path.first_child(), layer, false);
    ASSERT_TRUE(general.ok());
    EXPECT_EQ(general.value()->getShapeObject().getShapeType(), QStringLiteral("general-path"));
    EXPECT_EQ(general.value()->getShape().boundingRect(), QRectF(layer->getLayerPosition()));
    // An empty path must still produce a mask file, made from the area's rectangle.
    ASSERT_TRUE(general.value()->generateImageMasks().ok());
    EXPECT_TRUE(QFileInfo::exists(general.value()->getImageMaskFile()));
    pugi::xml_document written;
    general.value()->getShapeObject().appendXML(written);
    // The path element is written even when it is empty, so the shape keeps its kind when it is
    // read again.
    EXPECT_TRUE(written.child("ImageAreaShape").child("ShapePath"));

    // A coordinate that isn't a number makes the whole read fail; it isn't taken as zero.
    pugi::xml_document broken;
    ASSERT_TRUE(broken.load_string("<ImageArea><ImageX>x</ImageX></ImageArea>"));
    EXPECT_FALSE(ImageAreaReader::read(m_project.get(), broken.first_child(), layer, false).ok());
}

TEST_F(CanvasMasksTest, AUserMaskCutsThePhotographOnScreenAndInTheImageMask)
{
    std::unique_ptr<DigitalCanvas> page = canvas(4.0, 4.0, QSize(400, 400));
    Layer *layer = page->addLayer(QRectF(0.25, 0.25, 0.5, 0.5), QColor(0, 0, 255));
    ImageArea *area = layer->getFirstImageArea();
    area->setBorderSize(0.0f);
    area->setImageData(image(QStringLiteral("square"), QSize(1000, 1000), QColor(255, 0, 0)));
    QImage mask(200, 200, QImage::Format_RGB32);
    mask.fill(Qt::black);
    // The painter has to end before the image is saved, as it may still be drawing to it. The left
    // 100 of 200 columns turn white.
    QPainter paint(&mask);
    paint.fillRect(0, 0, 100, 200, Qt::white);
    paint.end();
    const QString maskFile = QDir(page->getCanvasDir()).filePath(QStringLiteral("Masks/half.jpg"));
    QDir().mkpath(QFileInfo(maskFile).path());
    ASSERT_TRUE(ImageUtils::saveJPEG(mask, maskFile, 1.0f).ok());
    area->setUserMask(maskFile);

    const QImage shown = page->generateImage();
    ASSERT_FALSE(shown.isNull());
    // The layer covers x from 100 to 300, and the mask is stretched over it. At x = 140 the sample
    // is in the white half and shows the red photograph; at x = 260 it is in the black half and
    // shows the blue layer colour.
    EXPECT_GT(qRed(shown.pixel(140, 200)), 200);
    EXPECT_LT(qBlue(shown.pixel(140, 200)), 60);
    EXPECT_GT(qBlue(shown.pixel(260, 200)), 200);
    EXPECT_LT(qRed(shown.pixel(260, 200)), 60);
    // Setting and drawing the mask also leaves a low-resolution copy beside it, named without an
    // extension.
    EXPECT_TRUE(QFileInfo::exists(QDir(page->getCanvasDir()).filePath(QStringLiteral("Masks/half_LR"))));

    ASSERT_TRUE(m_designer->generateImageMasks(*page).ok());
    const QImage imageMask = read(area->getImageMaskFile());
    ASSERT_FALSE(imageMask.isNull());
    // The written mask has the opposite sense to the user's: dark at a quarter of the width, where
    // the photograph shows, and light at three quarters, where it is hidden.
    EXPECT_LE(qGray(imageMask.pixel(imageMask.width() / 4, imageMask.height() / 2)), 10);
    EXPECT_GE(qGray(imageMask.pixel(imageMask.width() * 3 / 4, imageMask.height() / 2)), 245);
}

// A user mask whose left half shows and right half hides, in the canvas's "Masks" folder.
QString halfMask(const DigitalCanvas &page)
{
    // Saved at full JPEG quality so that black and white stay close to pure, as the tests compare
    // against narrow limits.
    QImage mask(200, 200, QImage::Format_RGB32);
    mask.fill(Qt::black);
    QPainter paint(&mask);
    paint.fillRect(0, 0, 100, 200, Qt::white);
    paint.end();
    const QString file = QDir(page.getCanvasDir()).filePath(QStringLiteral("Masks/half.jpg"));
    QDir().mkpath(QFileInfo(file).path());
    // A nonfatal check, because the ASSERT macros return without a value and can't be used in a
    // function that returns one.
    EXPECT_TRUE(ImageUtils::saveJPEG(mask, file, 1.0f).ok());
    return file;
}

TEST_F(CanvasMasksTest, AnUnturnedEllipseWritesFilesOfTheLayerBoxOnly)
{
    std::unique_ptr<DigitalCanvas> page = canvas(4.0, 4.0, QSize(400, 400));
    Layer *layer = page->addLayer(QRectF(0.25, 0.25, 0.5, 0.5), QColor(0, 0, 255));
    ImageArea *area = layer->getFirstImageArea();
    area->setBorderSize(0.0f);
    area->setImageData(image(QStringLiteral("wide"), QSize(1200, 800), QColor(255, 0, 0)));
    layer->setImageAreaShape(QStringLiteral("ellipse"));
    ASSERT_TRUE(m_designer->generateImageMasks(*page).ok());

    const QImage frameMask = read(area->getImageFrameFile() + QStringLiteral("_mask"));
    const QImage imageMask = read(area->getImageMaskFile());
    // The layer is 0.5 of 4.0 units, so 500 pixels means 250 to the unit. The photograph is 1200 x
    // 800, but the files keep the layer's square and don't grow with the part it overhangs.
    for (const QImage &mask : {frameMask, imageMask})
        EXPECT_EQ(mask.size(), QSize(500, 500));
    // The photograph shows inside the ellipse; neither it nor the frame in the corners.
    EXPECT_LE(greyAtCentre(imageMask), 8);
    EXPECT_GE(qGray(imageMask.pixel(5, 5)), 247);
    // The frame's mask is white at the centre too, because the photograph covers the frame there.
    EXPECT_GE(greyAtCentre(frameMask), 247);
    EXPECT_GE(qGray(frameMask.pixel(5, 5)), 247);
}

TEST_F(CanvasMasksTest, ATurnedMaskedLayerOfClearColourShowsThePhotographWhereTheMaskIsWhite)
{
    std::unique_ptr<DigitalCanvas> page = canvas(4.0, 4.0, QSize(400, 400));
    // A fully clear layer colour leaves nothing to paint where the user mask hides the photograph.
    Layer *layer = page->addLayer(QRectF(0.25, 0.25, 0.5, 0.5), QColor(0, 0, 0, 0));
    ImageArea *area = layer->getFirstImageArea();
    area->setBorderSize(0.0f);
    area->setImageData(image(QStringLiteral("square"), QSize(1000, 1000), QColor(255, 0, 0)));
    area->setUserMask(halfMask(*page));
    layer->setLayerRotation(10.0f);
    ASSERT_TRUE(m_designer->generateImageMasks(*page).ok());

    // The square photograph fills the square layer: the files are its turned box, whose centre
    // row crosses both halves of the mask.
    const QImage imageMask = read(area->getImageMaskFile());
    ASSERT_FALSE(imageMask.isNull());
    const int y = imageMask.height() / 2;
    // Turned by 10 degrees, the square's box is cos + sin, about 1.16 times its side. Samples at
    // 3/8 and 5/8 of the width are each about 0.14 of a side from the centre, so they lie inside
    // the square, one in each half of the mask. The corner sample is outside the square and stays
    // white.
    EXPECT_LE(qGray(imageMask.pixel(imageMask.width() * 3 / 8, y)), 10);
    EXPECT_GE(qGray(imageMask.pixel(imageMask.width() * 5 / 8, y)), 245);
    EXPECT_GE(qGray(imageMask.pixel(2, 2)), 245);
}

TEST_F(CanvasMasksTest, AShadowFollowsTheUserMaskOnlyUnderAClearLayerColour)
{
    // With a clear colour the layer shows only what the mask lets through, so its shadow is cut
    // the same way. An opaque colour fills the whole box, and the shadow stays whole.
    for (const int alpha : {0, 255}) {
        SCOPED_TRACE(alpha);
        std::unique_ptr<DigitalCanvas> page = canvas(4.0, 4.0, QSize(400, 400));
        Layer *layer = page->addLayer(QRectF(0.25, 0.25, 0.5, 0.5), QColor(0, 0, 255, alpha));
        layer->setShadow(std::make_unique<ImageShadow>(layer));
        ImageShadow *shadow = layer->getShadow();
        // Keeps the blur to about one pixel, so it can't smear the mask's edge as far as the
        // sampled points.
        shadow->setShadowRadius(0);
        layer->getFirstImageArea()->setUserMask(halfMask(*page), false);
        // The mask is given to the area, and the shadow already on the layer must pick up the same
        // file.
        ASSERT_EQ(shadow->getUserMaskFile(), layer->getFirstImageArea()->getUserMaskFile());

        const QImage screen = shadow->generateShadow().convertToFormat(QImage::Format_ARGB32);
        ASSERT_FALSE(screen.isNull());
        const int y = screen.height() / 2;
        // The limits are wide because the shadow keeps its default opacity, which leaves it partly
        // transparent even where it shows.
        EXPECT_GT(qAlpha(screen.pixel(screen.width() * 3 / 8, y)), 100);
        const int hiddenAlpha = qAlpha(screen.pixel(screen.width() * 5 / 8, y));
        if (alpha == 0)
            EXPECT_LT(hiddenAlpha, 10);
        else
            EXPECT_GT(hiddenAlpha, 100);

        // The saved mask must agree with the screen in the opposite sense: where the shadow shows,
        // alpha is high and the mask dark; where the user mask cuts it, alpha is near 0 and the
        // mask near white.
        ASSERT_TRUE(shadow->saveShadow().ok());
        const QImage labMask = read(shadow->getHighResShadowMaskFile());
        ASSERT_FALSE(labMask.isNull());
        const int hiddenGrey = qGray(labMask.pixel(labMask.width() * 5 / 8, labMask.height() / 2));
        EXPECT_LT(qGray(labMask.pixel(labMask.width() * 3 / 8, labMask.height() / 2)), 150);
        if (alpha == 0)
            EXPECT_GE(hiddenGrey, 245);
        else
            EXPECT_LT(hiddenGrey, 150);
    }
}

TEST_F(CanvasMasksTest, TheLowResolutionUserMaskIsAGreyCopyOfEightHundred)
{
    QImage mask(1600, 1000, QImage::Format_RGB32);
    mask.fill(Qt::white);
    const QString file = pathInHome(QStringLiteral("Masks/heart.jpg"));
    QDir().mkpath(pathInHome(QStringLiteral("Masks")));
    ASSERT_TRUE(ImageUtils::saveJPEG(mask, file, 0.9f).ok());
    // Works out the name and writes nothing: the extension is dropped and "_LR" added. The copy
    // itself is made by generateLRMask().
    const QString low = MaskSettings::getLowResMaskFile(file);
    EXPECT_EQ(low, pathInHome(QStringLiteral("Masks/heart_LR")));
    ASSERT_TRUE(MaskSettings::generateLRMask(file, low).ok());
    // The longer side comes down from 1600 to 800 and the other follows in proportion, 1000 to
    // 500. The mean grey is left out of the comparison.
    EXPECT_EQ(identify(low).mid(0, 3), QStringList({"800", "500", "Gray"}));
}

TEST_F(CanvasMasksTest, TheMaskLibraryIsMaskFilesOfTheDataHomeAndNotMadeByAsking)
{
    const QString library = MaskSettings::getDefaultDir();
    EXPECT_EQ(library, pathInHome(QStringLiteral("Orvella/Mask Files")));
    // Checked after the call above, since that call is what might have created the folder.
    EXPECT_FALSE(QFileInfo::exists(library));
}

TEST_F(CanvasMasksTest, FilesADocumentNamesOutsideTheFolderAreNeitherWrittenNorDeleted)
{
    // A file two levels above the canvas's own folder, with known contents, so that overwriting it
    // or deleting it would show.
    const QString outside = writeFile(QStringLiteral("Orvella/Projects/canvas/keep.jpg"), "keep");
    // One arg() call fills every %1, so the same outside path stands as the opacity mask, image
    // mask, image frame and shadow mask. The layer is turned by 10 degrees so that image masks
    // have to be written.
    const QByteArray text
        = QStringLiteral(
              "<DigitalTemplate><Version>1.5</Version><TemplateWidth>4.0</TemplateWidth>"
              "<TemplateHeight>4.0</TemplateHeight><Layer><X>0.2</X><Y>0.2</Y><Width>0.5</Width>"
              "<Height>0.5</Height><LayerRotation>10.0</LayerRotation><ColorR>1</ColorR><ColorG>2</ColorG>"
              "<ColorB>3</ColorB><Opacity>1.0</Opacity><OpacityMaskFile>%1</OpacityMaskFile><Sequence>0</"
              "Sequence>"
              "<ImageArea><ImageX>0</ImageX><ImageY>0</ImageY><ImageWidth>1</ImageWidth><ImageHeight>1</"
              "ImageHeight>"
              "<ImageMaskFile>%1</ImageMaskFile><ImageFrameFile>%1</ImageFrameFile></ImageArea>"
              "<ImageShadow><ShadowColorR>0</ShadowColorR><ShadowColorG>0</ShadowColorG><ShadowColorB>0</"
              "ShadowColorB>"
              "<ShadowOpacity>0.7</ShadowOpacity><OffsetX>0.01</OffsetX><OffsetY>0.01</OffsetY><Radius>0.02</"
              "Radius>"
              "<ImageMaskFile>%1</ImageMaskFile></ImageShadow></Layer></DigitalTemplate>")
              .arg(outside)
              .toUtf8();
    const QString file = writeFile(QStringLiteral("Orvella/Projects/canvas/Templates/t/template.xml"), text);
    DigitalCanvas::Result page = DigitalCanvas::open(m_designer.get(), m_project.get(), file);
    ASSERT_TRUE(page.ok()) << page.errorMessage().toStdString();
    Layer *layer = page.value()->getLayers().front().get();
    // Going down to half and back to full opacity is a change after which an opacity mask is no
    // longer wanted, so a file named in the document could be deleted here.
    layer->setOpacity(0.5f);
    layer->setOpacity(1.0f);
    ASSERT_TRUE(m_designer->generateImageMasks(*page.value()).ok());
    ASSERT_TRUE(m_designer->generateImageShadowMasks(*page.value()).ok());
    EXPECT_EQ(test::contentsOf(outside), QByteArray("keep"));
    // The run has to replace the document's names with its own, inside the canvas folder, and not
    // merely skip the writing.
    for (const QString &written : {layer->getFirstImageArea()->getImageMaskFile(),
                                   layer->getFirstImageArea()->getImageFrameFile(),
                                   layer->getShadow()->getHighResShadowFile()})
        EXPECT_TRUE(CanvasFolder(*page.value()).isInsideCanvasDir(written)) << written.toStdString();
}

} // namespace
} // namespace orvella
