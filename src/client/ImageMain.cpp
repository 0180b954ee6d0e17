/*
 * Keeps the current lab and the projection flag behind one mutex. The lab is handed out as a
 * shared pointer, so a reader keeps its lab alive even when another thread sets a new one.
 */
#include "client/ImageMain.h"

#include "client/projectionsales/ProjectionPreferences.h"
#include "utils/OrvelLab.h"

#include <mutex>
#include <optional>

namespace orvella {

namespace {

struct MainState
{
    std::mutex mutex;
    std::shared_ptr<OrvelLab> lab;
    std::optional<bool> projectionIntegrated;
};

MainState &state()
{
    // Built at first use, which C++ makes thread-safe.
    static MainState instance;
    return instance;
}

} // namespace

std::shared_ptr<OrvelLab> ImageMain::getLab()
{
    std::lock_guard lock(state().mutex);
    return state().lab;
}

void ImageMain::setLab(std::shared_ptr<OrvelLab> lab)
{
    std::lock_guard lock(state().mutex);
    state().lab = std::move(lab);
}

bool ImageMain::isProjectionIntegrated()
{
    {
        std::lock_guard lock(state().mutex);
        if (state().projectionIntegrated)
            return *state().projectionIntegrated;
    }
    // Asked outside the lock: the projection store reads its file and its own settings.
    const bool integrated = ProjectionPreferences::isProjectionIntegrated();
    std::lock_guard lock(state().mutex);
    // Two threads may both have asked the preferences; the first to store wins, and the other
    // returns the stored value, not its own.
    if (!state().projectionIntegrated)
        state().projectionIntegrated = integrated;
    return *state().projectionIntegrated;
}

void ImageMain::resetForTests()
{
    std::lock_guard lock(state().mutex);
    state().lab.reset();
    state().projectionIntegrated.reset();
}

} // namespace orvella
