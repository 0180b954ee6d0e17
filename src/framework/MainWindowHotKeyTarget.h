#pragma once

#include <cstddef>

namespace orvella {

// The main window as its own two hot keys see it: Ctrl+A selects all on the light table's tab;
// Delete deletes the light table's selection on its tab and the image editor's image on the
// Edit/Order tab. The main window or one of its children implements it; GlobalHotkeyManager asks
// the question before deleting. GUI thread.
class MainWindowHotKeyTarget
{
public:
    virtual bool isLightTableSelected() const = 0;
    virtual std::size_t lightTableSelectionCount() const = 0;
    virtual void selectAllOnLightTable() = 0;
    virtual void deleteLightTableSelection() = 0;

    virtual bool isImageEditorSelected() const = 0;
    // A quantity field of the editor's quantities panel has the keyboard focus.
    virtual bool isEditorQuantityFieldSelected() const = 0;
    virtual bool hasEditorImage() const = 0;
    // The editor's image has a quantity in any order of the open project, or lies in an album.
    virtual bool isEditorImageOrderedOrInAlbum() const = 0;
    virtual void editorDeletePressed() = 0;

protected:
    ~MainWindowHotKeyTarget() = default;
};

} // namespace orvella
