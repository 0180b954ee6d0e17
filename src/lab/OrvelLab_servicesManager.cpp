#include "lab/OrvelLab.h"

#include "base/Console.h"
#include "base/UiUtils.h"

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
    static LabServicesManagerSlot slot;
    return slot;
}

} // namespace

void OrvelLab::setServicesManager(ServicesManager manager)
{
    LabServicesManagerSlot &slot = labServicesManagerSlot();
    std::lock_guard<std::mutex> lock(slot.mutex);
    slot.manager = std::move(manager);
}

void OrvelLab::showServicesManager(QWidget *owner,
                                   const std::shared_ptr<ImageData> &image,
                                   const std::shared_ptr<CropSet> &crop,
                                   Order *order)
{
    ServicesManager manager;
    {
        LabServicesManagerSlot &slot = labServicesManagerSlot();
        std::lock_guard<std::mutex> lock(slot.mutex);
        manager = slot.manager;
    }
    if (!manager)
        return;
    const IoStatus shown = UiUtils::invokeAndWait([&] { manager(*this, owner, image, crop, order); });
    if (!shown)
        Console::errorLog(QStringLiteral("The services dialog could not be shown: ") + shown.errorMessage());
}

} // namespace orvella
