/*
 * Keeps one process-wide dialog callback behind a mutex; readers get a copy, so they run it after
 * the lock is released.
 */
#include "lab/LabServicesManager.h"

#include <mutex>
#include <utility>

namespace orvella {

namespace {

struct LabServicesManagerSlot
{
    std::mutex mutex;
    OrvelLab::ServicesManager manager;
};

LabServicesManagerSlot &labServicesManagerSlot()
{
    // Built at the first call, which C++ makes thread-safe, so registration does not depend on the
    // initialization order of other statics.
    static LabServicesManagerSlot slot;
    return slot;
}

} // namespace

void LabServicesManager::set(OrvelLab::ServicesManager manager)
{
    LabServicesManagerSlot &slot = labServicesManagerSlot();
    std::lock_guard<std::mutex> lock(slot.mutex);
    slot.manager = std::move(manager);
}

OrvelLab::ServicesManager LabServicesManager::get()
{
    LabServicesManagerSlot &slot = labServicesManagerSlot();
    std::lock_guard<std::mutex> lock(slot.mutex);
    return slot.manager;
}

} // namespace orvella
