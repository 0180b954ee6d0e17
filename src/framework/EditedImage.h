#pragma once

#include <QRectF>

#include <memory>
#include <optional>

namespace orvella {

class ImageData;

// The image the main window's Edit/Order panel shows, as other views ask about it and change it.
// The shell implements it; with no panel the questions answer none and the changes do nothing.
// GUI thread.
class EditedImage
{
public:
    // Where the panel's current mask lies on the image and at which size.
    struct ShownCrop
    {
        QRectF location;
        double percentage = 1.0;
    };

    virtual std::shared_ptr<ImageData> editedImage() const = 0;
    // The panel shows the image (none: it shows nothing), read again.
    virtual void showInEditorPanel(const std::shared_ptr<ImageData> &image) = 0;
    // As showInEditorPanel, with its crop types and crop set buttons rebuilt.
    virtual void editorReloadsImage(const std::shared_ptr<ImageData> &image) = 0;
    // The panel's current mask while it shows the image and the mask has a location.
    virtual std::optional<ShownCrop> shownCrop(const std::shared_ptr<ImageData> &image) const = 0;
    // The image goes to the trash: the panel moves on from it when it shows it.
    virtual void forgetTrashedImage(const std::shared_ptr<ImageData> &image) = 0;

protected:
    ~EditedImage() = default;
};

} // namespace orvella
