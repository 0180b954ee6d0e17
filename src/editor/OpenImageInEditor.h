#pragma once

#include "image/ImageResult.h"

#include <QImage>
#include <QString>

#include <functional>
#include <memory>

class QWidget;

namespace orvella {

class EditedImage;
class EditorRoundTrip;
class FullScreenDesigner;
class ImageData;

// One round trip of an image through the photographer's own image editor: the original opens in
// the outside program, and once the photographer says the edit is saved the program reads the file
// again and brings the image's sizes, proxies and crop masks up to date. Without a chosen program
// the setup dialog "External Editor Setup" opens first.
//
// Created on the GUI thread. The round trip lives on in the setup dialog and in its editing task
// (EditorRoundTrip, ExternalEditTask) after this object has gone.
class OpenImageInEditor
{
public:
    // Decodes an original in full; the task's one way to read the edited file.
    using ImageDecoder = std::function<ImageResult<QImage>(const QString &file)>;

    // Returns once the modal setup dialog has closed when no program is chosen; otherwise at once,
    // the editing task running on a thread of its own. The main window and the designer are not
    // owned and outlive the round trip's dialogs. The main window's edited image, none without a
    // window, shows the image again once the edit is read back.
    OpenImageInEditor(QWidget *mainWindow,
                      std::shared_ptr<EditedImage> edited,
                      std::shared_ptr<ImageData> image);
    OpenImageInEditor(QWidget *mainWindow,
                      std::shared_ptr<EditedImage> edited,
                      std::shared_ptr<ImageData> image,
                      FullScreenDesigner *designer);
    ~OpenImageInEditor();
    OpenImageInEditor(const OpenImageInEditor &) = delete;
    OpenImageInEditor &operator=(const OpenImageInEditor &) = delete;

    // The decoder of every later round trip; none restores ImageUtils::getImage. Any thread.
    static void setImageDecoder(ImageDecoder decoder);
    static ImageDecoder imageDecoder();

private:
    std::shared_ptr<EditorRoundTrip> m_roundTrip;
};

} // namespace orvella
