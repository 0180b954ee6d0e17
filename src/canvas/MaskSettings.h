#pragma once

#include "base/IoResult.h"

#include <QImage>
#include <QString>

namespace orvella {

// The document side of the designer's mask settings: the mask library's folder and the
// low-resolution grey copy of a mask that the screen uses. Stateless; any thread.
class MaskSettings
{
public:
    MaskSettings() = delete;

    // "Mask Files" in the data home; the folder itself is not made.
    static QString getDefaultDir();
    // The mask's name before its last "." followed by "_LR", in the same folder.
    static QString getLowResMaskFile(const QString &userMask);
    // Reads the mask, makes it 8-bit grey, scales it by 800 over its longer side and writes it as
    // JPEG of quality 1.0.
    static IoStatus generateLRMask(const QString &userMask, const QString &lowResFile);
    // The low-resolution copy of a decoded mask, written to the file; answers the grey picture.
    static IoResult<QImage> writeLRMask(const QImage &mask, const QString &lowResFile);
};

} // namespace orvella
