#include "base/OrderedHandoff.h"

namespace orvella {

std::mutex &OrderedHandoff::lock()
{
    static std::mutex handoff;
    return handoff;
}

} // namespace orvella
