#pragma once

#include <QImage>
#include <QList>
#include <QSize>

#include <memory>

class QPainter;

namespace orvella {

class AlbumMat;
class BuildAlbum;

// Flat page images of one album, without a window: every entry of the album's page list up to the
// last page pair that carries a layout, drawn at a size of the album's proportions whose long side
// is the length given. Each image comes from a clone of the side (or a new cover) made for that
// call alone; nothing is cached between calls.
//
// Runs on the caller's thread (the order-file builder's, later the hosting upload's), with an album
// read on that thread; it holds no lock and shares nothing between renderers. It shares the
// album's page entries, so the album's sides must outlive it.
class GenerateAlbumThumbnails
{
public:
    using Pages = QList<std::shared_ptr<AlbumMat>>;

    GenerateAlbumThumbnails(int length, const BuildAlbum &album, bool blackBackground, bool showImageNames);

    // The entry at that index of the page list, as an RGB image of the image size; a null image for
    // an index outside the list.
    QImage generateImage(int index) const;
    // The entry prepared for painting at the image size: a printing clone of a side, a new cover
    // titled "Cover", the entry itself for any other mat; null for an index outside the list.
    std::shared_ptr<AlbumMat> getAlbumMat(int index) const;
    // The names of the images placed in a page side, black on white at the bottom of each filled
    // opening, in Arial of that pixel size; nothing for any other mat.
    static void drawMatImageNames(QPainter &painter, const AlbumMat &mat, QSize imageSize, int fontPixelSize = 9);
    // The entries up to the last page pair that carries a layout; the first two always stay.
    static Pages getNonEmptyPages(const Pages &pages);

    const Pages &getPageList() const { return m_pages; }
    QSize getImageSize() const { return m_imageSize; }
    void setImageSize(QSize size) { m_imageSize = size; }
    void setBlackBackground(bool black) { m_blackBackground = black; }

private:
    Pages m_pages;
    QSize m_imageSize;
    bool m_blackBackground = false;
    bool m_showImageNames = true;
};

} // namespace orvella
