#pragma once

#include "base/IoResult.h"

#include <QString>

#include <memory>

namespace orvella {

class DigitalCanvas;
class ImageSize;
class TemplateGroup;

// Builds a product's library template from a few numbers: a blank canvas of the product's size at
// 72 pixels an inch, the product's own layers, saved into the library through an off-screen
// designer. A short-lived value, used once.
//
// Threads: the calling thread; the designer and canvas belong to the call.
class ProductTemplateGenerator
{
public:
    virtual ~ProductTemplateGenerator();

    // Saves the template into the group (none: the library only); answers its folder. A width or
    // height of 0 or less is refused before anything is made.
    IoResult<QString> generate();

    virtual void addProductLayers(DigitalCanvas &canvas) = 0;

protected:
    // The group is not owned and outlives the generator; the print size may be null.
    ProductTemplateGenerator(const QString &name,
                             TemplateGroup *group,
                             std::shared_ptr<ImageSize> defaultPrintSize,
                             double width,
                             double height);

    QString m_name;
    TemplateGroup *m_group; // not owned
    std::shared_ptr<ImageSize> m_defaultPrintSize;
    double m_width;
    double m_height;
};

} // namespace orvella
