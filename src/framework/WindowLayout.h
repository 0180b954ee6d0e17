#pragma once

class QWidget;

namespace orvella {

// The main window's layout as a view changes it: the side columns, the tab shown, a fresh
// layout and paint of the module panels. The shell implements it; GUI thread.
class WindowLayout
{
public:
    // Re-lays out the window; the Edit/Order panel refits an image it shows fitted.
    virtual void relayoutWindow() = 0;
    // The Album Builder's column, and the album builder in it, kept in step with their menu items.
    virtual void setAlbumColumnShown(bool shown) = 0;
    virtual void setBuildAlbumShown(bool shown) = 0;
    // Whether the module is the window's current tab.
    virtual bool isModuleTabShown(const QWidget *module) const = 0;
    // The light table, the Edit/Order panel and the filing column paint again.
    virtual void repaintModulePanels() = 0;

protected:
    ~WindowLayout() = default;
};

} // namespace orvella
