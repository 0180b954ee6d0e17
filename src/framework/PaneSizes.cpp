/*
 * Updates several size records in one call; new context limits reach the current context size only
 * at the next resetToDefaults.
 */
#include "framework/PaneSizes.h"

namespace orvella {

void PaneSizes::setContextLimits(const QSize &size)
{
    mDefaultContextSize = size;
    mMinimumContextSize = size;
    mMaximumContextSize = size;
}

void PaneSizes::resetToDefaults()
{
    mContentSize = mDefaultContentSize;
    mContextSize = mDefaultContextSize;
}

} // namespace orvella
