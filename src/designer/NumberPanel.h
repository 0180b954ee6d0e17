#pragma once

#include <QWidget>

#include <vector>

namespace orvella {

class DigitalCanvas;
class Layer;

// The layer numbers laid over the designer's window while the alignment options are chosen: a
// numbered disc at the top left corner of every layer, in the canvas's list order counted from 0,
// the two layers of the option under the mouse ringed brighter. It covers the whole window and
// lets every mouse event through to what lies below.
//
// The canvas and the widget showing it are not owned and outlive the panel. GUI thread.
class NumberPanel : public QWidget
{
public:
    // Over the window (its child); canvasView shows the canvas in it, or null when none does.
    NumberPanel(QWidget *window, QWidget *canvasView, const DigitalCanvas &canvas);

    void addHighlighted(Layer *layer);
    void removeHighlighted(Layer *layer);
    const std::vector<Layer *> &highlighted() const { return m_highlighted; }
    // Where the disc of the layer lies in the window.
    QPoint markerOrigin(const Layer &layer) const;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *m_canvasView; // not owned
    const DigitalCanvas &m_canvas;
    std::vector<Layer *> m_highlighted; // not owned
};

} // namespace orvella
