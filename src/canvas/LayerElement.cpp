/*
 * Turns a layer's XML element into a Layer and back. Reading picks the kind from the LayerType
 * text: text and frame layers go to their own classes, and the rest is read here, shared children
 * first, then the mask file, the areas and the shadow. The first value that fails ends the read
 * with its status, and the layer built so far is dropped. Writing starts with appendCommon, which
 * returns the new element so that a caller can go on adding children to it, the shadow among them.
 */
#include "canvas/LayerElement.h"

#include "base/DoubleFormat.h"
#include "base/FloatFormat.h"
#include "base/NumberText.h"
#include "base/XmlUtils.h"
#include "canvas/DigitalCanvas.h"
#include "canvas/FrameLayer.h"
#include "canvas/ImageArea.h"
#include "canvas/ImageAreaReader.h"
#include "canvas/ImageShadow.h"
#include "canvas/Layer.h"
#include "canvas/PageGeometry.h"
#include "canvas/TextLayer.h"

#include <QFileInfo>

#include <pugixml.hpp>

#include <algorithm>

namespace orvella {

IoResult<std::unique_ptr<Layer>> LayerElement::read(
    DigitalCanvas *canvas, ImageProject *project, const pugi::xml_node &element, bool load, bool clientOnly)
{
    const QString type = XmlUtils::getNodeValue(element, QStringLiteral("LayerType"));
    if (type == QLatin1String("type-text"))
        return TextLayer::fromXml(canvas, project, element, load, clientOnly);
    if (type == QLatin1String("type-frame"))
        return FrameLayer::fromXml(canvas, project, element, load, clientOnly);
    // An unknown or missing type doesn't fail: it is read as an image layer.
    std::unique_ptr<Layer> layer(new Layer(canvas, project));
    layer->m_clientOnly = clientOnly;
    const IoStatus read = readImageLayer(*layer, element, load);
    if (!read)
        return read;
    return layer;
}

IoStatus LayerElement::readImageLayer(Layer &layer, const pugi::xml_node &element, bool load)
{
    const IoStatus common = readCommon(layer, element, true, true);
    if (!common)
        return common;
    const QString mask = XmlUtils::getNodeValue(element, QStringLiteral("OpacityMaskFile"));
    if (!mask.isEmpty())
        layer.m_opacityMaskFile = CanvasFolder(*layer.m_canvas).getFileInCanvasDir(mask);

    // Areas are added in document order and other child names are passed over. A later ImageShadow
    // replaces an earlier one.
    for (const pugi::xml_node &child : element.children()) {
        const std::string_view name = child.name();
        if (name == "ImageArea") {
            // The area is given the layer's address. read keeps the layer on the heap, so that
            // address still holds after ownership passes to the caller.
            IoResult<std::unique_ptr<ImageArea>> area
                = ImageAreaReader::read(layer.m_project, child, &layer, load);
            if (!area)
                return area.status();
            layer.addImageArea(std::move(area).value());
        } else if (name == "ImageShadow") {
            IoResult<std::unique_ptr<ImageShadow>> shadow = ImageShadow::fromXml(child, &layer, load);
            if (!shadow)
                return shadow.status();
            layer.m_shadow = std::move(shadow).value();
        }
    }
    return IoStatus::success();
}

// Fills the layer as it goes, so a failure leaves it partly set and the caller has to discard it.
IoStatus LayerElement::readCommon(Layer &layer, const pugi::xml_node &element, bool withRotation, bool alpha)
{
    const auto text = [&element](const char *tag) {
        return XmlUtils::getNodeValue(element, QString::fromLatin1(tag));
    };
    const std::optional<int> sequence = NumberText::toInt(text("Sequence"), NumberText::Whole::BlanksAround);
    if (!sequence)
        return IoStatus::failure(NumberText::forInputString(text("Sequence")));
    layer.m_sequence = *sequence;
    const IoStatus located = layer.openLocation(element);
    if (!located)
        return located;
    // Only a null text skips the rotation and leaves m_rotation as it was. An empty text that
    // isn't null still goes to the parser.
    if (withRotation && !text("LayerRotation").isNull()) {
        const std::optional<float> rotation = NumberText::toFloat(text("LayerRotation"));
        if (!rotation)
            return IoStatus::failure(NumberText::forInputString(text("LayerRotation")));
        layer.m_rotation = *rotation;
    }
    // The 255 stays in place when the loop below stops after three components, which makes the
    // colour opaque.
    int components[4] = {0, 0, 0, 255};
    const char *names[4] = {"ColorR", "ColorG", "ColorB", "ColorA"};
    const bool withAlpha
        = alpha && layer.m_canvas->getCanvasVersionValue() >= 1.5 && !text("ColorA").isNull();
    for (int i = 0; i < (withAlpha ? 4 : 3); ++i) {
        const std::optional<int> value = NumberText::toInt(text(names[i]), NumberText::Whole::BlanksAround);
        if (!value)
            return IoStatus::failure(NumberText::forInputString(text(names[i])));
        // Out-of-range numbers are pulled in, 300 to 255 and -5 to 0, because QColor is invalid
        // outside 0 to 255.
        components[i] = std::clamp(*value, 0, 255);
    }
    layer.m_color = QColor(components[0], components[1], components[2], components[3]);
    const std::optional<float> opacity = NumberText::toFloat(text("Opacity"));
    if (!opacity)
        return IoStatus::failure(NumberText::forInputString(text("Opacity")));
    layer.m_opacity = *opacity;
    return IoStatus::success();
}

pugi::xml_node LayerElement::appendCommon(
    Layer &layer, pugi::xml_node parent, const QString &type, bool rotation, bool alpha)
{
    const QRectF &location = layer.m_location;
    if (!layer.m_roundedLocation) {
        const double w = layer.m_canvas->getWidth();
        const double h = layer.m_canvas->getHeight();
        const double right = location.x() + location.width();
        const double bottom = location.y() + location.height();
        // The width and height of this rectangle hold the right and bottom edges, not sizes; MaxX
        // and MaxY are written from them. Edges are rounded to whole pixels: x 0.1 and width
        // 0.3333 on a 600 pixel canvas end at 259.98, stored as 260 / 600. A canvas without size
        // keeps the plain sum, which avoids dividing by zero.
        layer.m_roundedLocation = QRectF(location.x(),
                                         location.y(),
                                         w > 0 ? PageGeometry::nearest(right * w) / w : right,
                                         h > 0 ? PageGeometry::nearest(bottom * h) / h : bottom);
    }
    pugi::xml_node element = parent.append_child(layer.getBaseTag().toUtf8().constData());
    const auto add = [&element](const char *tag, const QString &value) {
        XmlUtils::createNode(element, QString::fromLatin1(tag), value);
    };
    add("LayerType", type);
    add("X", DoubleFormat::toText(location.x()));
    add("Y", DoubleFormat::toText(location.y()));
    add("Width", DoubleFormat::toText(location.width()));
    add("Height", DoubleFormat::toText(location.height()));
    add("MaxX", DoubleFormat::toText(layer.m_roundedLocation->width()));
    add("MaxY", DoubleFormat::toText(layer.m_roundedLocation->height()));
    if (rotation)
        add("LayerRotation", FloatFormat::toText(layer.m_rotation));
    add("ColorR", QString::number(layer.m_color.red()));
    add("ColorG", QString::number(layer.m_color.green()));
    add("ColorB", QString::number(layer.m_color.blue()));
    if (alpha)
        add("ColorA", QString::number(layer.m_color.alpha()));
    add("Opacity", FloatFormat::toText(layer.m_opacity));
    // Without a mask the child is still written, with empty text, which readImageLayer takes as no
    // mask.
    if (alpha)
        add("OpacityMaskFile",
            layer.m_opacityMaskFile.isEmpty() ? QStringLiteral("")
                                              : QFileInfo(layer.m_opacityMaskFile).absoluteFilePath());
    // Written for every layer, while LayerRotation depends on the flag. readCommon takes the angle
    // from LayerRotation alone.
    add("Rotation", FloatFormat::toText(layer.m_rotation));
    add("Sequence", QString::number(layer.m_sequence));
    return element;
}

void LayerElement::appendShadow(const Layer &layer, pugi::xml_node element, bool identity, bool imageData)
{
    if (ImageShadow *shadow = layer.getShadow())
        shadow->appendXML(element.append_child("ImageShadow"), identity, imageData);
}

} // namespace orvella
