/*
 * Packs a drag out of an album opening as three ids on top of the image array transfer; the page
 * sides' format is announced as supported, yet asking for its data gives an empty list.
 */
#include "albumdesigner/AlbumImageTransfer.h"

#include "album/AlbumMatPage.h"
#include "image/ImageData.h"

namespace orvella {

AlbumImageTransfer::AlbumImageTransfer(const AlbumMatPage &side,
                                       const ImageData &image,
                                       const QString &locationId)
    : ImageArrayTransfer(ALBUM_IMAGE, {side.getMatID(), image.getID(), locationId})
{}

AlbumImageTransfer::~AlbumImageTransfer() = default;

QStringList AlbumImageTransfer::formats() const
{
    return ImageArrayTransfer::formats() << QString::fromLatin1(PAGE_SIDE_MIME_TYPE);
}

QVariantList AlbumImageTransfer::getTransferData(const QString &format) const
{
    if (format != QString::fromLatin1(MIME_TYPE))
        return {};
    // The kind leads, then the ids follow in the order the constructor passed them.
    QVariantList data{kind()};
    for (const QString &element : elements())
        data.append(element);
    return data;
}

bool AlbumImageTransfer::isFormatSupported(const QString &format) const
{
    return formats().contains(format);
}

} // namespace orvella
