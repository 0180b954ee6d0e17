#pragma once

#include "lab/OrvelLab.h"

namespace orvella {

// The "Services" dialog of the order screens as the views register it at start-up (the lab
// catalogue needs no window of its own); OrvelLab::showServicesManager opens it. Until one is
// registered nothing opens.
//
// Registering and reading are locked, so the order workers may read while the GUI registers.
class LabServicesManager
{
public:
    static void set(OrvelLab::ServicesManager manager);
    // Empty when none is registered.
    static OrvelLab::ServicesManager get();
};

} // namespace orvella
