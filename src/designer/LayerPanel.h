#pragma once

#include "canvas/DigitalCanvas.h"

#include <QFrame>
#include <QPointer>
#include <QWidget>

#include <unordered_map>
#include <vector>

class QLabel;

namespace orvella {

class CanvasPopupMenu;
class Layer;
class TableLayout;

// The list of the open canvas's layers in the designer's tool column: one 22-pixel row a layer,
// 1-pixel gaps between, in the canvas's order. The rows mirror the canvas's selection; a click
// selects (Control adds or removes), the right button opens the canvas's layer pop-up. It follows
// the canvas's layer notices and never changes the order itself.
//
// The canvas (not owned) stays set while it lives: setCanvas(nullptr) before it goes. GUI thread.
class LayerPanel : public QWidget, public DigitalCanvas::LayersUpdated
{
    Q_OBJECT

public:
    static constexpr double GAP_ROW_HEIGHT = 1.0;
    static constexpr double LAYER_ROW_HEIGHT = 22.0;

    // One layer's row: its name, dark blue while selected.
    class LPanel : public QFrame
    {
    public:
        LPanel(LayerPanel &owner, Layer *layer);

        Layer *getLayer() const { return m_layer; }
        bool isSelected() const { return m_selected; }
        void setSelected(bool selected);
        // The layer's name, white on a selected row and black otherwise.
        void setText();
        void setText(const QString &text);
        QLabel *getLabel() const { return m_label; }

    protected:
        void mousePressEvent(QMouseEvent *event) override;

    private:
        LayerPanel &m_owner;
        Layer *m_layer;  // the canvas's
        QLabel *m_label; // child
        bool m_selected = false;
    };

    explicit LayerPanel(QWidget *parent = nullptr);
    ~LayerPanel() override;

    // Lists the canvas's layers (none for null) and follows its notices from then on.
    void setCanvas(DigitalCanvas *canvas);
    DigitalCanvas *getCanvas() const { return m_canvas; }

    // DigitalCanvas::LayersUpdated
    void resetLayers(const std::vector<Layer *> &layers) override;
    void layerAdded(Layer *layer) override;
    void layerRemoved(Layer *layer) override;
    void updateLayersSequence(const std::vector<Layer *> &layers) override;
    void layersSelected() override;

    // The grid for that many layers, and the panel rebuilt from the list.
    void setPanelLayout(int count);
    void updateDisplay();

    const std::vector<Layer *> &getLayers() const { return m_layers; }
    // The layer's row; null when it has none.
    LPanel *getRow(Layer *layer) const;
    TableLayout *getPanelLayout() const { return m_layout; }
    // The pop-up menu shown last, while it lives; null before the first.
    QMenu *getPopUpMenu() const;

Q_SIGNALS:
    // The rows show a new selection of the canvas.
    void layersSelectionChanged();

private:
    void rowPressed(LPanel &row, QMouseEvent *event);
    void showPopUpMenu(LPanel &row, const QPoint &globalPoint);
    void popUpClosed();
    LPanel *makeRow(Layer *layer);

    DigitalCanvas *m_canvas = nullptr;            // not owned
    TableLayout *m_layout = nullptr;              // owned by the panel
    std::vector<Layer *> m_layers;                // the canvas's
    std::unordered_map<Layer *, LPanel *> m_rows; // children
    QPointer<CanvasPopupMenu> m_popUp;            // child
    bool m_popUpCommandChosen = false;
};

} // namespace orvella
