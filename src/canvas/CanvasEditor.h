#pragma once

#include "canvas/CanvasPopupItem.h"

#include <QPoint>
#include <QString>
#include <QtCore/qnamespace.h>

#include <functional>
#include <vector>

namespace orvella {

class DigitalCanvas;
class ImageArea;
class Layer;

// The user's editing of a canvas's layers in the designer: the mouse (selecting, drawing a new
// layer or text layer, moving guide lines), the commands on the selected layers (nudging,
// aligning, rotating, shapes, the stacking order, client-only), the layout turns and flips, and
// the pop-up menu with its commands. It asks the canvas to repaint and to save after each change,
// and sets the cursor the canvas's view shows.
//
// Threads: as its canvas (the GUI thread's).
class CanvasEditor
{
public:
    explicit CanvasEditor(DigitalCanvas &canvas);

    // Points are canvas pixels. A press or release that is the platform's pop-up trigger only
    // notes the pop-up's layer and area and answers true: the caller then shows getPopupMenu.
    bool mousePressed(const QPoint &point, Qt::KeyboardModifiers modifiers, bool popupTrigger);
    void mouseDragged(const QPoint &point, Qt::KeyboardModifiers modifiers);
    bool mouseReleased(const QPoint &point, bool popupTrigger);
    void mouseClicked(const QPoint &point, int clickCount);
    void addTextLayer(const QPoint &point);
    void mouseEntered();
    void mouseExited() { m_inCanvas = false; }
    bool isMouseInCanvas() const { return m_inCanvas; }

    void removeAllSelectedLayers();
    void nudgeLayers(int dx, int dy);
    void alignSelectedLayers(int mode);
    void rotateLayers(float degrees);
    void setLayerRotation(float degrees);
    void setLayerRotating(bool rotating);
    void setImageAreaShape(const QString &type);
    void duplicateSelectedLayer();
    // Changes every layer, refits its first area, repaints and saves.
    void changeLayout(const std::function<void(Layer &)> &change);

    // The pop-up noted at the last trigger, and its menu for a layer and area (either null).
    Layer *getPopUpLayer() const { return m_popUpLayer; }
    ImageArea *getPopUpArea() const { return m_popUpArea; }
    void showPopUpMenu(Layer *layer, ImageArea *area);
    std::vector<CanvasPopupItem> getPopupMenu(const ImageArea *area) const;
    // A command of the pop-up; checked is the check item's new state.
    void actionPerformed(const QString &command, bool checked);
    // Whether every command of the pop-up and of the layer list is ignored (the lab products').
    void setActionsIgnored(bool ignored) { m_actionsIgnored = ignored; }

    // Lets go of the pop-up's layer and area when they are the layer's, or in any case.
    void forget(const Layer *layer);
    void forgetAll();

private:
    std::vector<Layer *> layerPointers() const;
    void moveSelectedUp();
    void moveSelectedDown();
    void moveSelectedToFront();
    void moveSelectedToBack();
    void makeSelectedClientOnly();
    // The pop-up's area changed: repaint, mark and save.
    void areaChanged();

    DigitalCanvas &m_canvas;
    bool m_mousePressed = false;
    bool m_inCanvas = false;
    Layer *m_popUpLayer = nullptr;    // not owned
    ImageArea *m_popUpArea = nullptr; // not owned
    bool m_actionsIgnored = false;
};

} // namespace orvella
