/*
 * Reports the start and the completion of a lab upload to the statistics; no state is kept here,
 * so the caller carries the id from the first call to the second.
 */
#include "labupload/UploadStatistics.h"

#include "base/Console.h"
#include "base/net/WebUtils.h"
#include "base/settings/PhotographerAccount.h"
#include "lab/OrvelLab.h"

#include <QStringList>

namespace orvella {

QString UploadStatistics::registerUploadStarted(const OrvelLab &lab, qint64 fileLength)
{
    const QStringList lines
        = WebUtils::setUploadStarted(PhotographerAccount::getPhotographerID(), fileLength, lab.getLabID());
    // Only the first line of the reply counts; no lines at all and a first line of mere blanks
    // both end as NO_ID.
    const QString registrationId = lines.isEmpty() ? QString() : lines.constFirst().trimmed();
    if (registrationId.isEmpty()) {
        Console::log(QStringLiteral("ERROR TRYING TO REGISTER THE UPLOAD ")
                     + QStringLiteral("no registration id"));
        return NO_ID;
    }
    return registrationId;
}

void UploadStatistics::registerUploadCompleted(const QString &registrationId)
{
    // WebUtils logs a failed request itself; the reply says nothing the upload needs.
    WebUtils::setUploadCompleted(registrationId);
}

} // namespace orvella
