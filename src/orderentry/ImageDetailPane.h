#pragma once

#include <QImage>
#include <QSize>
#include <QStringList>

#include <memory>

class QPainter;
class QRect;

namespace orvella {

class ImageData;
class OrvelLab;
struct InvoiceSnapshot;

// One tile of the Invoicing tab: the image's thumbnail over a list of its name, one line per order
// line ("(2) H-4x6, Lustre": quantity, crop-type prefix, size and the print's services, those the
// lab marks initially selected left out) and one per further service of the image. A value: a
// worker fills it (setImageData, which reads the thumbnail under the record's lock and scales it),
// the tiles' view paints it on the GUI thread. Only the tiles in view are drawn, so the thumbnail is
// scaled as it is drawn: 2,000 of them scaled up front would cost the rebuild more than all else.
class ImageDetailPane
{
public:
    static constexpr int TILE_WIDTH = 175;
    static constexpr int TILE_HEIGHT = 180;
    // The thumbnail's area at the top, and the largest thumbnail drawn in it.
    static constexpr int PICTURE_HEIGHT = 100;
    static constexpr int THUMB_MAX_HEIGHT = 96;

    ImageDetailPane() = default;

    // Takes the lines of the snapshot's entry and the image's thumbnail with its size fitted into
    // min(width, 175) x min(height, 96). Any thread.
    void setImageData(const InvoiceSnapshot &snapshot, std::size_t entry);

    // "H-", "V-" or "S-" for crop types 1, 2 and 3; "" for any other type (0: no crop mask).
    static QString getCropType(int cropType);

    const std::shared_ptr<ImageData> &getImage() const { return m_image; }
    const QStringList &getLines() const { return m_lines; }
    const QImage &getThumbnail() const { return m_thumbnail; }
    // The size the thumbnail is drawn at.
    QSize getThumbnailSize() const { return m_thumbnailSize; }

    // Draws the tile into the rectangle (175 x 180). GUI thread.
    void paint(QPainter &painter, const QRect &tile) const;

private:
    std::shared_ptr<ImageData> m_image;
    QStringList m_lines;
    QImage m_thumbnail;
    QSize m_thumbnailSize;
};

} // namespace orvella
