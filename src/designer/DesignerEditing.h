#pragma once

namespace orvella {

// What the designer's effect dialogs (shadows, masks) ask of the designer that opens them: the
// editing operations their keys forward while one of them is the active window, and the undo step
// of an edit they made. The designer implements it and outlives its dialogs. GUI thread only.
class DesignerEditing
{
public:
    virtual ~DesignerEditing() = default;

    virtual void undo() = 0;
    virtual void redo() = 0;
    virtual void copySelectedLayers() = 0;
    virtual void pasteSelectedLayers() = 0;
    virtual void removeSelectedLayers() = 0;
    // Records the current composite's state as one undo step.
    virtual void saveUndoStep() = 0;
};

} // namespace orvella
