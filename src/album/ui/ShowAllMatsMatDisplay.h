#pragma once

#include "album/ui/ShowAllMats.h"
#include "widgets/ScrollablePanel.h"

#include <QPointer>
#include <QRect>
#include <QSize>

#include <memory>
#include <vector>

namespace orvella {

class AlbumMatSelect;

// The browser's two panels, all mats and favourites. Each panel paints its tiles itself in a
// centred flow of cells with gaps of 5 pixels and hit-tests the cells, so a refill makes no
// widget. GUI thread.
class ShowAllMats::MatDisplay
{
public:
    static constexpr int GAP = 5;

    class Panel : public ScrollablePanel
    {
    public:
        explicit Panel(QWidget *parent = nullptr);
        ~Panel() override;

        // The panel takes the tile over.
        void addTile(std::unique_ptr<AlbumMatSelect> tile);
        void removeAll();
        const std::vector<std::unique_ptr<AlbumMatSelect>> &getTiles() const { return m_tiles; }
        // The tile's cell in the panel; empty for an index out of range.
        QRect tileRect(int index) const;
        // The tile whose cell holds the point; null between cells.
        AlbumMatSelect *tileAt(const QPoint &point) const;
        void setPreferredSize(QSize size);
        QSize sizeHint() const override { return m_preferredSize; }

    protected:
        bool event(QEvent *event) override;
        void paintEvent(QPaintEvent *event) override;
        void mousePressEvent(QMouseEvent *event) override;
        void mouseReleaseEvent(QMouseEvent *event) override;
        void mouseDoubleClickEvent(QMouseEvent *event) override;

    private:
        void layoutTiles();

        std::vector<std::unique_ptr<AlbumMatSelect>> m_tiles;
        std::vector<QRect> m_cells; // by tile, for the panel's width of the last layout
        int m_cellsWidth = -1;
        QSize m_preferredSize{ShowAllMats::PANEL_WIDTH, 0};
        AlbumMatSelect *m_pressed = nullptr; // the tile of the press being clicked
    };

    MatDisplay();

    // Owned by the scroll panes that show them.
    Panel *getAllMatsPanel() const { return m_allMats; }
    Panel *getFavoritesPanel() const { return m_favorites; }

    void removeAll();
    void validate();
    void repaint();

private:
    QPointer<Panel> m_allMats;
    QPointer<Panel> m_favorites;
};

} // namespace orvella
