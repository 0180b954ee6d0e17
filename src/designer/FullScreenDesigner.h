#pragma once

class QWidget;

namespace orvella {

// A full-screen designer window that edits one image at a time: the owner of the dialogs it opens
// and the window told when the image it edits was changed outside it. GUI thread only.
class FullScreenDesigner
{
public:
    virtual ~FullScreenDesigner() = default;

    // The designer's window.
    virtual QWidget *getFrame() const = 0;
    // The image the designer edits was updated: it shows it again.
    virtual void updateEditImage() = 0;
};

} // namespace orvella
