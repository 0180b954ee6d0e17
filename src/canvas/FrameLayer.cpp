/*
 * Reads, writes and paints a layer made of image frames with an optional shadow, and deletes the
 * frames' files. fromXml creates an empty layer, lets readFrameElement fill it and hands it out
 * after every required part was read; appendXML writes the same child elements back. Painting puts
 * the shadow lowest, then the pictures, then what each area draws over them.
 */
#include "canvas/FrameLayer.h"

#include "base/FileUtils.h"
#include "canvas/DigitalCanvas.h"
#include "canvas/ImageFrame.h"
#include "canvas/ImageShadow.h"
#include "canvas/LayerElement.h"

#include <QFileInfo>
#include <QPainter>

#include <pugixml.hpp>

namespace orvella {

FrameLayer::FrameLayer(DigitalCanvas *canvas,
                       int sequence,
                       const QRectF &location,
                       ImageProject *project,
                       const QColor &color,
                       bool clientOnly)
    : Layer(canvas, sequence, location, project, color, clientOnly)
{}

// Start values for fromXml, which reads the element into the layer afterwards.
FrameLayer::FrameLayer(DigitalCanvas *canvas, ImageProject *project, bool clientOnly)
    : Layer(canvas, -1, QRectF(), project, QColor(), clientOnly)
{}

IoResult<std::unique_ptr<Layer>> FrameLayer::fromXml(
    DigitalCanvas *canvas, ImageProject *project, const pugi::xml_node &element, bool load, bool clientOnly)
{
    // Plain new, because std::make_unique cannot reach the private constructor. On a failure below
    // the pointer destroys the half-read layer.
    std::unique_ptr<FrameLayer> layer(new FrameLayer(canvas, project, clientOnly));
    const IoStatus read = layer->readFrameElement(element, load);
    if (!read)
        return read;
    return std::unique_ptr<Layer>(std::move(layer));
}

IoStatus FrameLayer::readFrameElement(const pugi::xml_node &element, bool load)
{
    const IoStatus common = LayerElement::readCommon(*this, element, false, false);
    if (!common)
        return common;
    // Children are taken in document order, so the first FrameImageArea becomes the main one.
    // Elements of other names are ignored.
    for (const pugi::xml_node &child : element.children()) {
        const std::string_view name = child.name();
        if (name == "FrameImageArea") {
            IoResult<std::unique_ptr<ImageFrame>> frame = ImageFrame::fromXml(m_project, child, this, load);
            if (!frame)
                return frame.status();
            addImageArea(std::move(frame).value());
        } else if (name == "ImageShadow") {
            IoResult<std::unique_ptr<ImageShadow>> shadow = ImageShadow::fromXml(child, this, load);
            if (!shadow)
                return shadow.status();
            setShadow(std::move(shadow).value());
        }
    }
    return IoStatus::success();
}

void FrameLayer::appendXML(pugi::xml_node parent, bool identity, bool imageData)
{
    pugi::xml_node element
        = LayerElement::appendCommon(*this, parent, QStringLiteral("type-frame"), false, false);
    for (const std::unique_ptr<ImageArea> &area : getImageAreas())
        area->appendXML(element.append_child("FrameImageArea"), identity, imageData);
    LayerElement::appendShadow(*this, element, identity, imageData);
}

// Null both for a layer without areas and for a first area of another kind, as the cast passes a
// null pointer through.
ImageFrame *FrameLayer::getFirstImageFrame() const
{
    return dynamic_cast<ImageFrame *>(getFirstImageArea());
}

// Removes files only; the areas stay in the layer and keep their file names.
void FrameLayer::deleteFrameImages()
{
    for (const std::unique_ptr<ImageArea> &area : getImageAreas()) {
        const auto *frame = dynamic_cast<const ImageFrame *>(area.get());
        // A document may name any file: only the canvas's own are deleted.
        if (!frame || frame->getImageFile().isEmpty()
            || !CanvasFolder(*getCanvas()).isInsideCanvasDir(frame->getImageFile()))
            continue;
        if (QFileInfo(frame->getImageFile()).isDir())
            FileUtils::deleteDir(frame->getImageFile());
        else
            FileUtils::deleteFile(frame->getImageFile());
    }
}

void FrameLayer::paintLayer(QPainter &g)
{
    g.save();
    const QRectF pixels(getLayerPosition());
    const bool selected = getCanvas()->isLayerSelected(this);
    if (selected)
        drawLayerHighlight(g, pixels);
    rotateGraphics(g);
    if (m_shadow)
        m_shadow->paintImage(g);
    const auto &areas = getImageAreas();
    // Backwards, so that the first area is painted last and lies on top. The borders follow in a
    // second pass, or the picture of one area could cover the border of another.
    for (auto area = areas.rbegin(); area != areas.rend(); ++area)
        (*area)->paintImage(g);
    for (auto area = areas.rbegin(); area != areas.rend(); ++area)
        (*area)->paintArea(g);
    // Drawn a second time because the pictures may have covered the first highlight.
    if (selected)
        drawLayerHighlight(g, pixels);
    g.restore();
}

} // namespace orvella
