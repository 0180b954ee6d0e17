#include "image/DecodeBudget.h"

#include "base/settings/SystemPreferences.h"

#include <algorithm>

namespace orvella {

namespace {

constexpr qint64 kBytesPerBudgetPixel = 16;
constexpr qint64 kLargestMemoryBudget = qint64(4) << 30;

} // namespace

DecodeBudget DecodeBudget::fromPreferences()
{
    return forMegapixels(SystemPreferences::getDecodeMegapixelLimit());
}

DecodeBudget DecodeBudget::forMegapixels(int megapixels)
{
    const qint64 pixels = qint64(std::max(1, megapixels)) * 1000000;
    return DecodeBudget(pixels, std::min(pixels * kBytesPerBudgetPixel, kLargestMemoryBudget));
}

bool DecodeBudget::allows(const QSize &declared) const
{
    return declared.width() >= 0 && declared.height() >= 0
           && qint64(declared.width()) * declared.height() <= m_maxPixels;
}

ImageFailure DecodeBudget::refusal(const QSize &declared) const
{
    return ImageFailure::tooBig(QStringLiteral("a picture of %1 x %2 pixels is more than the %3 megapixels a "
                                               "decode may take")
                                    .arg(declared.width())
                                    .arg(declared.height())
                                    .arg(m_maxPixels / 1000000));
}

} // namespace orvella
