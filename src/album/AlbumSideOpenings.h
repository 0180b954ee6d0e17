#pragma once

#include <QMap>
#include <QRectF>
#include <QString>

#include <functional>
#include <map>
#include <memory>

namespace orvella {

class ImageData;

// What the openings of one album page side (AlbumMatPage) hold: the image of each filled opening,
// the id of the crop mask (inside that image's record) that cuts it, and the rectangle where the
// whole image is drawn so that its crop covers the opening. Every key of the crop-mask and
// rectangle tables is a key of the image table once an operation of the side has finished.
// Belongs to the side's thread.
class AlbumSideOpenings
{
public:
    // Location id to image, in descending text order of the location ids.
    using ImageTable = std::map<QString, std::shared_ptr<ImageData>, std::greater<QString>>;

    const ImageTable &getImageTable() const { return m_images; }
    ImageTable &getImageTable() { return m_images; }
    const QMap<QString, qint64> &getCropSetTable() const { return m_cropSetIds; }
    QMap<QString, qint64> &getCropSetTable() { return m_cropSetIds; }
    const QMap<QString, QRectF> &getImageRectangles() const { return m_imageRects; }
    QMap<QString, QRectF> &getImageRectangles() { return m_imageRects; }

    // The lowest location holding the image; null when none does.
    QString lastLocationOf(const std::shared_ptr<ImageData> &image) const;

private:
    ImageTable m_images;
    QMap<QString, qint64> m_cropSetIds;
    QMap<QString, QRectF> m_imageRects;
};

} // namespace orvella
