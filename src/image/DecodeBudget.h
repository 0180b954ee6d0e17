#pragma once

#include "image/ImageResult.h"

#include <QSize>

#include <optional>

namespace orvella {

// What one decode of an image file may take: the pixels its header declares and the memory its
// library may allocate. A file above either is refused as too big before its pixels are decoded,
// so a small file that declares a huge picture costs neither time nor memory. A plain value;
// callers read it on the thread that decodes.
class DecodeBudget
{
public:
    // The settings store's megapixel limit, within the program's memory limit.
    static DecodeBudget fromPreferences();
    // The memory budget is 16 bytes a pixel, the most a decode holds at once (four components of
    // 16-bit coefficients and a 32-bit picture), never above 4 GiB nor the program's memory limit.
    static DecodeBudget forMegapixels(int megapixels);

    // The program's memory limit, which one decoded picture may not pass; none: only the
    // megapixel limit counts. Also Qt's image readers' allocation limit (none: Qt's own).
    // Set at start-up.
    static void setProgramMemoryLimit(std::optional<int> megabytes);
    static std::optional<int> programMemoryLimit();
    // At start-up: the limit the launcher file gives (none without one).
    static void useLauncherMemoryLimit();

    qint64 maxPixels() const { return m_maxPixels; }
    qint64 maxMemoryBytes() const { return m_maxMemoryBytes; }

    // The scans a progressive JPEG may have. Each scan passes over the whole picture again, so a
    // small file of many scans costs as many decodes. Encoders write about ten (libjpeg's simple
    // progression: six for grey, ten for colour) and tuned scripts stay under twenty.
    static constexpr int kMaxJpegScans = 100;

    // Both the pixels and the memory of the decoded 32-bit picture fit.
    bool allows(const QSize &declared) const;
    // The too-big failure for a file that declares that size.
    ImageFailure refusal(const QSize &declared) const;

    // What one decode holds at once, its picture and the library's own buffers, fits.
    bool holds(qint64 bytes) const { return bytes >= 0 && bytes <= m_maxMemoryBytes; }
    // The too-big failure for a file of that declared size whose decode needs that memory.
    ImageFailure memoryRefusal(const QSize &declared, qint64 bytes) const;

private:
    DecodeBudget(qint64 maxPixels, qint64 maxMemoryBytes)
        : m_maxPixels(maxPixels)
        , m_maxMemoryBytes(maxMemoryBytes)
    {}

    qint64 m_maxPixels;
    qint64 m_maxMemoryBytes;
};

} // namespace orvella
