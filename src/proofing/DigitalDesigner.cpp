#include "proofing/DigitalDesigner.h"

namespace orvella {

DigitalDesigner::~DigitalDesigner() = default;

bool DigitalDesigner::dropDesigner(bool waitForStop)
{
    if (stopGeneration(waitForStop))
        dropDesigner();
    return true;
}

} // namespace orvella
