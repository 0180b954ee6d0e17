/*
 * Keeps one process-wide repair function behind a mutex: install replaces it and repair calls it.
 */
#include "labupload/OriginalReorientation.h"

#include <mutex>

namespace orvella {

namespace {

struct OriginalReorientationSlot
{
    std::mutex mutex;
    OriginalReorientation::Repair repair;
};

OriginalReorientationSlot &originalReorientationSlot()
{
    static OriginalReorientationSlot slot;
    return slot;
}

} // namespace

void OriginalReorientation::install(Repair repair)
{
    OriginalReorientationSlot &slot = originalReorientationSlot();
    std::lock_guard lock(slot.mutex);
    slot.repair = std::move(repair);
}

QString OriginalReorientation::repair(QWidget *owner, const std::shared_ptr<ImageData> &image)
{
    // The function is copied under the lock and called after its release, so a long-running dialog
    // blocks no other caller and may itself call install.
    Repair repair;
    {
        OriginalReorientationSlot &slot = originalReorientationSlot();
        std::lock_guard lock(slot.mutex);
        repair = slot.repair;
    }
    return repair ? repair(owner, image) : QString();
}

} // namespace orvella
