#pragma once

#include "base/IoResult.h"

#include <memory>

namespace pugi {
class xml_node;
}

namespace orvella {

class ImageArea;
class ImageProject;
class Layer;

// Reads an image area from its ImageArea element of template.xml: the image and crop mask it shows
// (the project's, or for a render the records the element carries), its lab services, place,
// files, border, placeholder flag and shape. The image layer's reader asks it for every ImageArea
// child.
//
// Threads: the canvas's thread only, as the areas it makes.
class ImageAreaReader
{
public:
    // An area of the layer (not owned); for a render it loads no preview. Fails on a missing or
    // malformed ImageX, ImageY, ImageWidth or ImageHeight.
    static IoResult<std::unique_ptr<ImageArea>>
    read(ImageProject *project, const pugi::xml_node &element, Layer *layer, bool rendering);
};

} // namespace orvella
