#pragma once

#include "album/BuildAlbum.h"

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QWidget>

namespace orvella {

// The scrollable strip of page thumbnails of an open album: the cover and the sides two to a
// row in centred cells, each with the side's information line above it while the setting
// info-above-album-pages is on. Each side paints itself into its cell. While something is
// dragged over the strip, it scrolls the scroll area that holds it.
//
// A view over the BuildAlbum (not owned, outlives the view) whose Display it is. GUI thread.
class AlbumStripView : public QWidget, public BuildAlbum::Display
{
public:
    // Pixels of the information line above each cell.
    static constexpr int LABEL_HEIGHT = 11;

    explicit AlbumStripView(BuildAlbum &album, QWidget *parent = nullptr);
    ~AlbumStripView() override;

    BuildAlbum &getBuildAlbum() const { return m_album; }
    // The cell of the entry: its information line and its page below it. Empty for no entry.
    QRect cellRect(int index) const;
    QRect pageRect(int index) const;
    // The information line shown above the entry; null without one.
    QString labelText(int index) const;
    // The entry under the point; -1 for none.
    int entryAt(const QPoint &point) const;

    // Moves the holding scroll area's view when the point (in the strip) lies within the
    // autoscroll margin of the visible part's edges.
    void autoscroll(const QPoint &point);

    QSize sizeHint() const override;

    void pagesChanged() override;
    void labelChanged(const AlbumMat *page) override;
    void pageChanged(const AlbumMat *page) override;
    void preferredSizeChanged(const QSize &size) override;
    void cursorChanged(int cursorType) override;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool event(QEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;

private:
    int labelHeight() const;
    int indexOf(const AlbumMat *page) const;

    BuildAlbum &m_album;
    QSize m_preferredSize;
    QStringList m_labels; // by entry; null for none
};

} // namespace orvella
