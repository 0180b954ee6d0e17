#pragma once

#include <QSize>
#include <QString>

#include <optional>

namespace orvella {

// The size of an image file without decoding its pixels where its header tells it.
// Stateless; safe on any thread.
class ImageDimensions
{
public:
    ImageDimensions() = delete;

    // Width and height of the (first) image in the file, read from its header without decoding
    // the pixels: through libtiff for the extension "tif" in any case, through Qt's image reader
    // otherwise. A header that cannot be read is logged and the image decoded in full instead;
    // none when the file cannot be opened or the image not decoded.
    static std::optional<QSize> getImageDimensions(const QString &file);
};

} // namespace orvella
