/*
 * Turns a product's width and height in inches into a saved template. generate() checks the size,
 * opens a blank canvas on a designer local to the call, sizes it in pixels and inches, lets the
 * subclass add its layers through addProductLayers(), and then saves. The outcome of the save is
 * the outcome of the call.
 */
#include "templates/ProductTemplateGenerator.h"

#include "base/AppState.h"
#include "canvas/DigitalCanvas.h"
#include "canvas/Layer.h"
#include "canvas/TemplateDesigner.h"

#include <QSize>

#include <cmath>

namespace orvella {

ProductTemplateGenerator::ProductTemplateGenerator(const QString &name,
                                                   TemplateGroup *group,
                                                   std::shared_ptr<ImageSize> defaultPrintSize,
                                                   double width,
                                                   double height)
    : m_name(name)
    , m_group(group)
    , m_defaultPrintSize(std::move(defaultPrintSize))
    , m_width(width)
    , m_height(height)
{}

ProductTemplateGenerator::~ProductTemplateGenerator() = default;

// Both comparisons are negated so that NaN, which is not above 0 either, is refused as well.
IoResult<QString> ProductTemplateGenerator::generate()
{
    // A page without height can be neither fitted nor rendered.
    if (!(m_width > 0.0) || !(m_height > 0.0))
        return IoStatus::failure(QStringLiteral("The product's width and height must be above 0."));
    // Declared before the canvas, so the canvas, made with this designer's address, is destroyed
    // first.
    TemplateDesigner designer(AppState::getDialogParent(), QSize(600, 600));
    DigitalCanvas::Result made = DigitalCanvas::newCanvas(AppState::getProject(), &designer);
    if (!made)
        return IoStatus::failure(made.errorMessage());
    std::unique_ptr<DigitalCanvas> canvas = std::move(made).value();
    // Adding 0.5 and taking the floor rounds to the nearest pixel: 3.47 inches give 249.84, so
    // 250.
    canvas->setSize(QSize(int(std::floor(m_width * 72.0 + 0.5)), int(std::floor(m_height * 72.0 + 0.5))));
    canvas->setCanvasWidth(m_width);
    canvas->setCanvasHeight(m_height);
    canvas->getLayers()[0]->setLayerPercentageLocation(QRectF(0.0, 0.0, 1.0, 1.0));
    canvas->setDefaultPrintSize(m_defaultPrintSize);
    addProductLayers(*canvas);
    IoResult<QString> saved = designer.saveAsTemplate(*canvas, m_name, m_group, false);
    canvas->flush();
    return saved;
}

} // namespace orvella
