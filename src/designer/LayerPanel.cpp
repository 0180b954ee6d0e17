/*
 * Lists the layers of a canvas as rows and turns presses on them into selection changes or a
 * pop-up menu. The canvas's layers come in through setCanvas and the layer methods, which keep the
 * order in m_layers and the row of each layer in m_rows; updateDisplay then lays the rows out
 * again. Presses go the other way, from LPanel through rowPressed to the canvas. rowPressed never
 * recolours a row itself: that happens in layersSelected, which reads the selection back from the
 * canvas. Layers are held as plain pointers and belong to the canvas.
 */
#include "designer/LayerPanel.h"

#include "base/Console.h"
#include "canvas/ImageArea.h"
#include "canvas/Layer.h"
#include "canvas/ui/CanvasPopupMenu.h"
#include "framework/TableLayout.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>

namespace orvella {

namespace {

// Asked for at each call, so a row being deselected takes the button colour in force at that
// moment.
QColor defaultRowColour()
{
    return QApplication::palette("QPushButton").color(QPalette::Button);
}

const QColor SELECTED_ROW_COLOUR(0, 0, 153);

} // namespace

// ---- One row ---------------------------------------------------------------------------------------

LayerPanel::LPanel::LPanel(LayerPanel &owner, Layer *layer)
    : QFrame(&owner)
    , m_owner(owner)
    , m_layer(layer)
    , m_label(new QLabel(this))
{
    auto *flow = new QHBoxLayout(this);
    flow->setContentsMargins(0, 0, 0, 0);
    flow->setSpacing(0);
    flow->addWidget(m_label, 0, Qt::AlignCenter);
    setFrameStyle(QFrame::Panel | QFrame::Raised);
    setAutoFillBackground(true);
    // Comes last because it fills the label with the layer's name; the label must exist and the
    // layer must not be null.
    setSelected(false);
}

void LayerPanel::LPanel::setSelected(bool selected)
{
    // Set before setText, which picks the font colour from it. The colour is part of the label's
    // markup, so each change of selection has to rebuild the text.
    m_selected = selected;
    QPalette colours = palette();
    colours.setColor(QPalette::Window, selected ? SELECTED_ROW_COLOUR : defaultRowColour());
    setPalette(colours);
    setText();
    update();
}

void LayerPanel::LPanel::setText()
{
    setText(m_layer->getLayerName());
}

void LayerPanel::LPanel::setText(const QString &text)
{
    m_label->setText((m_selected ? QStringLiteral("<html><font color=white size=2>")
                                 : QStringLiteral("<html><font color=black size=2>"))
                     + text);
}

void LayerPanel::LPanel::mousePressEvent(QMouseEvent *event)
{
    m_owner.rowPressed(*this, event);
}

// ---- The panel ---------------------------------------------------------------------------------------

LayerPanel::LayerPanel(QWidget *parent)
    : QWidget(parent)
{
    setPanelLayout(0);
}

LayerPanel::~LayerPanel()
{
    // The canvas must not keep a listener that is about to be gone.
    if (m_canvas)
        m_canvas->removeLayersUpdatedListener(this);
}

// Null is allowed and empties the list. The rows have to be made before layersSelected, which
// marks the ones whose layers the canvas already has selected.
void LayerPanel::setCanvas(DigitalCanvas *canvas)
{
    if (m_canvas)
        m_canvas->removeLayersUpdatedListener(this);
    m_canvas = canvas;
    std::vector<Layer *> layers;
    if (m_canvas) {
        m_canvas->addLayersUpdatedListener(this);
        for (const std::unique_ptr<Layer> &layer : m_canvas->getLayers())
            layers.push_back(layer.get());
    }
    resetLayers(layers);
    layersSelected();
}

// The new row stays invisible until updateDisplay places and shows it.
LayerPanel::LPanel *LayerPanel::makeRow(Layer *layer)
{
    auto *row = new LPanel(*this, layer);
    m_rows[layer] = row;
    return row;
}

void LayerPanel::resetLayers(const std::vector<Layer *> &layers)
{
    // A row's press may be on its way when its layer goes: rows go with the next turn of the loop.
    for (const auto &[layer, row] : m_rows) {
        row->hide();
        row->deleteLater();
    }
    m_rows.clear();
    m_layers = layers;
    for (Layer *layer : m_layers)
        makeRow(layer);
    updateDisplay();
}

void LayerPanel::layerAdded(Layer *layer)
{
    m_layers.push_back(layer);
    makeRow(layer);
    updateDisplay();
}

// The pointer serves only as a key here and is not dereferenced. The row is hidden at once because
// deleteLater leaves it in place until the event loop runs.
void LayerPanel::layerRemoved(Layer *layer)
{
    std::erase(m_layers, layer);
    if (const auto found = m_rows.find(layer); found != m_rows.end()) {
        found->second->hide();
        found->second->deleteLater();
        m_rows.erase(found);
    }
    updateDisplay();
}

// Changes the order only and makes or deletes no rows. A row whose layer is absent from the new
// list stays hidden.
void LayerPanel::updateLayersSequence(const std::vector<Layer *> &layers)
{
    m_layers = layers;
    updateDisplay();
}

void LayerPanel::layersSelected()
{
    for (const auto &[layer, row] : m_rows)
        row->setSelected(m_canvas && m_canvas->isLayerSelected(layer));
    update();
    Q_EMIT layersSelectionChanged();
}

LayerPanel::LPanel *LayerPanel::getRow(Layer *layer) const
{
    const auto found = m_rows.find(layer);
    return found == m_rows.end() ? nullptr : found->second;
}

QMenu *LayerPanel::getPopUpMenu() const
{
    return m_popUp.data();
}

// Each layer takes a gap and a row, and a last gap and a filler push the rows to the top. Two
// layers give six rows: gap, layer, gap, layer, gap, filler. The old layout is deleted first
// because a widget holds only one at a time; the row widgets survive that.
void LayerPanel::setPanelLayout(int count)
{
    QList<double> rows;
    for (int k = 0; k < count; ++k)
        rows << GAP_ROW_HEIGHT << LAYER_ROW_HEIGHT;
    rows << GAP_ROW_HEIGHT << TableLayout::FILL;
    delete m_layout;
    m_layout = new TableLayout({TableLayout::FILL}, rows, this);
}

void LayerPanel::updateDisplay()
{
    for (const auto &[layer, row] : m_rows)
        row->hide();
    setPanelLayout(static_cast<int>(m_layers.size()));
    for (size_t k = 0; k < m_layers.size(); ++k) {
        LPanel *row = getRow(m_layers[k]);
        if (!row) {
            Console::log(QStringLiteral(" COULD NOT FIND LAYER FOR PANEL ") + m_layers[k]->getLayerName()
                         + QStringLiteral(" pns ") + QString::number(m_rows.size()));
            continue;
        }
        // Layer rows have the odd numbers: the first layer goes to "0,1", the second to "0,3".
        // This must match the pattern built in setPanelLayout.
        m_layout->addWidget(row, QStringLiteral("0,%1").arg(2 * k + 1));
        row->show();
    }
    m_layout->activate();
    update();
}

void LayerPanel::rowPressed(LPanel &row, QMouseEvent *event)
{
    if (!m_canvas)
        return;
    Layer *layer = row.getLayer();
    // The platform's pop-up trigger here is the press of the right button.
    if (event->button() == Qt::RightButton) {
        // Adds to the selection without clearing it, so the menu opens with the other selected
        // layers still selected.
        m_canvas->addSelectedLayer(layer);
        showPopUpMenu(row, event->globalPosition().toPoint());
        return;
    }
    if (event->button() != Qt::LeftButton)
        return;
    // With Control held, a press toggles one layer and leaves the others alone.
    if (event->modifiers().testFlag(Qt::ControlModifier)) {
        if (row.isSelected())
            m_canvas->removeSelectedLayer(layer);
        else
            m_canvas->addSelectedLayer(layer);
    } else {
        // A plain press on an unselected row replaces the selection, while one on a selected row
        // keeps it whole. With A and B selected, pressing C leaves only C, but pressing A leaves
        // both.
        if (!row.isSelected())
            m_canvas->clearSelectedLayers();
        m_canvas->addSelectedLayer(layer);
    }
    m_canvas->repaint();
}

void LayerPanel::showPopUpMenu(LPanel &row, const QPoint &globalPoint)
{
    Layer *layer = row.getLayer();
    // The menu is made for the layer's first image area, or for none if the layer has no areas.
    ImageArea *area = layer->getImageAreas().empty() ? nullptr : layer->getImageAreas().front().get();
    m_canvas->showPopUpMenu(layer, area);
    if (m_popUp)
        m_popUp->deleteLater();
    m_popUp = new CanvasPopupMenu(m_canvas->getPopupMenu(layer, area), this);
    // Reset for each menu, since popUpClosed uses it to tell a choice from a dismissal.
    m_popUpCommandChosen = false;
    connect(m_popUp, &CanvasPopupMenu::commandChosen, this, [this](const QString &command, bool checked) {
        m_popUpCommandChosen = true;
        // popup() returns at once, so the canvas may have been taken away by the time a command is
        // chosen.
        if (!m_canvas)
            return;
        m_canvas->actionPerformed(command, checked);
        m_canvas->repaint();
    });
    // A chosen command is triggered just after the menu hides: look once it has had its turn.
    connect(m_popUp, &QMenu::aboutToHide, this, &LayerPanel::popUpClosed, Qt::QueuedConnection);
    m_popUp->popup(globalPoint);
}

// Dismissing the menu without a choice clears the whole selection, including layers selected
// before the right press. After a command the selection is left as the command made it.
void LayerPanel::popUpClosed()
{
    if (m_popUpCommandChosen || !m_canvas)
        return;
    m_canvas->clearSelectedLayers();
    m_canvas->repaint();
}

} // namespace orvella
