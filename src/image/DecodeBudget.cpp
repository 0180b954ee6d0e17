/*
 * Works out the limits for one decode and words the refusals. A budget joins the megapixel
 * preference with a process-wide memory limit, which is read once, when the budget is made. A
 * later change of that limit therefore reaches new budgets but not existing ones. Callers ask
 * allows or holds first and build the matching failure when the answer is no.
 */
#include "image/DecodeBudget.h"

#include "base/settings/LauncherFile.h"
#include "base/settings/ImagePreferences.h"

#include <QImageReader>

#include <algorithm>
#include <atomic>

namespace orvella {

namespace {

constexpr qint64 kBytesPerBudgetPixel = 16;
// Takes effect from 269 megapixels on, where 16 bytes a pixel first pass 4 GiB. The shift is done
// in 64 bits because the result does not fit an int.
constexpr qint64 kLargestMemoryBudget = qint64(4) << 30;
constexpr qint64 kBytesPerPicturePixel = 4;
constexpr qint64 kBytesPerMebibyte = qint64(1) << 20;

// 0: no program memory limit. Read by every decoding thread.
std::atomic<int> programMemoryMegabytes{0};

} // namespace

DecodeBudget DecodeBudget::fromPreferences()
{
    return forMegapixels(ImagePreferences::getDecodeMegapixelLimit());
}

// A limit of 0 or less counts as 1 megapixel. For 100 megapixels the memory is 1,600,000,000
// bytes; a program limit of 512 lowers it to 536,870,912. The widening comes before the
// multiplication, which would overflow an int from 2148 megapixels on.
DecodeBudget DecodeBudget::forMegapixels(int megapixels)
{
    const qint64 pixels = qint64(std::max(1, megapixels)) * 1000000;
    qint64 memory = std::min(pixels * kBytesPerBudgetPixel, kLargestMemoryBudget);
    if (const std::optional<int> limit = programMemoryLimit())
        memory = std::min(memory, *limit * kBytesPerMebibyte);
    return DecodeBudget(pixels, memory);
}

void DecodeBudget::setProgramMemoryLimit(std::optional<int> megabytes)
{
    // Taken before the first change, so that no limit gives the readers Qt's own again.
    static const int readersOwnLimit = QImageReader::allocationLimit();
    // A given limit is raised to at least 1, because a stored 0 means no limit and Qt's readers
    // take 0 the same way.
    const int limit = megabytes ? std::max(1, *megabytes) : 0;
    programMemoryMegabytes.store(limit);
    QImageReader::setAllocationLimit(megabytes ? limit : readersOwnLimit);
}

std::optional<int> DecodeBudget::programMemoryLimit()
{
    const int megabytes = programMemoryMegabytes.load();
    return megabytes > 0 ? std::optional<int>(megabytes) : std::nullopt;
}

void DecodeBudget::useLauncherMemoryLimit()
{
    setProgramMemoryLimit(LauncherFile::memoryMegabytes());
}

bool DecodeBudget::allows(const QSize &declared) const
{
    // Tested before multiplying: two negative sides, as in a default QSize of -1 x -1, would give
    // a positive product and pass.
    if (declared.width() < 0 || declared.height() < 0)
        return false;
    const qint64 pixels = qint64(declared.width()) * declared.height();
    // The pixel test comes first and so bounds the multiplication after it. The memory test
    // matters when a cap has lowered the budget: with 100 megapixels and 256 megabytes, 10000 x
    // 8000 pixels pass the first test but need 320,000,000 bytes and fail the second.
    return pixels <= m_maxPixels && pixels * kBytesPerPicturePixel <= m_maxMemoryBytes;
}

// Does not test whether the size is allowed; call it after allows has said no. If the pixel count
// fits, memory is taken as the reason.
ImageFailure DecodeBudget::refusal(const QSize &declared) const
{
    if (qint64(declared.width()) * declared.height() <= m_maxPixels) {
        return ImageFailure::tooBig(QStringLiteral("a picture of %1 x %2 pixels needs more than the %3 megabytes "
                                                   "of memory a decode may take")
                                        .arg(declared.width())
                                        .arg(declared.height())
                                        .arg(m_maxMemoryBytes / kBytesPerMebibyte));
    }
    return ImageFailure::tooBig(QStringLiteral("a picture of %1 x %2 pixels is more than the %3 megapixels a "
                                               "decode may take")
                                    .arg(declared.width())
                                    .arg(declared.height())
                                    .arg(m_maxPixels / 1000000));
}

// The need is rounded up and the budget down, so the message never shows equal figures: one byte
// over 512 megabytes reads as 513 against 512.
ImageFailure DecodeBudget::memoryRefusal(const QSize &declared, qint64 bytes) const
{
    return ImageFailure::tooBig(
        QStringLiteral("a decode of a picture of %1 x %2 pixels needs %3 megabytes, more "
                       "than the %4 megabytes of memory a decode may take")
            .arg(declared.width())
            .arg(declared.height())
            .arg((bytes + kBytesPerMebibyte - 1) / kBytesPerMebibyte)
            .arg(m_maxMemoryBytes / kBytesPerMebibyte));
}

} // namespace orvella
