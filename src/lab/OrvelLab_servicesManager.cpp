/*
 * Runs whatever services manager LabServicesManager currently supplies through
 * UiUtils::invokeAndWait and logs a failure; with no manager, the call returns without doing
 * anything.
 */
#include "lab/OrvelLab.h"

#include "base/Console.h"
#include "base/UiUtils.h"
#include "lab/LabServicesManager.h"

namespace orvella {

void OrvelLab::showServicesManager(QWidget *owner,
                                   const std::shared_ptr<ImageData> &image,
                                   const std::shared_ptr<CropSet> &crop,
                                   Order *order)
{
    const ServicesManager manager = LabServicesManager::get();
    if (!manager)
        return;
    // The captures by reference rely on this call waiting until the lambda has finished.
    const IoStatus shown = UiUtils::invokeAndWait([&] { manager(*this, owner, image, crop, order); });
    if (!shown)
        Console::errorLog(QStringLiteral("The services dialog could not be shown: ") + shown.errorMessage());
}

} // namespace orvella
