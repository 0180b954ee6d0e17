/*
 * Packs image identifiers for a drag and recognises the same object at the drop by its C++ type.
 */
#include "lighttable/ImageArrayTransfer.h"

#include "image/ImageData.h"

namespace orvella {

ImageArrayTransfer::ImageArrayTransfer(const ImageList &images)
    : m_kind(IMAGE_LIST)
{
    for (const std::shared_ptr<ImageData> &image : images) {
        if (image)
            m_elements.append(image->getID());
    }
}

ImageArrayTransfer::ImageArrayTransfer(int kind, QStringList elements)
    : m_kind(kind)
    , m_elements(std::move(elements))
{}

ImageArrayTransfer::~ImageArrayTransfer() = default;

const ImageArrayTransfer *ImageArrayTransfer::fromMimeData(const QMimeData *data)
{
    return qobject_cast<const ImageArrayTransfer *>(data);
}

// No bytes are stored through setData, so without this override the drag would list no format at
// all.
QStringList ImageArrayTransfer::formats() const
{
    return {QString::fromLatin1(MIME_TYPE)};
}

} // namespace orvella
