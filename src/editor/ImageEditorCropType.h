#pragma once

namespace orvella {

class ImageEditor;

// What the orientation toggles of the image editor's crop panel do to its current mask: an album
// mask is first copied to a mask of the editor's own (when the person agrees), an ordered mask
// changes its type only once the person agrees to its orders being changed or removed (asked
// after the current event), and the cropper and the quantities panel follow the new type. The
// editor owns this. GUI thread.
class ImageEditorCropType
{
public:
    explicit ImageEditorCropType(ImageEditor &editor);

    // An orientation toggle was pressed: horizontal, vertical or square.
    void pressed(int type);
    // The type of the last toggle pressed on a mask; -1 before any.
    int lastPressed() const { return m_lastPressed; }

private:
    // The type change of an ordered mask; the mask's old type.
    void askChange(int type, int oldType);
    void change(int type);

    ImageEditor &m_editor;
    int m_lastPressed = -1;
};

} // namespace orvella
