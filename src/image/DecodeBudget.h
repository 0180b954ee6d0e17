#pragma once

#include "image/ImageResult.h"

#include <QSize>

namespace orvella {

// What one decode of an image file may take: the pixels its header declares and the memory its
// library may allocate. A file above either is refused as too big before its pixels are decoded,
// so a small file that declares a huge picture costs neither time nor memory. A plain value;
// callers read it on the thread that decodes.
class DecodeBudget
{
public:
    // The settings store's megapixel limit.
    static DecodeBudget fromPreferences();
    // The memory budget is 16 bytes a pixel, the most a decode holds at once (four components of
    // 16-bit coefficients and a 32-bit picture), and never above 4 GiB.
    static DecodeBudget forMegapixels(int megapixels);

    qint64 maxPixels() const { return m_maxPixels; }
    qint64 maxMemoryBytes() const { return m_maxMemoryBytes; }

    bool allows(const QSize &declared) const;
    // The too-big failure for a file that declares that size.
    ImageFailure refusal(const QSize &declared) const;

private:
    DecodeBudget(qint64 maxPixels, qint64 maxMemoryBytes)
        : m_maxPixels(maxPixels)
        , m_maxMemoryBytes(maxMemoryBytes)
    {}

    qint64 m_maxPixels;
    qint64 m_maxMemoryBytes;
};

} // namespace orvella
