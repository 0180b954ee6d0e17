#pragma once

#include <QList>
#include <QRect>
#include <QWidget>

#include <memory>
#include <vector>

class QLabel;

namespace orvella {

class AlbumMatDefaultMats;

// The panel of "Choose Default Mats" that shows mat tiles in centred rows with gaps of 5 pixels,
// as a flow layout places them. It paints every tile itself and finds the tile under the mouse
// for clicks and tool tips, so a refill builds no widget per mat. Without tiles it shows its
// message instead. GUI thread.
class AlbumDefaultMatsPane : public QWidget
{
public:
    static constexpr int GAP = 5;

    explicit AlbumDefaultMatsPane(QWidget *parent = nullptr);
    ~AlbumDefaultMatsPane() override;

    // Takes the tiles in the order they are shown; the previous ones are destroyed.
    void setTiles(std::vector<std::unique_ptr<AlbumMatDefaultMats>> tiles);
    // Shown while the pane holds no tile; empty hides it.
    void setMessage(const QString &text);
    const std::vector<std::unique_ptr<AlbumMatDefaultMats>> &getTiles() const { return m_tiles; }
    // Where the tile at the index stands in the pane; empty for an unknown index.
    QRect getTileGeometry(int index) const;
    // The tile under the point; null between tiles.
    AlbumMatDefaultMats *tileAt(const QPoint &point) const;

    QSize sizeHint() const override;
    void setPreferredSize(const QSize &size);

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void placeTiles();

    std::vector<std::unique_ptr<AlbumMatDefaultMats>> m_tiles;
    QList<QRect> m_cells; // one per tile, in the pane's pixels
    QLabel *m_message;    // owned through Qt parenting
    QSize m_preferredSize;
    AlbumMatDefaultMats *m_pressed = nullptr; // the tile a press began on, until the release
};

} // namespace orvella
