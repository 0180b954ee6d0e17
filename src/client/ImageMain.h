#pragma once

#include <memory>

namespace orvella {

class OrvelLab;

// The main window's program-wide state that the model reads: the current lab and the
// projection flag. Thread-safe.
class ImageMain
{
public:
    // The current lab catalogue; none until a lab is loaded.
    static std::shared_ptr<OrvelLab> getLab();
    static void setLab(std::shared_ptr<OrvelLab> lab);

    // Whether projection sales are integrated: fixed at the first call from the projection
    // settings, and unchanged by later changes of those settings.
    static bool isProjectionIntegrated();

    // For the test kit: drops the current lab and the projection flag.
    static void resetForTests();
};

} // namespace orvella
