#pragma once

#include <cstddef>

namespace orvella {

// The main window as its own two hot keys see it: Ctrl+A selects all and Delete deletes the
// light table's selection, each only while the light table's tab is the selected one. The main
// window implements it; GlobalHotkeyManager asks the question before deleting. GUI thread.
class MainWindowHotKeyTarget
{
public:
    virtual bool isLightTableSelected() const = 0;
    virtual std::size_t lightTableSelectionCount() const = 0;
    virtual void selectAllOnLightTable() = 0;
    virtual void deleteLightTableSelection() = 0;

protected:
    ~MainWindowHotKeyTarget() = default;
};

} // namespace orvella
