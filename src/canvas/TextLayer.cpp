/*
 * Connects a layer to the one text image that holds its content. Text, outline and file requests
 * are passed on to that image, while rotation, shadow and painting order are handled here. A layer
 * gets its text image in the public constructor or, when read from an element, in readTextElement;
 * until then only flush copes with its absence. The text image and the shadow both point back to
 * this layer, so they are made for it and not shared with a copy.
 */
#include "canvas/TextLayer.h"

#include "canvas/DigitalCanvas.h"
#include "canvas/ImageShadow.h"
#include "canvas/LayerElement.h"
#include "canvas/TemplateDesigner.h"
#include "canvas/TextImage.h"
#include "canvas/TextImageShadow.h"

#include <QPainter>
#include <QPainterPath>

#include <pugixml.hpp>

namespace orvella {

TextLayer::TextLayer(DigitalCanvas *canvas,
                     int sequence,
                     const QRectF &location,
                     ImageProject *project,
                     const QColor &color,
                     bool openEditor,
                     bool clientOnly)
    : Layer(canvas, sequence, location, project, color, clientOnly)
{
    // Made in the body, once the base class is complete, because the text image fits itself to
    // this layer.
    m_text = std::make_unique<TextImage>(parentWindow(), this, openEditor);
}

TextLayer::TextLayer(DigitalCanvas *canvas, ImageProject *project, bool clientOnly)
    : Layer(canvas, -1, QRectF(), project, QColor(), clientOnly)
{}

TextLayer::~TextLayer()
{
    // Inside a destructor this call resolves to this class's flush, while the text image still
    // exists.
    flush();
}

QWidget *TextLayer::parentWindow() const
{
    const TemplateDesigner *designer = getCanvas() ? getCanvas()->getTemplateDesigner() : nullptr;
    return designer ? designer->getImageMain() : nullptr;
}

IoResult<std::unique_ptr<Layer>> TextLayer::fromXml(
    DigitalCanvas *canvas, ImageProject *project, const pugi::xml_node &element, bool load, bool clientOnly)
{
    // The reading constructor is protected, so std::make_unique could not call it. On failure the
    // half-read layer is destroyed here.
    std::unique_ptr<TextLayer> layer(new TextLayer(canvas, project, clientOnly));
    const IoStatus read = layer->readTextElement(element, load);
    if (!read)
        return read;
    return std::unique_ptr<Layer>(std::move(layer));
}

IoStatus TextLayer::readTextElement(const pugi::xml_node &element, bool load)
{
    // Must come first: the text image expects the layer's pixel rectangle to be read already.
    const IoStatus common = LayerElement::readCommon(*this, element, true, false);
    if (!common)
        return common;
    IoResult<std::unique_ptr<TextImage>> text = TextImage::fromXml(parentWindow(), element, this);
    if (!text)
        return text.status();
    // Set before the shadows are read, since they take their shape from this layer's text.
    m_text = std::move(text).value();
    for (const pugi::xml_node &child : element.children("ImageShadow")) {
        IoResult<std::unique_ptr<ImageShadow>> shadow = TextImageShadow::fromXml(child, this, load);
        if (!shadow)
            return shadow.status();
        setShadow(std::move(shadow).value());
    }
    return IoStatus::success();
}

void TextLayer::appendXML(pugi::xml_node parent, bool identity, bool imageData)
{
    pugi::xml_node element = LayerElement::appendCommon(*this, parent, getLayerType(), true, false);
    m_text->appendXML(element, identity, imageData);
    LayerElement::appendShadow(*this, element, identity, imageData);
}

std::unique_ptr<Layer> TextLayer::cloneLayer() const
{
    DigitalCanvas *canvas = getCanvas();
    if (!canvas)
        return nullptr;
    // The constructor gives the copy a default text, with no editor opened; the clone fitted to
    // the copy then replaces it.
    auto copy = std::make_unique<TextLayer>(
        canvas, canvas->getNextLayerSequenceNum(), getLocation(), m_project, m_color, false);
    copy->m_text = m_text->cloneTextImage(copy.get());
    copyLayerSettings(*this, *copy);
    return copy;
}

void TextLayer::setLayerRotation(float degrees)
{
    // Turning the layer marks its shadow as changed.
    if (m_shadow)
        m_shadow->setShadowModified(true);
    m_rotation = degrees;
}

void TextLayer::rotateLayer(float degrees)
{
    if (m_shadow)
        m_shadow->setShadowModified(true);
    // Adds without wrapping: 350 turned by 20 is stored as 370.
    m_rotation += degrees;
}

void TextLayer::rotateLayout90()
{
    Layer::rotateLayout90();
    // Runs after the base class has turned the layer, so that the rectangle is fitted to the text
    // again.
    m_text->updateLayerSize();
}

float TextLayer::getBorderSize() const
{
    return m_text->getBorderSize();
}

void TextLayer::setBorderSize(float size)
{
    m_text->setBorderSize(size);
}

QColor TextLayer::getBorderColor() const
{
    return m_text->getBorderColor();
}

void TextLayer::setBorderColor(const QColor &color)
{
    m_text->setBorderColor(color);
}

void TextLayer::setTextImage(std::unique_ptr<TextImage> text)
{
    // A null text is ignored, because the other methods use the text image unchecked.
    if (text)
        m_text = std::move(text);
}

QPainterPath TextLayer::getTextShape() const
{
    return m_text->getTextShape();
}

void TextLayer::showTextEditor()
{
    m_text->showEditor();
}

IoResult<bool> TextLayer::generateTextImageMasks()
{
    return m_text->generateTextMaskFile();
}

void TextLayer::resetFileNameAndHighRes()
{
    Layer::resetFileNameAndHighRes();
    m_text->resetFileNames();
}

void TextLayer::paintLayer(QPainter &g)
{
    g.save();
    const QRect pixels = getLayerPosition();
    rotateGraphics(g);
    // Painted before the opacity and the clip are set, so neither setting made here applies to the
    // shadow, which may reach past the layer's rectangle.
    if (m_shadow)
        m_shadow->paintImage(g);
    if (m_opacity != 1.0f)
        g.setOpacity(m_opacity);
    g.save();
    // Set after the rotation, so the clip turns with the layer; the inner save confines it to the
    // text.
    g.setClipRect(pixels, Qt::IntersectClip);
    m_text->paintText(g, QRectF(pixels));
    g.restore();
    g.restore();
    // Both restores have run, so the highlight is drawn without the layer's opacity or clip and
    // needs the rotation applied again.
    if (getCanvas()->isLayerSelected(this)) {
        g.save();
        rotateGraphics(g);
        drawLayerHighlight(g, QRectF(pixels));
        g.restore();
    }
}

void TextLayer::flush()
{
    Layer::flush();
    // The text image is still null when reading failed before it was made and the destructor calls
    // this.
    if (m_text)
        m_text->flush();
}

} // namespace orvella
