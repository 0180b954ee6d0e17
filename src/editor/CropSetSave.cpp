/*
 * Saves under the lock and reports repeated failures once: fail, fail, success, fail gives
 * newFailure true, false, false, true, because success removes the image's id. Without an image
 * nothing is written and the outcome is success.
 */
#include "editor/CropSetSave.h"

#include "image/CropSet.h"
#include "image/ImageData.h"

#include <QMutexLocker>

namespace orvella {

CropSetSave::Outcome CropSetSave::run()
{
    const QMutexLocker locker(&m_lock);
    Outcome outcome;
    if (!m_image)
        return outcome;
    const QString imageId = m_image->getID();
    outcome.status = m_image->saveCropSets();
    if (!outcome.status.ok()) {
        outcome.newFailure = !m_failedImages.contains(imageId);
        m_failedImages.insert(imageId);
        return outcome;
    }
    m_failedImages.remove(imageId);
    if (m_crop)
        m_crop->cropSetSaved(imageId);
    return outcome;
}

} // namespace orvella
