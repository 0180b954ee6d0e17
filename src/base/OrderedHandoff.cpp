/*
 * Keeps the single recursive mutex that both hand-off sides lock.
 */
#include "base/OrderedHandoff.h"

namespace orvella {

std::recursive_mutex &OrderedHandoff::lock()
{
    static std::recursive_mutex handoff;
    return handoff;
}

} // namespace orvella
