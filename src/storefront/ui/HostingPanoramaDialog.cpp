/*
 * Shows the thumbnails as selectable tiles in a scrolling grid and reports which were ticked. The
 * constructor builds everything, and m_panels keeps the tiles in image order, so a position in it
 * is also a position in the caller's list. The caller runs the dialog and reads ticked() before
 * destroying it.
 */
#include "storefront/ui/HostingPanoramaDialog.h"

#include "image/ImageData.h"
#include "storefront/ui/ImageSelectPanel.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

namespace orvella {

namespace {

constexpr int kHostingPanoramaDialogSide = 420;
constexpr int kHostingTilesWidth = 380;
constexpr int kHostingScrollStep = 50;

} // namespace

HostingPanoramaDialog::HostingPanoramaDialog(QWidget *mainWindow,
                                             const QList<std::shared_ptr<ImageData>> &images,
                                             int smallSize)
    : QDialog(mainWindow)
{
    setWindowTitle(QStringLiteral("Select Panoramas"));
    setModal(true);
    setFixedSize(kHostingPanoramaDialogSide, kHostingPanoramaDialogSide);
    auto *layout = new QVBoxLayout(this);
    auto *heading
        = new QLabel(QStringLiteral("<html><font size=4>Please check the images that are panoramas."));
    heading->setTextFormat(Qt::RichText);
    layout->addWidget(heading);

    auto *tiles = new QWidget;
    tiles->setObjectName(QStringLiteral("panoramaTiles"));
    auto *grid = new QGridLayout(tiles);
    grid->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Estimates the room one tile takes, grid spacing included. With a smallSize of 100 and a
    // spacing of 6 it is 100 + 35 + 12 = 147, and 380 / 147 gives 2 columns.
    const int tileWidth = smallSize + 10 + 5 + 20 + 2 * grid->spacing();
    // The inner limit prevents a division by zero, and the outer one keeps one column when a tile
    // is wider than the area; the column count is a divisor below.
    const int columns = std::max(1, kHostingTilesWidth / std::max(1, tileWidth));
    for (const std::shared_ptr<ImageData> &image : images) {
        auto *panel = new ImageSelectPanel(image->getThumbImage(false), smallSize);
        panel->setObjectName(image->getID());
        // The size before the append is this tile's index. With 2 columns the fifth image has
        // index 4 and lands in row 2, column 0.
        grid->addWidget(panel, int(m_panels.size()) / columns, int(m_panels.size()) % columns);
        m_panels.append(panel);
    }
    auto *scroll = new QScrollArea;
    // The bar's width is added so that the tiles keep their full width when it appears.
    scroll->setFixedWidth(kHostingTilesWidth + scroll->verticalScrollBar()->sizeHint().width());
    scroll->setWidgetResizable(true);
    scroll->setWidget(tiles);
    scroll->verticalScrollBar()->setSingleStep(kHostingScrollStep);
    scroll->verticalScrollBar()->setPageStep(kHostingScrollStep);
    layout->addWidget(scroll, 1, Qt::AlignHCenter);
    auto *ok = new QPushButton(QStringLiteral("OK"));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    layout->addWidget(ok, 0, Qt::AlignHCenter);
}

QList<int> HostingPanoramaDialog::ticked() const
{
    QList<int> ticked;
    for (qsizetype index = 0; index < m_panels.size(); ++index) {
        // Indexes are gathered in ascending order; with nothing ticked the list is empty.
        if (m_panels.at(index)->isSelected())
            ticked.append(int(index));
    }
    return ticked;
}

} // namespace orvella
