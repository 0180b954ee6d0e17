/*
 * Checks the canvas for projections in its two forms: a plain one made from a width and height,
 * and one loaded from a frame's template file. Frame tests first write a template with chosen
 * layer kinds through the canvas's own XML output, then load it back, so writing and reading are
 * both exercised. The main concerns are which layer takes the photo, where a new projection layer
 * goes, and which menu entries each form offers.
 */
#include "projection/ProjectionCanvas.h"

#include "base/XmlDocumentWriter.h"
#include "canvas/FrameLayer.h"
#include "canvas/ImageArea.h"
#include "canvas/Layer.h"
#include "canvas/TextLayer.h"
#include "projection/ProjectionGeometry.h"

#include "support/CanvasFixture.h"

#include <QDir>
#include <QFile>

#include <pugixml.hpp>

#include <gtest/gtest.h>

namespace orvella {
namespace {

class ProjectionCanvasTest : public test::CanvasFixture
{
protected:
    // The layer kinds that matter when the photo layer is searched for; only Image can be one.
    enum class Kind { Image, Frame, Text };

    // A frame's template.xml of 10 x 8 inches with layers of these kinds, bottom first.
    QString writeFrame(const QString &name, const std::vector<Kind> &layers)
    {
        std::unique_ptr<DigitalCanvas> page = canvas(10, 8, QSize(1000, 800));
        // The new canvas comes with a layer of its own. It is removed so that the file holds just
        // the kinds asked for and their indexes match the list.
        page->removeLayer(page->getLayers().front().get(), false);
        int sequence = 0;
        for (Kind kind : layers) {
            // Position and size are fractions of the page. Each layer sits a tenth further right
            // than the one below: the third starts at 0.2 and is half the page wide.
            const QRectF place(0.1 * sequence, 0.1, 0.5, 0.5);
            if (kind == Kind::Image)
                page->addLayer(std::make_unique<Layer>(page.get(), sequence, place, m_project.get(), Qt::red), false, false);
            else if (kind == Kind::Frame)
                page->addLayer(std::make_unique<FrameLayer>(page.get(), sequence, place, m_project.get(), Qt::blue), false, false);
            else
                page->addLayer(std::make_unique<TextLayer>(page.get(), sequence, place, m_project.get(), Qt::white, false),
                               false, false);
            ++sequence;
        }
        const QString folder = pathInHome(QStringLiteral("frames/") + name);
        EXPECT_TRUE(QDir().mkpath(folder));
        const QString file = QDir(folder).filePath(QStringLiteral("template.xml"));
        EXPECT_TRUE(XmlDocumentWriter::write(*page->toXML(true, false), file).ok());
        page->flush();
        return file;
    }
};

TEST_F(ProjectionCanvasTest, APlainCanvasOffersTheOrientationsAndGetsAFullCanvasLayer)
{
    ProjectionCanvas::Result made = ProjectionCanvas::plain(m_project.get(), m_designer.get(), 8, 10);
    ASSERT_TRUE(made.ok()) << made.errorMessage().toStdString();
    ProjectionCanvas &plain = *made.value();
    EXPECT_FALSE(plain.hasFrame());
    // Width over height: 8 / 10 = 0.8.
    EXPECT_DOUBLE_EQ(plain.getAspectRatio(), 0.8);
    // A plain canvas starts without layers, so there is no photo layer until addProjectionLayer()
    // makes one.
    EXPECT_TRUE(plain.canvas().getLayers().empty());
    EXPECT_EQ(plain.findPhotoLayer(), nullptr);

    // The canvas owns the new layer, so this pointer is good only while the canvas and the layer
    // in it last.
    Layer *layer = plain.addProjectionLayer();
    ASSERT_EQ(plain.canvas().getLayers().size(), 1u);
    // Fractions again: from the corner over the full width and height.
    EXPECT_EQ(layer->getLayerPercentagePosition(), QRectF(0, 0, 1, 1));
    EXPECT_EQ(layer->getColor(), ProjectionCanvas::backgroundColor());
    EXPECT_FLOAT_EQ(layer->getOpacity(), 1.0f);
    ASSERT_NE(layer->getFirstImageArea(), nullptr);
    EXPECT_TRUE(plain.canvas().getCanvasDir().isEmpty()) << "a plain canvas has no folder to write into";

    // The same 8 x 10 canvas is asked twice, so the tick has to follow the orientation passed in
    // and not the canvas's own shape.
    for (int orientation : {ProjectionGeometry::HORIZONTAL, ProjectionGeometry::VERTICAL}) {
        const std::vector<CanvasPopupItem> items = plain.getPopupMenu(orientation);
        ASSERT_EQ(items.size(), 2u);
        EXPECT_EQ(items[0].text, QStringLiteral("Horizontal Orientation"));
        EXPECT_EQ(items[0].command, QStringLiteral("horOrientation"));
        EXPECT_EQ(items[0].checked, orientation == ProjectionGeometry::HORIZONTAL);
        EXPECT_EQ(items[1].text, QStringLiteral("Vertical Orientation"));
        EXPECT_EQ(items[1].command, QStringLiteral("vertOrientation"));
        EXPECT_EQ(items[1].checked, orientation == ProjectionGeometry::VERTICAL);
    }
}

TEST_F(ProjectionCanvasTest, AFramesPhotoLayerIsTheTopmostThatIsNeitherFrameNorText)
{
    struct Case
    {
        const char *name;
        std::vector<Kind> layers;
        // Counts from the bottom, as the layers do. In "FrameOverTwoPhotos" the frame at 2 is
        // passed over and the upper photo, 1, wins over 0.
        int photo; // index, -1 for none
    };
    for (const Case &c : {Case{"TextOverPhoto", {Kind::Image, Kind::Text}, 0},
                          Case{"FrameOverTwoPhotos", {Kind::Image, Kind::Image, Kind::Frame}, 1},
                          Case{"FrameAndTextOnly", {Kind::Frame, Kind::Text}, -1},
                          Case{"NoLayers", {}, -1}}) {
        const QString file = writeFrame(QString::fromLatin1(c.name), c.layers);
        ProjectionCanvas::Result made = ProjectionCanvas::frame(m_project.get(), m_designer.get(), file);
        ASSERT_TRUE(made.ok()) << c.name << ": " << made.errorMessage().toStdString();
        ProjectionCanvas &frame = *made.value();
        EXPECT_TRUE(frame.hasFrame());
        // The size comes back from the file: 10 / 8 = 1.25.
        EXPECT_DOUBLE_EQ(frame.getAspectRatio(), 1.25);
        const auto &layers = frame.canvas().getLayers();
        // Must hold before the index below is used on the loaded layers.
        ASSERT_EQ(layers.size(), c.layers.size()) << c.name;
        Layer *photo = frame.findPhotoLayer();
        EXPECT_EQ(photo, c.photo < 0 ? nullptr : layers[std::size_t(c.photo)].get()) << c.name;

        const std::vector<CanvasPopupItem> items = frame.getPopupMenu(ProjectionGeometry::HORIZONTAL);
        // With a frame the orientation entries give way to the one that removes it, even where the
        // frame has no layer for a photo.
        ASSERT_EQ(items.size(), 1u);
        EXPECT_EQ(items[0].text, QStringLiteral("Remove Frame"));
        EXPECT_EQ(items[0].command, QStringLiteral("removetemplate"));
    }
}

TEST_F(ProjectionCanvasTest, AFrameOfFrameAndTextLayersGetsTheProjectionLayerOnTop)
{
    const QString file = writeFrame(QStringLiteral("Ornate"), {Kind::Frame, Kind::Text});
    ProjectionCanvas::Result made = ProjectionCanvas::frame(m_project.get(), m_designer.get(), file);
    ASSERT_TRUE(made.ok()) << made.errorMessage().toStdString();
    // Read after loading but before the layer is added, so a difference later can only come from
    // adding it.
    const QByteArray before = [&file] {
        QFile read(file);
        return read.open(QIODevice::ReadOnly) ? read.readAll() : QByteArray();
    }();
    Layer *layer = made.value()->addProjectionLayer();
    // Layers run from bottom to top, so the last one lies above the frame and the text.
    EXPECT_EQ(made.value()->canvas().getLayers().back().get(), layer);
    QFile after(file);
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_EQ(after.readAll(), before) << "the frame's file is left as it was";
}

TEST_F(ProjectionCanvasTest, AnUnreadableFrameFails)
{
    const QString file = pathInHome(QStringLiteral("broken/template.xml"));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(file).path()));
    QFile write(file);
    ASSERT_TRUE(write.open(QIODevice::WriteOnly));
    // The XML breaks off inside an open element, so it is not well formed and cannot be parsed as
    // a template.
    write.write("<DigitalTemplate><TemplateWidth>x");
    // Closing flushes the buffered bytes to disk before the frame is read.
    write.close();
    EXPECT_FALSE(ProjectionCanvas::frame(m_project.get(), m_designer.get(), file).ok());
}

} // namespace
} // namespace orvella
