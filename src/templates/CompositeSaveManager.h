#pragma once

namespace orvella {

// The one manager of pending composite saves. No composite is saved in the background yet, so
// there is never a save to wait for. Any thread.
class CompositeSaveManager
{
public:
    static CompositeSaveManager &getSaveManager();

    // Returns when no composite save is running.
    void waitForSaveFinish() {}

private:
    CompositeSaveManager() = default;
};

} // namespace orvella
