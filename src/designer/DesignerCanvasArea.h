#pragma once

#include <QObject>

#include <functional>

class QWidget;

namespace orvella {

class RulerPanel;
class TemplateDesigner;

// The light grey area of the designer panel that frames the canvas: the holder widget
// ("canvasholder"), the ruler's scroll pane centred in it, and the scroll positions remembered
// across fits, so that a new zoom keeps the view's centre. It watches the panel: a resize fits the
// canvas again once the grid has placed the holder, and a press beside the canvas clears the
// selection (after the panel's text fields gave up the focus) and ends the add-layer mode. The
// panel owns this; the holder and the ruler are the panel's children. GUI thread.
class DesignerCanvasArea final : public QObject
{
public:
    // pressedBeside runs first on a press on the panel outside its controls.
    DesignerCanvasArea(TemplateDesigner &designer, QWidget &panel, std::function<void()> pressedBeside);

    QWidget *holder() const { return m_holder; }
    RulerPanel *ruler() const { return m_ruler; }

    // Fits the canvas to the holder at the designer's zoom and keeps the view's centre.
    void fit();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    TemplateDesigner &m_designer;
    QWidget &m_panel;
    std::function<void()> m_pressedBeside;
    QWidget *m_holder = nullptr;   // child of the panel
    RulerPanel *m_ruler = nullptr; // owned by its scroll pane, a child of the holder
    int m_rememberedHorizontal = 0;
    int m_rememberedVertical = 0;
    int m_rememberedHorizontalMax = 0;
    int m_rememberedVerticalMax = 0;
};

} // namespace orvella
