#pragma once

#include <memory>
#include <vector>

namespace orvella {

class ImageData;

// What a view asks of the main window to open an image or go to it. The shell implements it;
// GUI thread.
class ImageOpening
{
public:
    // Selects the Edit/Order tab with the image as the editor's current one (none: the editor
    // keeps what it shows); print resolutions are checked when asked, outside the production edition.
    virtual void openInEditor(const std::shared_ptr<ImageData> &image, bool checkResolution = false) = 0;
    // Shows the image on the light table and selects its tab.
    virtual void showOnLightTable(const std::shared_ptr<ImageData> &image) = 0;
    // The images the editor steps through.
    virtual void stepThroughImages(const std::vector<std::shared_ptr<ImageData>> &images) = 0;

protected:
    ~ImageOpening() = default;
};

} // namespace orvella
