#pragma once

#include "lighttable/LightTable.h"

#include <QSize>

#include <memory>

namespace orvella {

class AlbumLightTablePanel;

// The one-row strip of the album light table: a light table whose columns are the images of the
// list, in list order, each thumb-size + 30 wide, so the strip is as wide as all its images and
// lives in its panel's scroll area, which stretches it to fill its viewport. It keeps the base's selection, thumbnails and drags out (it
// takes no drops), and has its own mouse rules, pop-up and highlight. GUI thread.
class AlbumLightTable : public LightTable
{
    Q_OBJECT

public:
    class AlbumTableModel;
    class MyMouseListener;

    explicit AlbumLightTable(AlbumLightTablePanel &panel, QWidget *parent = nullptr);
    ~AlbumLightTable() override;

    AlbumLightTablePanel &getPanel() const { return m_panel; }

    // Lays the list out at once in one row (the panel calls it from its handlers only).
    void setImages(const ImageList &images);
    // Images x cell width by the height of the rows.
    QSize sizeHint() const override;
    // The row no taller than the pane that shows it, so nothing of a cell lies out of reach; the
    // thumbnail stays centred and the name at the cell's bottom.
    void fitRowTo(int height);
    void selectAllImages();

    // "Compare Image(s)", "Rotate Left", "Rotate Right", "Rename" and, while projection sales
    // are integrated, "Ranking"; built anew each time.
    void popup(const QPoint &globalPos) override;
    // In the full-screen album designer the images in the album; in a composite designer window
    // the images used in a composite.
    bool getShowHightlightBackground(const ImageData &image) const override;

    // One rename dialog for one image, "Rename Images" for several, nothing for none.
    void renameSelected();

protected:
    int computeColumns() const override;
    int getCellWidth() const override { return m_cellWidth; }

    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    AlbumLightTablePanel &m_panel;
    int m_cellWidth;
    std::unique_ptr<MyMouseListener> m_mouse;
};

} // namespace orvella
