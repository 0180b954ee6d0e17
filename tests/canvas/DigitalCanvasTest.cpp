#include "canvas/DigitalCanvas.h"

#include "base/DoubleFormat.h"
#include "base/XmlDocumentWriter.h"
#include "canvas/GuideLine.h"
#include "canvas/ImageArea.h"
#include "canvas/ImageAreaShape.h"
#include "canvas/ImageShadow.h"
#include "canvas/Layer.h"
#include "canvas/TemplateDesigner.h"
#include "image/ImageData.h"

#include "support/CanvasFixture.h"
#include "support/LogCapture.h"
#include "support/OutsideTool.h"
#include "support/RecordingDesignerViews.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>

#include <pugixml.hpp>

#include <gtest/gtest.h>

namespace orvella {
namespace {

QString layerElement(const QString &extra,
                     const QString &location
                     = QStringLiteral("<X>0.25</X><Y>0.0</Y><Width>0.5</Width><Height>1.0</Height>"))
{
    return QStringLiteral("<Layer>") + location
           + QStringLiteral("<ColorR>10</ColorR><ColorG>20</ColorG><ColorB>30</ColorB><ColorA>40</ColorA>"
                            "<Opacity>1.0</Opacity><Sequence>0</Sequence>")
           + extra + QStringLiteral("</Layer>");
}

QByteArray documentText(const QString &version, const QString &children)
{
    return (QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<DigitalTemplate><ID>111</ID>")
            + (version.isNull() ? QString()
                                : QStringLiteral("<Version>") + version + QStringLiteral("</Version>"))
            + QStringLiteral("<TemplateWidth>10.0</TemplateWidth><TemplateHeight>10.0</TemplateHeight>")
            + children + QStringLiteral("</DigitalTemplate>"))
        .toUtf8();
}

class DigitalCanvasTest : public test::CanvasFixture
{
protected:
    // A template.xml of the bytes in its own folder under Templates, opened on a canvas fitted to a
    // 1000 x 1000 view.
    DigitalCanvas::Result openText(const QByteArray &bytes, const QString &folder = QStringLiteral("doc"))
    {
        const QString file = writeFile(QStringLiteral("Orvella/Projects/canvas/Templates/") + folder
                                           + QStringLiteral("/template.xml"),
                                       bytes);
        return DigitalCanvas::open(m_designer.get(), m_project.get(), file);
    }

    static QByteArray bytesOf(DigitalCanvas &canvas, bool identity)
    {
        return XmlDocumentWriter::toBytes(*canvas.toXML(identity, identity));
    }
};

TEST_F(DigitalCanvasTest, WritesTheChildrenInOrderAndReadsBackToTheSameBytes)
{
    std::unique_ptr<DigitalCanvas> page = canvas(8.0, 10.0, QSize(800, 1000));
    ASSERT_TRUE(page);
    page->setDescription(QStringLiteral("Wedding"));
    page->addLayer(QRectF(0.1, 0.2, 0.3, 0.4), QColor(200, 10, 10));
    page->addGuideLine(
        std::make_unique<GuideLine>(page.get(), GuideLine::VERTICAL, 400, GuideLine::TYPE_USER_DEFINED));
    page->addGuideLine(
        std::make_unique<GuideLine>(page.get(), GuideLine::HORIZONTAL, 250, GuideLine::TYPE_LAB_DEFINED));
    const std::unique_ptr<pugi::xml_document> document = page->toXML(true, true);
    const pugi::xml_node root = document->child("DigitalTemplate");
    QStringList names;
    for (const pugi::xml_node &child : root.children())
        names << QString::fromUtf8(child.name());
    EXPECT_EQ(names,
              QStringList({"ID",
                           "Description",
                           "ImageDataID",
                           "TemplateWidth",
                           "TemplateHeight",
                           "ParentTemplateName",
                           "Version",
                           "LID",
                           "OrigTempID",
                           "Layer",
                           "Layer",
                           "GuideLine",
                           "GuideLine"}));
    EXPECT_STREQ(root.child("TemplateWidth").text().get(), "8.0");
    EXPECT_STREQ(root.child("TemplateHeight").text().get(), "10.0");
    EXPECT_STREQ(root.child("Version").text().get(), "1.5");
    EXPECT_FALSE(root.child("DefaultPrintSize"));

    const QString file = page->getCanvasXmlFile();
    ASSERT_TRUE(XmlDocumentWriter::write(*document, file).ok());
    const test::OutsideToolRun lint
        = test::runOutsideTool(QStringLiteral("xmllint"), {QStringLiteral("--noout"), file});
    EXPECT_EQ(lint.exitCode, 0) << lint.output.toStdString();

    DigitalCanvas::Result read = DigitalCanvas::open(m_designer.get(), m_project.get(), file);
    ASSERT_TRUE(read.ok()) << read.errorMessage().toStdString();
    EXPECT_FALSE(read.value()->isCanvasModified());
    QFile written(file);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(bytesOf(*read.value(), true), written.readAll());
}

TEST_F(DigitalCanvasTest, NumbersTakeTheShortestFormWithAFraction)
{
    const struct
    {
        double value;
        const char *text;
    } cases[] = {{0.25, "0.25"}, {1.0, "1.0"}, {0.0001, "1.0E-4"}};
    for (const auto &c : cases) {
        std::unique_ptr<DigitalCanvas> page = canvas(c.value, 1.0, QSize(100, 100));
        ASSERT_TRUE(page);
        const std::unique_ptr<pugi::xml_document> document = page->toXML(true, false);
        EXPECT_STREQ(document->child("DigitalTemplate").child("TemplateWidth").text().get(), c.text);
    }
}

TEST_F(DigitalCanvasTest, IdentityFollowsTheFlag)
{
    DigitalCanvas::Result read
        = openText(documentText(QStringLiteral("1.5"), QStringLiteral("<OrigTempID></OrigTempID>")));
    ASSERT_TRUE(read.ok()) << read.errorMessage().toStdString();
    EXPECT_STREQ(read.value()->toXML(true, false)->child("DigitalTemplate").child("OrigTempID").text().get(), "111");

    // A canvas whose original id is still empty takes the new id there too.
    const std::unique_ptr<DigitalCanvas> blank = canvas(4.0, 6.0, QSize(400, 600));
    const std::unique_ptr<pugi::xml_document> document = blank->toXML(false, false);
    const pugi::xml_node root = document->child("DigitalTemplate");
    const QString id = QString::fromUtf8(root.child("ID").text().get());
    EXPECT_FALSE(id.isEmpty());
    EXPECT_EQ(QString::fromUtf8(root.child("OrigTempID").text().get()), id);
    EXPECT_FALSE(root.child("DefaultPrintSize"));

    const std::unique_ptr<pugi::xml_document> kept = read.value()->toXML(false, false);
    EXPECT_STRNE(kept->child("DigitalTemplate").child("ID").text().get(), "111");
    EXPECT_STREQ(kept->child("DigitalTemplate").child("OrigTempID").text().get(), "111");
}

TEST_F(DigitalCanvasTest, VersionRuleConvertsOlderPositions)
{
    const struct
    {
        QString version;
        QString location;
        int left;
        int width;
        double widthFraction;
    } cases[] = {
        {QStringLiteral("1.5"),
         QStringLiteral("<X>0.25</X><Y>0.0</Y><Width>0.5</Width><Height>1.0</Height>"),
         250,
         500,
         0.5},
        {QStringLiteral("1.0"),
         QStringLiteral("<X>0.25</X><Y>0.0</Y><Width>0.9</Width><Height>1.0</Height><MaxX>0.7504</"
                        "MaxX><MaxY>1.0</MaxY>"),
         250,
         500,
         0.5},
        {QString(),
         QStringLiteral("<X>0.25</X><Y>0.0</Y><Width>0.5</Width><Height>1.0</Height>"),
         250,
         500,
         0.5},
    };
    int folder = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.version.toStdString());
        DigitalCanvas::Result read = openText(documentText(c.version, layerElement(QString(), c.location)),
                                              QString::number(++folder));
        ASSERT_TRUE(read.ok()) << read.errorMessage().toStdString();
        ASSERT_EQ(read.value()->getSize(), QSize(1000, 1000));
        const Layer &layer = *read.value()->getLayers().front();
        EXPECT_EQ(layer.getLayerPosition().left(), c.left);
        EXPECT_EQ(layer.getLayerPosition().width(), c.width);
        EXPECT_DOUBLE_EQ(layer.getLocation().width(), c.widthFraction);
        EXPECT_STREQ(read.value()->toXML(true, false)->child("DigitalTemplate").child("Version").text().get(),
                     "1.5");
    }
    EXPECT_DOUBLE_EQ(
        openText(documentText(QString(), QString()), QStringLiteral("v"))->get()->getCanvasVersionValue(),
        1.0);
}

TEST_F(DigitalCanvasTest, AlphaIsReadFromVersionOnePointFive)
{
    const struct
    {
        QString version;
        int alpha;
    } cases[] = {{QStringLiteral("1.4"), 255}, {QStringLiteral("1.5"), 40}};
    for (const auto &c : cases) {
        DigitalCanvas::Result read = openText(documentText(c.version, layerElement(QString())), c.version);
        ASSERT_TRUE(read.ok());
        EXPECT_EQ(read.value()->getLayers().front()->getColor().alpha(), c.alpha);
    }
}

TEST_F(DigitalCanvasTest, MissingEdgesAreDerived)
{
    DigitalCanvas::Result read = openText(documentText(QStringLiteral("1.5"), layerElement(QString())));
    ASSERT_TRUE(read.ok());
    const std::unique_ptr<pugi::xml_document> written = read.value()->toXML(true, false);
    const pugi::xml_node layer = written->child("DigitalTemplate").child("Layer");
    EXPECT_STREQ(layer.child("MaxX").text().get(), "0.75");
    EXPECT_STREQ(layer.child("MaxY").text().get(), "1.0");
}

TEST_F(DigitalCanvasTest, GuideLinesSnapToThePixelGrid)
{
    std::unique_ptr<DigitalCanvas> page = canvas(8.0, 8.0, QSize(800, 600));
    auto half
        = std::make_unique<GuideLine>(page.get(), GuideLine::VERTICAL, 400, GuideLine::TYPE_USER_DEFINED);
    GuideLine *guide = half.get();
    page->addGuideLine(std::move(half));
    page->setSize(QSize(801, 600));
    EXPECT_EQ(guide->getPosition(), 400);
    QImage drawn(801, 600, QImage::Format_RGB32);
    drawn.fill(Qt::white);
    QPainter g(&drawn);
    guide->drawLine(g);
    g.end();
    EXPECT_NE(drawn.pixel(401, 300), qRgb(255, 255, 255));
    EXPECT_EQ(drawn.pixel(400, 300), qRgb(255, 255, 255));

    DigitalCanvas::Result read = openText(documentText(
        QStringLiteral("1.5"),
        QStringLiteral("<GuideLine><Orientation>0</Orientation><Position>0.3333</Position></GuideLine>"
                       "<GuideLine><Orientation>0</Orientation><Position>0.3333</Position>"
                       "<GuideLineType>1</GuideLineType></GuideLine>")));
    ASSERT_TRUE(read.ok()) << read.errorMessage().toStdString();
    read.value()->setSize(QSize(600, 600));
    ASSERT_EQ(read.value()->getGuideLines().size(), 1u);
    EXPECT_TRUE(read.value()->getGuideLines().front()->canMove());
    // Read on the fitted 1000-pixel page: 333 / 1000.
    EXPECT_DOUBLE_EQ(read.value()->getGuideLines().front()->getFraction(), 333.0 / 1000.0);

    std::unique_ptr<DigitalCanvas> six = canvas(6.0, 6.0, QSize(600, 600));
    pugi::xml_document guideDocument;
    ASSERT_TRUE(guideDocument.load_string(
        "<GuideLine><Orientation>0</Orientation><Position>0.3333</Position></GuideLine>"));
    IoResult<std::unique_ptr<GuideLine>> snapped
        = GuideLine::readXML(guideDocument.child("GuideLine"), six.get());
    ASSERT_TRUE(snapped.ok());
    EXPECT_DOUBLE_EQ(snapped.value()->getFraction(), 199.0 / 600.0);
    pugi::xml_document written;
    snapped.value()->appendXML(written);
    EXPECT_EQ(QString::fromUtf8(written.child("GuideLine").child("Position").text().get()),
              DoubleFormat::toText(199.0 / 600.0));
}

TEST_F(DigitalCanvasTest, AnUnreadableGuideLineIsDroppedWithALogLineAndTheRestOpens)
{
    std::unique_ptr<DigitalCanvas> page = canvas(10, 10, QSize(1000, 1000));
    page->addLayer(QRectF(0.1, 0.1, 0.5, 0.5), Qt::red);
    const std::unique_ptr<pugi::xml_document> document = page->toXML(false, false);
    const struct
    {
        const char *orientation;
        const char *position;
    } guides[] = {{"left", "0.5"}, {"1", "half"}, {"1", "0.25"}};
    for (const auto &guide : guides) {
        pugi::xml_node element = document->document_element().append_child("GuideLine");
        element.append_child("Orientation").text().set(guide.orientation);
        element.append_child("Position").text().set(guide.position);
    }

    const test::LogCapture log;
    DigitalCanvas::Result read = openText(XmlDocumentWriter::toBytes(*document));
    ASSERT_TRUE(read.ok()) << read.errorMessage().toStdString();
    EXPECT_EQ(read.value()->getLayers().size(), 2u) << "the background and the added layer";
    ASSERT_EQ(read.value()->getGuideLines().size(), 1u);
    EXPECT_EQ(read.value()->getGuideLines().front()->getOrientation(), GuideLine::VERTICAL);
    const std::string text = log.text();
    EXPECT_NE(text.find("left"), std::string::npos) << text;
    EXPECT_NE(text.find("half"), std::string::npos) << text;
}

TEST_F(DigitalCanvasTest, MeasuresFitTheView)
{
    const struct
    {
        double width, height;
        QSize container;
        bool rulers;
        int maxDimension;
        QSize expected;
    } cases[] = {
        {10, 8, QSize(1000, 1000), false, -1, QSize(1000, 800)},
        {10, 8, QSize(1000, 1000), true, -1, QSize(970, 776)},
        {4, 6, QSize(1000, 300), false, 200, QSize(133, 200)},
        {4, 0, QSize(1000, 1000), false, -1, QSize(0, 0)},
    };
    for (const auto &c : cases) {
        test::RecordingDesignerViews views(c.container);
        m_designer->setContainer(&views);
        m_designer->showRuler(c.rulers);
        const QByteArray width = "<TemplateWidth>" + QByteArray::number(c.width) + ".0";
        const QByteArray height = "<TemplateHeight>" + QByteArray::number(c.height) + ".0";
        const QByteArray text = documentText(QStringLiteral("1.5"), QString())
                                    .replace("<TemplateWidth>10.0", width)
                                    .replace("<TemplateHeight>10.0", height);
        const QString file = writeFile(QStringLiteral("m/template.xml"), text);
        DigitalCanvas::Result read
            = DigitalCanvas::open(m_designer.get(), m_project.get(), file, std::nullopt, c.maxDimension);
        ASSERT_TRUE(read.ok()) << read.errorMessage().toStdString();
        EXPECT_EQ(read.value()->getCanvasDimension(), c.expected);
        m_designer->setContainer(nullptr);
    }
    m_designer->showRuler(false);

    const struct
    {
        int dpi;
        QSize pixels;
    } prints[] = {{300, QSize(2400, 3000)}, {250, QSize(2000, 2500)}};
    for (const auto &p : prints) {
        DigitalCanvas::Result page
            = DigitalCanvas::getRenderingInstance(m_project.get(), m_designer.get(), 8, 10, p.dpi);
        ASSERT_TRUE(page.ok());
        EXPECT_EQ(page.value()->getSize(), p.pixels);
    }

    const struct
    {
        int height;
        float pixels;
    } borders[] = {{940, 4.0f}, {470, 2.0f}};
    for (const auto &b : borders) {
        std::unique_ptr<DigitalCanvas> page = canvas(8, 10, QSize(500, b.height));
        EXPECT_FLOAT_EQ(page->getPixelStrokeSize(2.0f), b.pixels);
    }
}

class RecordingLayersUpdated : public DigitalCanvas::LayersUpdated
{
public:
    void layerAdded(Layer *) override { calls << QStringLiteral("added"); }
    void layerRemoved(Layer *) override { calls << QStringLiteral("removed"); }
    void layersSelected() override { calls << QStringLiteral("selected"); }
    void resetLayers(const std::vector<Layer *> &) override { calls << QStringLiteral("reset"); }
    void updateLayersSequence(const std::vector<Layer *> &) override { calls << QStringLiteral("sequence"); }
    QStringList calls;
};

TEST_F(DigitalCanvasTest, MovingPastTheEndsChangesNothing)
{
    std::unique_ptr<DigitalCanvas> page = canvas(8, 10, QSize(800, 1000));
    Layer *bottom = page->getLayers().front().get();
    Layer *top = page->addLayer(QRectF(0.1, 0.1, 0.2, 0.2), Qt::red);
    RecordingLayersUpdated listener;
    page->addLayersUpdatedListener(&listener);
    page->setCanvasModified(false);
    page->moveLayer(bottom, -1);
    page->moveLayer(top, 1);
    EXPECT_FALSE(page->isCanvasModified());
    EXPECT_TRUE(listener.calls.isEmpty());
    EXPECT_EQ(page->getLayers().front().get(), bottom);
    page->moveLayer(top, -1);
    EXPECT_TRUE(page->isCanvasModified());
    EXPECT_EQ(page->getLayers().front().get(), top);
    EXPECT_EQ(listener.calls, QStringList{QStringLiteral("sequence")});
}

TEST_F(DigitalCanvasTest, RotationAndReadingOrder)
{
    std::unique_ptr<DigitalCanvas> page = canvas(10, 10, QSize(1000, 1000));
    Layer *small = page->addLayer(QRectF(0.4, 0.4, 0.2, 0.1), Qt::red);
    EXPECT_FALSE(small->canRotate(91.0f));
    EXPECT_TRUE(small->canRotate(90.0f));
    Layer *wide = page->addLayer(QRectF(0.0, 0.4, 1.0, 0.1), Qt::red);
    EXPECT_FALSE(wide->canRotate(90.0f));

    const Layer::LayerComparator order;
    Layer *upper = page->addLayer(QRectF(0.5, 0.100, 0.1, 0.1), Qt::red);
    Layer *lowerLeft = page->addLayer(QRectF(0.2, 0.104, 0.1, 0.1), Qt::red);
    Layer *higherRight = page->addLayer(QRectF(0.9, 0.094, 0.1, 0.1), Qt::red);
    EXPECT_LT(order.compare(lowerLeft, upper), 0);
    EXPECT_LT(order.compare(higherRight, upper), 0);
    EXPECT_EQ(order.compare(upper, nullptr), 0);
}

TEST_F(DigitalCanvasTest, ADuplicateKeepsTheLookButNoImage)
{
    std::unique_ptr<DigitalCanvas> page = canvas(10, 10, QSize(1000, 1000));
    Layer *layer = page->addLayer(QRectF(0.2, 0.2, 0.3, 0.2), QColor(1, 2, 3));
    layer->getFirstImageArea()->setShapeType(QStringLiteral("ellipse"));
    layer->getFirstImageArea()->setBorderSize(3.0f);
    layer->getFirstImageArea()->setBorderColor(Qt::red);
    layer->getFirstImageArea()->setImageData(image(QStringLiteral("kept"), QSize(300, 200), Qt::red));
    layer->setLayerRotation(12.0f);
    layer->setOpacity(0.5f);
    layer->setShadow(std::make_unique<ImageShadow>(layer));
    layer->getShadow()->setShadowOffsetX(9);
    const std::unique_ptr<Layer> copy = layer->cloneLayer();
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->getSequence(), page->getNextLayerSequenceNum());
    EXPECT_EQ(copy->getLayerPosition(), layer->getLayerPosition());
    EXPECT_EQ(copy->getColor(), QColor(1, 2, 3));
    EXPECT_EQ(copy->getFirstImageArea()->getShapeObject().getShapeType(), QStringLiteral("ellipse"));
    EXPECT_FLOAT_EQ(copy->getFirstImageArea()->getBorderSize(), 3.0f);
    EXPECT_EQ(copy->getFirstImageArea()->getBorderColor(), QColor(Qt::red));
    EXPECT_EQ(copy->getFirstImageArea()->getImageData(), nullptr);
    EXPECT_FLOAT_EQ(copy->getLayerRotation(), 12.0f);
    EXPECT_FLOAT_EQ(copy->getOpacity(), 0.5f);
    EXPECT_TRUE(copy->isOpacityChanged());
    ASSERT_TRUE(copy->hasShadow());
    EXPECT_EQ(copy->getShadow()->getShadowOffsetX(), 9);
}

TEST_F(DigitalCanvasTest, MeetingEdgesLeaveNoGapAtAnySize)
{
    std::unique_ptr<DigitalCanvas> page = canvas(10, 10, QSize(1000, 1000));
    Layer *left = page->addLayer(QRectF(0.0, 0.0, 1.0 / 3.0, 1.0), Qt::red);
    Layer *right = page->addLayer(QRectF(1.0 / 3.0, 0.0, 2.0 / 3.0, 1.0), Qt::blue);
    left->getFirstImageArea()->setBorderSize(0.0f);
    right->getFirstImageArea()->setBorderSize(0.0f);
    for (int width = 97; width <= 1201; width += 37) {
        page->setSize(QSize(width, 50));
        EXPECT_EQ(left->getLayerPosition().left() + left->getLayerPosition().width(),
                  right->getLayerPosition().left())
            << width;
        const QImage rendered = page->generateImage();
        ASSERT_FALSE(rendered.isNull());
        for (int x = 0; x < width; ++x) {
            const QRgb pixel = rendered.pixel(x, 25);
            ASSERT_TRUE(pixel == qRgb(255, 0, 0) || pixel == qRgb(0, 0, 255)) << width << " at " << x;
        }
    }
}

TEST_F(DigitalCanvasTest, UnknownLayerTypesOpenPlainLayers)
{
    for (const QString &type : {QString(), QStringLiteral("<LayerType>type-sparkle</LayerType>")}) {
        DigitalCanvas::Result read
            = openText(documentText(QStringLiteral("1.5"), layerElement(type)), QString::number(type.size()));
        ASSERT_TRUE(read.ok()) << read.errorMessage().toStdString();
        EXPECT_EQ(read.value()->getLayers().front()->getLayerType(), QStringLiteral("type-layer"));
    }
}

TEST_F(DigitalCanvasTest, ClientOnlyLayersAreWrittenLastAndReadWhenAsked)
{
    const QByteArray text = documentText(
        QStringLiteral("1.5"),
        QString(layerElement(QString())).replace(QStringLiteral("Layer>"), QStringLiteral("ClientOnlyLayer>"))
            + layerElement(QString()));
    DigitalCanvas::Result with = openText(text, QStringLiteral("with"));
    ASSERT_TRUE(with.ok());
    EXPECT_EQ(with.value()->getClientOnlyLayers().size(), 1u);
    QStringList names;
    const std::unique_ptr<pugi::xml_document> written = with.value()->toXML(true, false);
    for (const pugi::xml_node &child : written->child("DigitalTemplate").children())
        names << QString::fromUtf8(child.name());
    EXPECT_LT(names.indexOf(QStringLiteral("Layer")), names.indexOf(QStringLiteral("ClientOnlyLayer")));

    const auto renderer = TemplateDesigner::getRenderingInstance(nullptr, QSize(600, 600));
    const QString file = QDir(m_folder).filePath(QStringLiteral("Templates/with/template.xml"));
    DigitalCanvas::Result without = DigitalCanvas::open(renderer.get(), m_project.get(), file);
    ASSERT_TRUE(without.ok());
    EXPECT_TRUE(without.value()->getClientOnlyLayers().empty());
}

TEST_F(DigitalCanvasTest, DescriptionFileHoldsFourLines)
{
    std::unique_ptr<DigitalCanvas> page = canvas(8.0, 10.0, QSize(800, 1000));
    page->setDescription(QStringLiteral("Family"));
    page->addLayer(QRectF(0.1, 0.1, 0.3, 0.3), Qt::gray);
    page->getLayers().front()->getFirstImageArea()->setHoldsImage(false);
    page->addLayer(QRectF(0.5, 0.5, 0.3, 0.3), Qt::gray);
    ASSERT_TRUE(page->writeDescriptionFile().ok());
    QFile file(page->getCanvasDescriptionFile());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("Family\n0.8\n2\n"));
}

TEST_F(DigitalCanvasTest, BadDocumentsMakeNoCanvas)
{
    const struct
    {
        const char *name;
        QByteArray bytes;
    } cases[] = {
        {"unparsable", QByteArray("<DigitalTemplate><ID>")},
        {"no root", QByteArray("<Other><TemplateWidth>1.0</TemplateWidth></Other>")},
        {"no width", QByteArray("<DigitalTemplate><TemplateHeight>1.0</TemplateHeight></DigitalTemplate>")},
        {"bad width",
         QByteArray("<DigitalTemplate><TemplateWidth>wide</TemplateWidth><TemplateHeight>1.0</"
                    "TemplateHeight></DigitalTemplate>")},
        {"bad layer", documentText(QStringLiteral("1.5"), QStringLiteral("<Layer><X>a</X></Layer>"))},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        DigitalCanvas::Result read
            = openText(c.bytes, QString::fromLatin1(c.name).replace(QLatin1Char(' '), QLatin1Char('_')));
        EXPECT_FALSE(read.ok());
        EXPECT_FALSE(read.errorMessage().isEmpty());
    }
    EXPECT_FALSE(
        DigitalCanvas::open(m_designer.get(), m_project.get(), pathInHome(QStringLiteral("missing.xml")))
            .ok());
}

TEST_F(DigitalCanvasTest, StoredPathsResolveInsideTheFolder)
{
    std::unique_ptr<DigitalCanvas> page = canvas(8, 10, QSize(800, 1000));
    const QString folder = page->getCanvasDir();
    writeFile(QStringLiteral("outside/x.jpg"), "x");
    ASSERT_TRUE(QFile::link(pathInHome(QStringLiteral("outside/x.jpg")),
                            QDir(folder).filePath(QStringLiteral("link.jpg"))));
    const QString inside = writeFile(QStringLiteral("Orvella/Projects/canvas/Templates/")
                                         + QFileInfo(folder).fileName() + QStringLiteral("/mine.jpg"),
                                     "m");
    EXPECT_EQ(page->getAttributeFileFromRootDir(QStringLiteral("/etc/passwd")),
              QDir(folder).filePath(QStringLiteral("passwd")));
    EXPECT_EQ(page->getAttributeFileFromRootDir(QStringLiteral("../../x.jpg")),
              QDir(folder).filePath(QStringLiteral("x.jpg")));
    EXPECT_EQ(page->getAttributeFileFromRootDir(QStringLiteral("C:\\Photos\\y.jpg")),
              QDir(folder).filePath(QStringLiteral("y.jpg")));
    EXPECT_TRUE(
        page->getAttributeFileFromRootDir(QDir(folder).filePath(QStringLiteral("link.jpg"))).isNull());
    EXPECT_EQ(page->getAttributeFileFromRootDir(inside), inside);
    EXPECT_TRUE(page->getAttributeFileFromRootDir(QString()).isNull());
}

TEST_F(DigitalCanvasTest, UndoRebuildsInPlaceAndALayoutSwapKeepsTheImages)
{
    std::unique_ptr<DigitalCanvas> page = canvas(8.0, 10.0, QSize(800, 1000));
    Layer *photo = page->addLayer(QRectF(0.1, 0.1, 0.3, 0.3), Qt::gray);
    const std::shared_ptr<ImageData> first = image(QStringLiteral("first"), QSize(600, 400), Qt::red);
    photo->getFirstImageArea()->setImageData(first);
    const std::unique_ptr<pugi::xml_document> before = page->toXML(true, true);
    const QByteArray beforeBytes = XmlDocumentWriter::toBytes(*before);

    page->addLayer(QRectF(0.5, 0.5, 0.2, 0.2), Qt::blue);
    RecordingLayersUpdated listener;
    page->addLayersUpdatedListener(&listener);
    page->setCanvasModified(false);
    ASSERT_TRUE(page->undo(*before).ok());
    EXPECT_EQ(page->getLayers().size(), 2u);
    EXPECT_FALSE(page->isCanvasModified());
    EXPECT_TRUE(listener.calls.isEmpty());
    EXPECT_EQ(page->getLayers().back()->getFirstImageArea()->getImageData(), first);
    EXPECT_EQ(bytesOf(*page, true), beforeBytes);

    // Another layout of three image layers: the one image goes to the first that holds images.
    std::unique_ptr<DigitalCanvas> other = canvas(8.0, 10.0, QSize(800, 1000));
    other->getLayers().front()->getFirstImageArea()->setHoldsImage(false);
    other->addLayer(QRectF(0.0, 0.0, 0.5, 0.5), Qt::green);
    other->addLayer(QRectF(0.5, 0.5, 0.5, 0.5), Qt::green);
    other->setParentTemplateName(QStringLiteral("Other"));
    ASSERT_TRUE(page->setCanvasLayout(*other->toXML(false, false)).ok());
    ASSERT_EQ(page->getLayers().size(), 3u);
    EXPECT_EQ(page->getLayers()[0]->getFirstImageArea()->getImageData(), nullptr);
    EXPECT_EQ(page->getLayers()[1]->getFirstImageArea()->getImageData(), first);
    EXPECT_EQ(page->getLayers()[2]->getFirstImageArea()->getImageData(), nullptr);
    EXPECT_EQ(page->getParentTemplateName(), QStringLiteral("Other"));
    EXPECT_TRUE(page->isCanvasModified());
    EXPECT_EQ(listener.calls, QStringList{QStringLiteral("reset")});
}

TEST_F(DigitalCanvasTest, LabGuideLinesShowAloneOnlyWhenTheViewsSaySo)
{
    std::unique_ptr<DigitalCanvas> page = canvas(4.0, 4.0, QSize(100, 100));
    page->getLayers().front()->getFirstImageArea()->setBorderSize(0.0f);
    page->addGuideLine(
        std::make_unique<GuideLine>(page.get(), GuideLine::VERTICAL, 30, GuideLine::TYPE_LAB_DEFINED));
    page->addGuideLine(
        std::make_unique<GuideLine>(page.get(), GuideLine::VERTICAL, 70, GuideLine::TYPE_USER_DEFINED));
    test::RecordingDesignerViews views;
    m_designer->setContainer(&views);
    const struct
    {
        bool custom;
        double value;
        bool lab, user;
    } cases[] = {{false, -1.0, false, false}, {false, 2.0, true, false}, {true, -1.0, true, true}};
    for (const auto &c : cases) {
        m_designer->enableCustomGuides(c.custom);
        views.labGuideLineValue = c.value;
        QImage shown(100, 100, QImage::Format_RGB32);
        QPainter g(&shown);
        page->paint(g);
        g.end();
        EXPECT_EQ(shown.pixel(30, 50) != qRgb(255, 255, 255), c.lab) << c.custom << c.value;
        EXPECT_EQ(shown.pixel(70, 50) != qRgb(255, 255, 255), c.user) << c.custom << c.value;
        // Rendered images never carry guide lines.
        const QImage rendered = page->generateImage();
        EXPECT_EQ(rendered.pixel(30, 50), qRgb(255, 255, 255));
    }
    m_designer->setContainer(nullptr);
}

} // namespace
} // namespace orvella
