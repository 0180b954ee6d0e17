#pragma once

#include "base/IoResult.h"

#include <QMutex>
#include <QSet>
#include <QString>

#include <memory>

namespace orvella {

class CropSet;
class ImageData;

// Writes an image's crop masks and marks the mask saved for the image, one save at a time. A
// failed write is answered as new only once per image: later failures of the same image stay quiet
// until one of its writes succeeds again, so the person is told once and every change still tries.
// Any thread; run serialises through the saver's own lock.
class CropSetSave
{
public:
    struct Outcome
    {
        IoStatus status = IoStatus::success();
        // The first failure of this image since its last good write.
        bool newFailure = false;
    };

    CropSetSave() = default;

    void setImageData(const std::shared_ptr<ImageData> &image) { m_image = image; }
    void setCropSet(const std::shared_ptr<CropSet> &crop) { m_crop = crop; }
    // On the calling thread. The mask hears it was saved only when the record was written.
    Outcome run();

private:
    QMutex m_lock;
    std::shared_ptr<ImageData> m_image;
    std::shared_ptr<CropSet> m_crop;
    QSet<QString> m_failedImages; // ids whose last write failed and was told
};

} // namespace orvella
