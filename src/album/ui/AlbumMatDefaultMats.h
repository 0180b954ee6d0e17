#pragma once

#include "album/AlbumMat.h"

#include <QRect>

namespace orvella {

class AlbumDefaultMats;

// One mat drawn small in "Choose Default Mats": a tile of the mat pane, the stored default or the
// preview. A view over the catalogue mat, painted by the panel that shows it (no widget of its
// own). GUI thread.
class AlbumMatDefaultMats : public AlbumMat
{
public:
    AlbumMatDefaultMats(QSize scalePercent,
                        bool clickable,
                        QSize albumSize,
                        QSize tileSize,
                        const QString &matId,
                        const AlbumMatLayout &definitions,
                        AlbumDefaultMats &dialog);

    bool isClickable() const { return m_clickable; }
    bool isScaled() const { return m_scaled; }
    // The tile at its mat size, from (0, 0).
    QRect getBounds() const { return m_bounds; }
    // The mat's catalogue ID; empty without a mat id.
    const QString &getToolTip() const { return m_toolTip; }
    // A click on a clickable tile selects it in its dialog.
    void click();

    // The openings in white, rotated ones turned about their centres, and a black frame when the
    // tile is scaled or its last opening reaches across the whole tile.
    void paintMat(QPainter &painter) override;

private:
    AlbumDefaultMats &m_dialog;
    bool m_clickable;
    bool m_scaled;
    QRect m_bounds;
    QString m_toolTip;
};

} // namespace orvella
