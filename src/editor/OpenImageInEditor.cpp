/*
 * Starts an external editing round trip as soon as the object is constructed, and keeps the one
 * decoder that the whole process shares. A mutex guards that decoder, so it can be replaced while
 * other threads ask for it.
 */
#include "editor/OpenImageInEditor.h"

#include "editor/EditorRoundTrip.h"
#include "image/ImageUtils.h"

#include <mutex>

namespace orvella {

namespace {

std::mutex &imageDecoderMutex()
{
    static std::mutex mutex;
    return mutex;
}

// Call this only with imageDecoderMutex held, since it hands out a reference to the shared decoder
// itself.
OpenImageInEditor::ImageDecoder &installedImageDecoder()
{
    static OpenImageInEditor::ImageDecoder decoder;
    return decoder;
}

} // namespace

OpenImageInEditor::OpenImageInEditor(QWidget *mainWindow,
                                     std::shared_ptr<EditedImage> edited,
                                     std::shared_ptr<ImageData> image)
    : OpenImageInEditor(mainWindow, std::move(edited), std::move(image), nullptr)
{}

OpenImageInEditor::OpenImageInEditor(QWidget *mainWindow,
                                     std::shared_ptr<EditedImage> edited,
                                     std::shared_ptr<ImageData> image,
                                     FullScreenDesigner *designer)
    : m_roundTrip(
        std::make_shared<EditorRoundTrip>(mainWindow, std::move(edited), std::move(image), designer))
{
    m_roundTrip->begin();
}

OpenImageInEditor::~OpenImageInEditor() = default;

void OpenImageInEditor::setImageDecoder(ImageDecoder decoder)
{
    const std::lock_guard lock(imageDecoderMutex());
    installedImageDecoder() = std::move(decoder);
}

OpenImageInEditor::ImageDecoder OpenImageInEditor::imageDecoder()
{
    const std::lock_guard lock(imageDecoderMutex());
    // An empty function means none is installed. The caller gets a copy, so decoding runs outside
    // the lock and a later replacement does not disturb it.
    if (installedImageDecoder())
        return installedImageDecoder();
    return [](const QString &file) { return ImageUtils::getImage(file); };
}

} // namespace orvella
