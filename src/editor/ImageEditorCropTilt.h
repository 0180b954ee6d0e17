#pragma once

class QAbstractButton;
class QHBoxLayout;
class QLineEdit;
class QWidget;

namespace orvella {

class ImageEditor;

// The "Crop Tilt" row of the image editor's crop panel: the two tilt buttons with the current
// mask's rotation between them. The buttons tilt the editor's current mask; they are off for a
// composite image and at the mask's tilt limits. The editor owns this; the controls belong to the
// crop panel, and a rebuilt panel makes new ones. GUI thread.
class ImageEditorCropTilt
{
public:
    explicit ImageEditorCropTilt(ImageEditor &editor);

    // The row, its controls made as children of the panel.
    QHBoxLayout *makeRow(QWidget *panel);
    // The buttons and the rotation text follow the editor's current mask and image.
    void refresh();
    // Off switches both buttons off whatever the mask; on is refresh.
    void enable(bool enabled);

private:
    ImageEditor &m_editor;
    QAbstractButton *m_left = nullptr;  // the crop panel's
    QAbstractButton *m_right = nullptr; // the crop panel's
    QLineEdit *m_field = nullptr;       // the crop panel's
};

} // namespace orvella
