#pragma once

namespace orvella {

// The main window's menus as a view changes them: built anew when the history or the lab
// changed, the items that need a project or an open composite switched. The shell implements
// it; GUI thread.
class MenuEnabling
{
public:
    // Builds the menu bar anew; the project's items start enabled exactly when a project is open.
    virtual void rebuildMenus() = 0;
    // Everything that needs an open project; disabling does nothing while a project is open.
    virtual void setProjectItemsEnabled(bool enabled) = 0;
    // The items that act on the composite open in the designer window.
    virtual void setDesignerItemsEnabled(bool enabled) = 0;

protected:
    ~MenuEnabling() = default;
};

} // namespace orvella
