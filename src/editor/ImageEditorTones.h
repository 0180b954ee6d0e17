#pragma once

class QAbstractButton;
class QWidget;

namespace orvella {

class CropSet;
class ImageEditor;

// The "B&W" and "Sep" toggles of the image editor's services tool bar and what they order: the
// current mask's black-and-white or sepia service in the current order, the two excluding each
// other. The editor owns this and places the toggles; they are its children. GUI thread.
class ImageEditorTones
{
public:
    // The main window (may be null) shows the wait cursor while a tone is ordered.
    ImageEditorTones(ImageEditor &editor, QWidget *mainWindow);

    QAbstractButton *blackAndWhiteButton() const { return m_bwButton; }
    QAbstractButton *sepiaButton() const { return m_sepButton; }
    // The toggles follow the mask's tones.
    void showTones(const CropSet &crop);

    void setBlackAndWhite(bool on);
    void setSepia(bool on);

private:
    // Orders the current mask's black-and-white (or sepia) service on or off.
    void setTone(bool blackAndWhite, bool on);

    ImageEditor &m_editor;
    QWidget *m_mainWindow;                  // not owned
    QAbstractButton *m_bwButton = nullptr;  // child of the editor
    QAbstractButton *m_sepButton = nullptr; // child of the editor
};

} // namespace orvella
