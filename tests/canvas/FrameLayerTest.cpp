/*
 * Checks how a frame layer, a canvas layer that shows a decorative picture through an image area,
 * is read from page XML, painted, written back and cleaned up. Some tests feed hand-written XML
 * through the reader; others build the layer in memory, hand it to a page and inspect the rendered
 * image, the XML tree or the saved file. The round-trip test does both: it saves a page, queries
 * the file with an outside tool, then opens it again. A picture is named by a base path such as
 * "frame", while the file put on disk for display carries an "LR_" prefix, so tests that need a
 * visible picture write that file before loading or painting.
 */
#include "canvas/FrameLayer.h"

#include "base/settings/DataHome.h"
#include "canvas/DigitalCanvas.h"
#include "canvas/ImageAreaShape.h"
#include "canvas/ImageFrame.h"
#include "canvas/TextImage.h"
#include "canvas/TextLayer.h"
#include "image/ImageUtils.h"

#include "support/CanvasFixture.h"
#include "support/OutsideTool.h"

#include <QDir>
#include <QFileInfo>

#include <pugixml.hpp>

#include <gtest/gtest.h>

namespace orvella {
namespace {

// Shared helpers on top of the canvas fixture, which supplies the designer, the project and the
// working folder used below.
class FrameLayerTest : public test::CanvasFixture
{
protected:
    // A JPEG picture of the colour.
    static void writePicture(const QString &file, const QColor &colour)
    {
        QImage picture(80, 60, QImage::Format_RGB32);
        picture.fill(colour);
        // Target folders such as Templates/Images may not exist yet, so the parent is made before
        // saving. The fatal ASSERT macros need a function returning void, which is why this helper
        // returns nothing.
        ASSERT_TRUE(QDir().mkpath(QFileInfo(file).absolutePath()));
        ASSERT_TRUE(ImageUtils::saveJPEG(picture, file, 0.95f).ok());
    }

    // A page document holding one frame layer of these children, read into a 400 x 400 canvas
    // whose folder is the given one.
    DigitalCanvas::Result
    readFrame(const QString &folder, const QString &layerChildren, const QString &areaChildren)
    {
        // The layer takes the middle half of the page: with 4.0 units opened at 400 pixels, 0.25
        // to 0.75 becomes pixels 100 to 300. The first set of extra children lands directly in the
        // Layer element, the second inside FrameImageArea, so a test must pass each element to the
        // right argument. The text is inserted unescaped and must already be valid XML.
        const QString xml = QStringLiteral("<DigitalTemplate><ID>1</ID><TemplateWidth>4.0</TemplateWidth>"
                                           "<TemplateHeight>4.0</TemplateHeight><Version>1.5</Version>"
                                           "<Layer><LayerType>type-frame</LayerType><X>0.25</X><Y>0.25</Y>"
                                           "<Width>0.5</Width><Height>0.5</Height><ColorR>0</ColorR>"
                                           "<ColorG>0</ColorG><ColorB>255</ColorB><Opacity>1.0</Opacity>"
                                           "<Sequence>0</Sequence>")
                            + layerChildren
                            + QStringLiteral("<FrameImageArea><ImageX>0.0</ImageX><ImageY>0.0</ImageY>"
                                             "<ImageWidth>1.0</ImageWidth><ImageHeight>1.0</ImageHeight>")
                            + areaChildren + QStringLiteral("</FrameImageArea></Layer></DigitalTemplate>");
        QDir().mkpath(folder);
        const QString file = QDir(folder).filePath(QStringLiteral("template.xml"));
        // Opening for writing truncates, so a test may call this helper repeatedly with the same
        // folder and each call starts from a fresh template.xml.
        QFile out(file);
        // A non-fatal check, because this function returns a value and ASSERT macros cannot be
        // used in it.
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(xml.toUtf8());
        // The reader opens the file by path, so the buffered text has to be flushed and the file
        // closed first.
        out.close();
        return DigitalCanvas::open(m_designer.get(), m_project.get(), file, false, 400);
    }

    QString compositeFolder() const { return QDir(m_folder).filePath(QStringLiteral("Templates/1700")); }
};

TEST_F(FrameLayerTest, AFrameLayerReadsUnturnedAndNeverTurns)
{
    const QString folder = compositeFolder();
    writePicture(QDir(folder).filePath(QStringLiteral("LR_frame")), Qt::red);
    DigitalCanvas::Result read
        = readFrame(folder,
                    QStringLiteral("<LayerRotation>30.0</LayerRotation>"),
                    QStringLiteral("<Image>") + QDir(folder).filePath(QStringLiteral("frame"))
                        + QStringLiteral("</Image>"));
    ASSERT_TRUE(read.ok()) << read.errorMessage().toStdString();
    // The document holds a single layer, so the first one is the frame. The pointer is borrowed
    // from the canvas inside the result and is valid while that result lives.
    Layer *layer = read.value()->getLayers().front().get();
    ASSERT_NE(dynamic_cast<FrameLayer *>(layer), nullptr);
    EXPECT_EQ(layer->getLayerName(), QStringLiteral("Frame Layer"));
    // The type reported in memory differs from the "type-frame" text that the XML element carries.
    EXPECT_EQ(layer->getLayerType(), QStringLiteral("type-layer"));
    // The XML asked for 30 degrees; the reader is expected to drop that value.
    EXPECT_EQ(layer->getLayerRotation(), 0.0f);
    EXPECT_FALSE(layer->canRotate(10.0f));
    // Both the absolute setter and the relative turn are tried, since either one could let a
    // rotation through.
    layer->setLayerRotation(10.0f);
    layer->rotateLayer(10.0f);
    EXPECT_EQ(layer->getLayerRotation(), 0.0f);
}

TEST_F(FrameLayerTest, HalfOpacityPaintsOpaqueAndStaysInTheElement)
{
    const QString folder = compositeFolder();
    writePicture(QDir(folder).filePath(QStringLiteral("LR_frame")), Qt::red);
    std::unique_ptr<DigitalCanvas> page = canvas(4.0, 4.0, QSize(400, 400));
    page->setCanvasDir(folder);
    auto layer = std::make_unique<FrameLayer>(
        page.get(), 1, QRectF(0.25, 0.25, 0.5, 0.5), m_project.get(), Qt::blue);
    // The frame keeps a raw pointer to its layer. Moving the unique_ptr into the page later does
    // not change the layer's address, so the pointer stays good.
    layer->addImageArea(std::make_unique<ImageFrame>(QRectF(0, 0, 1, 1),
                                                     QStringLiteral("rectangle"),
                                                     layer.get(),
                                                     nullptr,
                                                     nullptr,
                                                     m_project.get(),
                                                     QDir(folder).filePath(QStringLiteral("frame")),
                                                     std::nullopt));
    layer->setOpacity(0.5f);
    // Ownership passes to the page here, leaving the local pointer empty; the returned raw pointer
    // is what the later checks use.
    Layer *added = page->addLayer(std::move(layer), false, false);

    const QImage shown = page->generateImage();
    const QColor centre = shown.pixelColor(200, 200);
    // Limits are used instead of exact values because JPEG is lossy. Red blended at 0.5 over white
    // would give green and blue near 128, well above the limit of 20, so a blend cannot pass.
    EXPECT_GT(centre.red(), 240);
    EXPECT_LT(centre.green(), 20) << "not blended with the white page";
    EXPECT_LT(centre.blue(), 20) << "the layer's colour is not painted";

    const std::unique_ptr<pugi::xml_document> document = page->toXML(true, true);
    // The node is a handle into the document, which therefore has to stay alive until the last
    // check on it.
    const pugi::xml_node element
        = document->child("DigitalTemplate").find_child([](const pugi::xml_node &node) {
              return std::string_view(node.child_value("LayerType")) == "type-frame";
          });
    ASSERT_TRUE(element);
    EXPECT_STREQ(element.child_value("Opacity"), "0.5");
    // The area is written as FrameImageArea, so a plain ImageArea must not appear beside it.
    for (const char *absent : {"LayerRotation", "ColorA", "OpacityMaskFile", "ImageArea"})
        EXPECT_FALSE(element.child(absent)) << absent;
    const pugi::xml_node area = element.child("FrameImageArea");
    EXPECT_STREQ(area.child_value("Image"),
                 QDir(folder).filePath(QStringLiteral("frame")).toUtf8().constData());
    // pugixml returns an empty string for a missing child as well as for an empty one, so presence
    // is checked separately from the text.
    EXPECT_TRUE(area.child("HighResWidth"));
    EXPECT_STREQ(area.child_value("HighResWidth"), "");
    // The frame was built without a high-resolution size; in memory that reads as 100 x 100, while
    // the XML leaves the value blank.
    EXPECT_EQ(added->getFirstImageArea()->getHighResSize(), QSize(100, 100));
    const std::vector<Layer *> openings = page->getImageLayers();
    EXPECT_EQ(std::count(openings.begin(), openings.end(), added), 0) << "no photograph is placed in a frame";
}

TEST_F(FrameLayerTest, TheHighResolutionSizeIsKnownOnlyWhenBothValuesAreGiven)
{
    // One row per form of the size elements, with the size the frame should report after reading.
    struct Case
    {
        const char *name;
        const char *children;
        QSize size;
    };
    // A lone height is ignored rather than combined with a default: 2000 without a width gives 100
    // x 100, not 100 x 2000. Present but empty elements count as not given.
    const Case cases[] = {
        {"both", "<HighResWidth>3000</HighResWidth><HighResHeight>2000</HighResHeight>", QSize(3000, 2000)},
        {"no width", "<HighResHeight>2000</HighResHeight>", QSize(100, 100)},
        {"empty", "<HighResWidth></HighResWidth><HighResHeight></HighResHeight>", QSize(100, 100)},
    };
    for (const Case &c : cases) {
        // Adds the row's name to any failure message, since the rows share the same checks.
        SCOPED_TRACE(c.name);
        DigitalCanvas::Result read = readFrame(compositeFolder(), QString(), QString::fromLatin1(c.children));
        ASSERT_TRUE(read.ok()) << read.errorMessage().toStdString();
        const auto *frame = dynamic_cast<FrameLayer *>(read.value()->getLayers().front().get());
        ASSERT_NE(frame, nullptr);
        ASSERT_NE(frame->getFirstImageFrame(), nullptr);
        EXPECT_EQ(frame->getFirstImageFrame()->getHighResSize(), c.size);
    }
}

TEST_F(FrameLayerTest, FramePicturesAreFoundInTheSharedImagesFolderOrBesideALibraryTemplate)
{
    const QString composite = compositeFolder();
    const QString shared = QDir(m_folder).filePath(QStringLiteral("Templates/Images"));
    // The picture exists only in the shared folder, while the XML below names a path in the
    // composite's own folder, so finding it requires the fallback.
    writePicture(QDir(shared).filePath(QStringLiteral("LR_frame")), Qt::green);
    DigitalCanvas::Result read
        = readFrame(composite,
                    QString(),
                    QStringLiteral("<Image>") + QDir(composite).filePath(QStringLiteral("frame"))
                        + QStringLiteral("</Image>"));
    ASSERT_TRUE(read.ok()) << read.errorMessage().toStdString();
    const ImageFrame *frame
        = dynamic_cast<FrameLayer *>(read.value()->getLayers().front().get())->getFirstImageFrame();
    EXPECT_EQ(frame->getImageFile(), QDir(shared).filePath(QStringLiteral("frame")));
    // No high-resolution file was written; the path is still expected to be derived from the
    // folder where the LR_ file was found.
    EXPECT_EQ(frame->getHighResFile(), QDir(shared).filePath(QStringLiteral("HR_frame")));
    EXPECT_FALSE(frame->picture().getShownPicture().isNull())
        << "the picture is loaded from the shared folder";

    const QString library = QDir(DataHome::getDigitalTemplateDir()).filePath(QStringLiteral("Group/Wrap"));
    writePicture(QDir(library).filePath(QStringLiteral("LR_frame")), Qt::green);
    // The folder in the XML does not match the template's own. The file name "frame" is kept and
    // looked up beside the template.
    read = readFrame(library, QString(), QStringLiteral("<Image>/elsewhere/frame</Image>"));
    ASSERT_TRUE(read.ok()) << read.errorMessage().toStdString();
    // The earlier pointer belonged to the canvas of the previous result, which has just been
    // replaced, so it must be fetched again.
    frame = dynamic_cast<FrameLayer *>(read.value()->getLayers().front().get())->getFirstImageFrame();
    EXPECT_EQ(frame->getImageFile(), QDir(library).filePath(QStringLiteral("frame")));
    EXPECT_FALSE(frame->picture().getShownPicture().isNull());
}

TEST_F(FrameLayerTest, DeletingFramePicturesTouchesOnlyTheCanvasFolder)
{
    const QString folder = compositeFolder();
    const QString outside = QDir(m_folder).filePath(QStringLiteral("keep"));
    writePicture(outside, Qt::red);
    std::unique_ptr<DigitalCanvas> page = canvas(4.0, 4.0, QSize(400, 400));
    page->setCanvasDir(folder);
    // A directory at the base path is enough here, because the check is whether that path still
    // exists afterwards.
    ASSERT_TRUE(QDir().mkpath(QDir(folder).filePath(QStringLiteral("frame"))));
    // The layer is never added to the page, so it stays owned here. It is declared after the page
    // and is thus destroyed before the page it points to.
    auto layer = std::make_unique<FrameLayer>(page.get(), 1, QRectF(0, 0, 1, 1), m_project.get(), Qt::blue);
    // The same layer gets one frame inside the canvas folder and one outside it, so a single
    // delete call has to tell them apart.
    for (const QString &base : {QDir(folder).filePath(QStringLiteral("frame")), outside})
        layer->addImageArea(std::make_unique<ImageFrame>(QRectF(0, 0, 1, 1),
                                                         QStringLiteral("rectangle"),
                                                         layer.get(),
                                                         nullptr,
                                                         nullptr,
                                                         m_project.get(),
                                                         base,
                                                         std::nullopt));
    layer->deleteFrameImages();
    EXPECT_FALSE(QFileInfo::exists(QDir(folder).filePath(QStringLiteral("frame"))));
    EXPECT_TRUE(QFileInfo::exists(outside));
}

TEST_F(FrameLayerTest, ASavedFrameLayerComesBackWithItsPictureMaskAndSize)
{
    std::unique_ptr<DigitalCanvas> page = canvas(4.0, 4.0, QSize(400, 400));
    const QString folder = page->getCanvasDir();
    const QString base = QDir(folder).filePath(QStringLiteral("frame"));
    writePicture(QDir(folder).filePath(QStringLiteral("LR_frame")), Qt::red);
    auto layer = std::make_unique<FrameLayer>(
        page.get(), 1, QRectF(0.25, 0.25, 0.5, 0.5), m_project.get(), Qt::blue);
    auto frame = std::make_unique<ImageFrame>(QRectF(0, 0, 1, 1),
                                              QStringLiteral("ellipse"),
                                              layer.get(),
                                              nullptr,
                                              nullptr,
                                              m_project.get(),
                                              base,
                                              QSize(2400, 1800));
    // This test puts no file at the mask path; it follows the name through saving and reading. It
    // is set before the frame is moved into the layer.
    frame->setImageMaskFile(QDir(folder).filePath(QStringLiteral("HR_frame_mask")));
    layer->addImageArea(std::move(frame));
    page->addLayer(std::move(layer), false, false);
    // The queries and the reopening below both work on the file on disk, so the save has to come
    // first.
    ASSERT_TRUE(m_designer->saveCanvas(*page).ok());

    // Reads the saved file with xmllint, so a mistake shared by the program's own writer and
    // reader cannot hide. The output is trimmed because the tool ends it with a newline.
    const auto xpath = [&](const char *expression) {
        const test::OutsideToolRun run = test::runOutsideTool(
            QStringLiteral("xmllint"),
            {QStringLiteral("--xpath"), QString::fromLatin1(expression), page->getCanvasXmlFile()});
        EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
        return run.output.trimmed();
    };
    EXPECT_EQ(xpath("string(/DigitalTemplate/Layer[LayerType='type-frame']/FrameImageArea/Image)"), base);
    // Dropping the last path section turns "/a/b/frame" into "/a/b", giving the mask's full path
    // beside the picture.
    EXPECT_EQ(xpath("string(/DigitalTemplate/Layer[LayerType='type-frame']/FrameImageArea/ImageMaskFile)"),
              base.section(QLatin1Char('/'), 0, -2) + QStringLiteral("/HR_frame_mask"));
    EXPECT_EQ(xpath("string(/DigitalTemplate/Layer[LayerType='type-frame']/FrameImageArea/HighResWidth)"),
              QStringLiteral("2400"));

    DigitalCanvas::Result read
        = DigitalCanvas::open(m_designer.get(), m_project.get(), page->getCanvasXmlFile(), false, 400);
    ASSERT_TRUE(read.ok()) << read.errorMessage().toStdString();
    const auto *back = dynamic_cast<FrameLayer *>(read.value()->getLayers().back().get());
    ASSERT_NE(back, nullptr);
    ImageFrame *first = back->getFirstImageFrame();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getImageFile(), base);
    EXPECT_EQ(first->getImageMaskFile(), QDir(folder).filePath(QStringLiteral("HR_frame_mask")));
    EXPECT_EQ(first->getHighResSize(), QSize(2400, 1800));
    EXPECT_EQ(first->getShapeObject().getShapeType(), QStringLiteral("ellipse"));
    EXPECT_FALSE(first->picture().getShownPicture().isNull());
    // The layer covers pixels 100 to 300, so the ellipse has its centre at (200, 200) and radii of
    // 100. The point (102, 102) is inside the bounding box, but 0.98² + 0.98² is about 1.92, above
    // 1, so it lies outside the ellipse.
    EXPECT_TRUE(first->containsPt(QPointF(200, 200)));
    EXPECT_FALSE(first->containsPt(QPointF(102, 102))) << "outside the ellipse";
}

TEST_F(FrameLayerTest, ASwappedLayoutRenamesTextFilesAndKeepsFramePictures)
{
    std::unique_ptr<DigitalCanvas> page = canvas(4.0, 4.0, QSize(400, 400));
    const QString folder = page->getCanvasDir();
    auto frame = std::make_unique<FrameLayer>(
        page.get(), 1, QRectF(0.25, 0.25, 0.5, 0.5), m_project.get(), Qt::blue);
    auto picture = std::make_unique<ImageFrame>(QRectF(0, 0, 1, 1),
                                                QStringLiteral("rectangle"),
                                                frame.get(),
                                                nullptr,
                                                nullptr,
                                                m_project.get(),
                                                QDir(folder).filePath(QStringLiteral("frame")),
                                                std::nullopt);
    picture->setImageMaskFile(QDir(folder).filePath(QStringLiteral("HR_frame_mask")));
    frame->addImageArea(std::move(picture));
    page->addLayer(std::move(frame), false, false);
    page->addLayer(std::make_unique<TextLayer>(
                       page.get(), 2, QRectF(0.1, 0.1, 0.2, 0.1), m_project.get(), Qt::white, false),
                   false,
                   false);
    // Taken after both layers are added, so applying it to the same page describes the same frame
    // and text layers.
    const std::unique_ptr<pugi::xml_document> layout = page->toXML(false, false);

    ASSERT_TRUE(page->setCanvasLayout(*layout).ok());
    // Layers are looked up on the page again after the swap instead of through pointers kept from
    // before it. The text layer was added last, and the frame sits at index 1.
    const auto *text = dynamic_cast<TextLayer *>(page->getLayers().back().get());
    ASSERT_NE(text, nullptr);
    EXPECT_TRUE(text->getTextImage().getTextImageFile().isEmpty())
        << "the new layout writes its own text files";
    const auto *kept = dynamic_cast<FrameLayer *>(page->getLayers()[1].get());
    ASSERT_NE(kept, nullptr);
    // Unlike the text layer's file name, which is cleared, the frame's mask path must survive the
    // swap unchanged.
    EXPECT_EQ(kept->getFirstImageFrame()->getImageMaskFile(),
              QDir(folder).filePath(QStringLiteral("HR_frame_mask")));
}

} // namespace
} // namespace orvella
