#pragma once

#include "base/IoResult.h"

#include <QString>

namespace orvella {

// The document side of the designer's mask settings: the low-resolution copy of a user mask that
// the screen uses. Stateless; any thread.
class MaskSettings
{
public:
    MaskSettings() = delete;

    // The mask's name before its last "." followed by "_LR", in the same folder.
    static QString getLowResMaskFile(const QString &userMask);
    // Reads the mask, makes it 8-bit grey, scales it by 800 over its longer side and writes it as
    // JPEG of quality 1.0.
    static IoStatus generateLRMask(const QString &userMask, const QString &lowResFile);
};

} // namespace orvella
