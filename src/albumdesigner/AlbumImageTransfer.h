#pragma once

#include "lighttable/ImageArrayTransfer.h"

#include <QString>
#include <QStringList>
#include <QVariantList>

namespace orvella {

class AlbumMatPage;
class ImageData;

// What a drag of an image out of an opening of a page side carries: an image transfer of the
// album-image kind whose elements are the side's mat id, the image's id and the opening's
// location id, so every image drop target takes it. Besides the transfer's own format it names a
// format of the page sides that carries no data. GUI thread.
class AlbumImageTransfer : public ImageArrayTransfer
{
    Q_OBJECT

public:
    static constexpr char PAGE_SIDE_MIME_TYPE[] = "application/x-orvella-album-page-side";

    AlbumImageTransfer(const AlbumMatPage &side, const ImageData &image, const QString &locationId);
    ~AlbumImageTransfer() override;

    // The transfer's format, then the page sides' format.
    QStringList formats() const override;
    // [2, mat id, image id, location id] for the transfer's format; empty for any other.
    QVariantList getTransferData(const QString &format) const;
    bool isFormatSupported(const QString &format) const;
};

} // namespace orvella
