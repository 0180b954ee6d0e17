/*
 * Keeps an ordered list of pointers to the canvas's layers. The user's changes end in
 * notifyLayersSelected so that listeners follow, while the quiet ones touch only the list. Passing
 * a null guide to the canvas after selecting drops the guide without emptying the selection just
 * made.
 */
#include "canvas/CanvasSelection.h"

#include "canvas/DigitalCanvas.h"
#include "canvas/Layer.h"
#include "canvas/TemplateDesigner.h"

#include <algorithm>

namespace orvella {

CanvasSelection::CanvasSelection(DigitalCanvas &canvas)
    : m_canvas(canvas)
{}

bool CanvasSelection::isSelected(const Layer *layer) const
{
    return std::find(m_layers.begin(), m_layers.end(), layer) != m_layers.end();
}

void CanvasSelection::addSelectedLayer(Layer *layer)
{
    if (!layer || isSelected(layer))
        return;
    // Tested before the push, so only a layer added to an empty selection reaches the tools.
    if (m_layers.empty() && m_canvas.getTemplateDesigner())
        m_canvas.getTemplateDesigner()->setToolsToLayerValues(layer);
    m_layers.push_back(layer);
    m_canvas.notifyLayersSelected();
    m_canvas.setSelectedGuide(nullptr);
}

void CanvasSelection::removeSelectedLayer(Layer *layer)
{
    std::erase(m_layers, layer);
    m_canvas.notifyLayersSelected();
}

void CanvasSelection::clearSelectedLayers()
{
    m_layers.clear();
    m_canvas.notifyLayersSelected();
}

void CanvasSelection::selectAllLayers()
{
    // Starting again from nothing gives stack order and no duplicates.
    m_layers.clear();
    for (const std::unique_ptr<Layer> &layer : m_canvas.getLayers())
        m_layers.push_back(layer.get());
    m_canvas.notifyLayersSelected();
    m_canvas.setSelectedGuide(nullptr);
}

void CanvasSelection::forget(const Layer *layer)
{
    std::erase(m_layers, layer);
}

void CanvasSelection::forgetAll()
{
    m_layers.clear();
}

void CanvasSelection::swap(std::vector<Layer *> &layers)
{
    m_layers.swap(layers);
}

} // namespace orvella
