#pragma once

#include <QMutex>

#include <memory>

namespace orvella {

class CropSet;
class ImageData;

// Writes an image's crop masks and marks the mask saved for the image, one save at a time.
class CropSetSave
{
public:
    CropSetSave() = default;

    void setImageData(const std::shared_ptr<ImageData> &image) { m_image = image; }
    void setCropSet(const std::shared_ptr<CropSet> &crop) { m_crop = crop; }
    // On the calling thread.
    void run();

private:
    QMutex m_lock;
    std::shared_ptr<ImageData> m_image;
    std::shared_ptr<CropSet> m_crop;
};

} // namespace orvella
