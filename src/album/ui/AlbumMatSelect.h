#pragma once

#include "album/AlbumMat.h"

#include <QString>

namespace orvella {

class ShowAllMats;

// One mat tile of the "Select Mat" browser: a small catalogue mat at offset (0, 0) on a black
// background (blue while selected). It is no widget: a panel of the browser paints its tiles in
// their cells and hands each click in a cell to the tile there. GUI thread.
class AlbumMatSelect : public AlbumMat
{
public:
    AlbumMatSelect(ShowAllMats &browser,
                   const AlbumMatLayout &definitions,
                   const QString &matLayoutId,
                   QSize tileSize,
                   QSize albumSize,
                   QSize scalePercent,
                   bool favourite);

    // The catalogue's ID of the mat.
    const QString &getToolTipText() const { return m_toolTip; }
    bool isScaled() const { return m_scaled; }
    bool isFavorite() const { return m_favorite; }

    // A click on the tile: the second of a double click applies the mat, any other selects the tile.
    void mouseClicked(int clickCount);

    // White openings, the bordered ones outlined, and the frame of a scaled, full-bleed or
    // favourite tile.
    void paintMat(QPainter &painter) override;
    void drawLayoutBorders(QPainter &painter) const;

private:
    ShowAllMats &m_browser; // not owned; owns the panels that own the tile
    QString m_toolTip;
    bool m_scaled;
    bool m_favorite;
};

} // namespace orvella
