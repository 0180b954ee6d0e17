#pragma once

#include "base/IoResult.h"

#include <QString>

#include <memory>

namespace pugi {
class xml_node;
}

namespace orvella {

class DigitalCanvas;
class ImageProject;
class Layer;

// A layer's element of template.xml. It reads a layer of any kind from its Layer or
// ClientOnlyLayer element (a text or frame layer by its LayerType), and reads and writes the
// children that every kind shares, from LayerType to Sequence, for the kinds' own readers and
// writers. The canvas's document reader asks it for each layer it meets.
//
// Threads: the canvas's thread only, as the layers it reads and writes.
class LayerElement
{
public:
    // Fails on a missing or malformed required child.
    static IoResult<std::unique_ptr<Layer>> read(DigitalCanvas *canvas,
                                                 ImageProject *project,
                                                 const pugi::xml_node &element,
                                                 bool load,
                                                 bool clientOnly);
    // Sequence, place, the rotation when asked, colour (with a version 1.5 ColorA when asked, else
    // opaque) and opacity.
    static IoStatus readCommon(Layer &layer, const pugi::xml_node &element, bool withRotation, bool alpha);
    // Appends the layer's element with the children every kind writes, from LayerType to Sequence:
    // the LayerRotation, ColorA and OpacityMaskFile children only when asked. Rebuilds missing edge
    // fractions first.
    static pugi::xml_node
    appendCommon(Layer &layer, pugi::xml_node parent, const QString &type, bool rotation, bool alpha);
    // The ImageShadow child, when the layer has a shadow.
    static void appendShadow(const Layer &layer, pugi::xml_node element, bool identity, bool imageData);

private:
    // The children an image layer adds to the shared ones: its mask file, areas and shadow.
    static IoStatus readImageLayer(Layer &layer, const pugi::xml_node &element, bool load);
};

} // namespace orvella
