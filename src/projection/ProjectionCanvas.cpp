/*
 * Wraps a composite document as the page the projection draws on, either built blank in memory or
 * opened from a frame's template file. Both factories hand a finished document to the private
 * constructor and pass a failed status on, so an existing object came from a document that loaded.
 * The full-screen window then asks for the photo layer of a frame, or adds its own covering layer,
 * and puts the image there. The menu entries carry command texts that the window's actionPerformed
 * compares.
 */
#include "projection/ProjectionCanvas.h"

#include "base/DoubleFormat.h"
#include "base/XmlUtils.h"
#include "canvas/DigitalCanvas.h"
#include "canvas/FrameLayer.h"
#include "canvas/Layer.h"
#include "canvas/TextLayer.h"
#include "projection/ProjectionGeometry.h"

#include <pugixml.hpp>

namespace orvella {

ProjectionCanvas::ProjectionCanvas(std::unique_ptr<DigitalCanvas> canvas, bool frame)
    : m_canvas(std::move(canvas))
    , m_frame(frame)
{}

// Defined here because the header only forward-declares DigitalCanvas, and the unique_ptr needs
// the complete type to delete it. The flush runs in the body, while the document still exists; the
// member is destroyed after it.
ProjectionCanvas::~ProjectionCanvas()
{
    if (m_canvas)
        m_canvas->flush();
}

QColor ProjectionCanvas::backgroundColor()
{
    return QColor(Qt::black);
}

QColor ProjectionCanvas::textColor()
{
    return QColor(Qt::lightGray);
}

// Writes the two sizes into a small template element in memory, so a blank page goes through the
// same kind of parsing as a stored template and no file is needed.
ProjectionCanvas::Result ProjectionCanvas::plain(ImageProject *project, TemplateDesigner *designer, double width,
                                                 double height)
{
    pugi::xml_document document;
    pugi::xml_node root = document.append_child("DigitalTemplate");
    XmlUtils::createNode(root, QStringLiteral("TemplateWidth"), DoubleFormat::toText(width));
    XmlUtils::createNode(root, QStringLiteral("TemplateHeight"), DoubleFormat::toText(height));
    DigitalCanvas::Result canvas = DigitalCanvas::fromElement(designer, project, root);
    if (!canvas)
        return canvas.status();
    // The constructor is private, so std::make_unique could not call it.
    return std::unique_ptr<ProjectionCanvas>(new ProjectionCanvas(std::move(canvas.value()), false));
}

ProjectionCanvas::Result ProjectionCanvas::frame(ImageProject *project, TemplateDesigner *designer,
                                                 const QString &templateFile)
{
    DigitalCanvas::Result canvas = DigitalCanvas::open(designer, project, templateFile);
    if (!canvas)
        return canvas.status();
    return std::unique_ptr<ProjectionCanvas>(new ProjectionCanvas(std::move(canvas.value()), true));
}

double ProjectionCanvas::getAspectRatio() const
{
    return m_canvas->getCanvasHeight() != 0.0 ? m_canvas->getCanvasWidth() / m_canvas->getCanvasHeight() : 0.0;
}

// Walks the layers from the back of the list, where the topmost one sits. The casts also match
// classes derived from the frame and text layers, so those are passed over too.
Layer *ProjectionCanvas::findPhotoLayer() const
{
    const std::vector<std::unique_ptr<Layer>> &layers = m_canvas->getLayers();
    for (auto layer = layers.rbegin(); layer != layers.rend(); ++layer) {
        if (!dynamic_cast<FrameLayer *>(layer->get()) && !dynamic_cast<TextLayer *>(layer->get()))
            return layer->get();
    }
    return nullptr;
}

Layer *ProjectionCanvas::addProjectionLayer()
{
    // Never saved: the projection writes nothing into a frame's folder.
    return m_canvas->addLayer(std::make_unique<Layer>(m_canvas.get(), m_canvas->getNextLayerSequenceNum(),
                                                      QRectF(0, 0, 1, 1), m_canvas->getProject(),
                                                      backgroundColor(), 1.0f, false),
                              false);
}

// The flag set by the factory picks the menu. The command texts must stay equal to those in
// FullScreenProjection::actionPerformed, which ignores a text it does not know.
std::vector<CanvasPopupItem> ProjectionCanvas::getPopupMenu(int orientation) const
{
    const auto item = [](CanvasPopupItem::Kind kind, const char *text, const char *command, bool checked) {
        CanvasPopupItem entry;
        entry.kind = kind;
        entry.text = QString::fromLatin1(text);
        entry.command = QString::fromLatin1(command);
        entry.checked = checked;
        return entry;
    };
    if (m_frame)
        return {item(CanvasPopupItem::Kind::Command, "Remove Frame", "removetemplate", false)};
    return {item(CanvasPopupItem::Kind::Check, "Horizontal Orientation", "horOrientation",
                 orientation == ProjectionGeometry::HORIZONTAL),
            item(CanvasPopupItem::Kind::Check, "Vertical Orientation", "vertOrientation",
                 orientation == ProjectionGeometry::VERTICAL)};
}

} // namespace orvella
