/*
 * Replaces the album panel's selector row with a ProjectionControlRow that takes over the same
 * selector, and paints the panel in the projection's background colour. The swap happens once, in
 * the constructor, and its order decides whether the selector survives.
 */
#include "projection/ui/ProjectionLightTablePanel.h"

#include "projection/ProjectionCanvas.h"
#include "projection/ui/FullScreenProjection.h"
#include "projection/ui/ProjectionControlRow.h"
#include "widgets/OvComboBox.h"

#include <QGridLayout>
#include <QPainter>

namespace orvella {

ProjectionLightTablePanel::ProjectionLightTablePanel(FullScreenProjection &window,
                                                     LightTableRoles roles,
                                                     QWidget *parent)
    : AlbumLightTablePanel(&window, std::move(roles), false, parent)
{
    // The album panel's own row (its label and selector) gives way to the projection's row.
    auto *grid = static_cast<QGridLayout *>(layout());
    // The old row has to be looked up before the control row is made, because that constructor
    // gives the selector a new parent.
    QWidget *albumRow = m_selector->parentWidget();
    auto *row = new QWidget(this);
    m_controls = new ProjectionControlRow(window, row, QStringLiteral("Image Groups: "), m_selector);
    grid->removeWidget(albumRow);
    // By now the selector belongs to the new row. Deleting the old row earlier would have
    // destroyed the selector with it.
    delete albumRow;
    grid->addWidget(row, 1, 1);
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, ProjectionCanvas::backgroundColor());
    setPalette(colours);
}

ProjectionLightTablePanel::~ProjectionLightTablePanel() = default;

void ProjectionLightTablePanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), ProjectionCanvas::backgroundColor());
}

} // namespace orvella
