#pragma once

class QByteArray;
class QString;

namespace orvella {

// Which image format a file's first bytes announce, whatever its name says. Stateless; safe on
// any thread.
class ImageSignature
{
public:
    ImageSignature() = delete;

    static bool looksLikeJpeg(const QByteArray &bytes);
    // Whether the file begins as a JPEG, TIFF, PNG or Photoshop file does; false when it cannot
    // be read.
    static bool isImageFile(const QString &path);
};

} // namespace orvella
