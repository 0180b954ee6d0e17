#pragma once

#include <vector>

namespace orvella {

class DigitalCanvas;
class Layer;

// The layers of a canvas the user has selected, in the order selected: what the layer commands,
// the selection marks and the layer panel work on. Each change the user makes is told to the
// canvas's layer listeners; the quiet changes are for the canvas rebuilding or rendering itself.
// Selecting a layer lets go of the selected guide line.
//
// Threads: as its canvas.
class CanvasSelection
{
public:
    explicit CanvasSelection(DigitalCanvas &canvas);

    bool isSelected(const Layer *layer) const;
    const std::vector<Layer *> &getSelectedLayers() const { return m_layers; }
    // The first layer selected sets the designer's tools to its values.
    void addSelectedLayer(Layer *layer);
    void removeSelectedLayer(Layer *layer);
    void clearSelectedLayers();
    void selectAllLayers();

    // Without telling the listeners: a layer leaving the stack, or the whole selection.
    void forget(const Layer *layer);
    void forgetAll();
    // Exchanges the selection with the given one, without telling the listeners.
    void swap(std::vector<Layer *> &layers);

private:
    DigitalCanvas &m_canvas;
    std::vector<Layer *> m_layers; // not owned
};

} // namespace orvella
