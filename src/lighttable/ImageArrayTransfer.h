#pragma once

#include <QMimeData>
#include <QStringList>

#include <memory>
#include <vector>

namespace orvella {

class ImageData;

// What a drag of images carries inside the program: a kind, then its elements. Kind 1 lists the
// dragged images' identifiers in selection order; kind 2 is an album page's image (first text, the
// image's identifier, second text). Only identifiers travel, never image data.
//
// The data is offered under one MIME type of ours, but targets accept only this class (fromMimeData):
// Qt hands a drop the very object a drag of this process started with, while data from another
// process arrives as a plain QMimeData, which is refused whatever MIME type it claims. GUI thread.
class ImageArrayTransfer : public QMimeData
{
    Q_OBJECT

public:
    static constexpr int IMAGE_LIST = 1;
    static constexpr int ALBUM_IMAGE = 2;
    static constexpr char MIME_TYPE[] = "application/x-orvella-image-array";

    using ImageList = std::vector<std::shared_ptr<ImageData>>;

    // Kind 1 with the images' identifiers; missing images are left out.
    explicit ImageArrayTransfer(const ImageList &images);
    ImageArrayTransfer(int kind, QStringList elements);
    ~ImageArrayTransfer() override;

    int kind() const { return m_kind; }
    // The elements after the kind.
    const QStringList &elements() const { return m_elements; }

    // The transfer of this process that the data is; null for any other data.
    static const ImageArrayTransfer *fromMimeData(const QMimeData *data);

    QStringList formats() const override;

private:
    int m_kind;
    QStringList m_elements;
};

} // namespace orvella
