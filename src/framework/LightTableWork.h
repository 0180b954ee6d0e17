#pragma once

class QMenu;
class QWidget;

namespace orvella {

class ImageGroup;

// The light table's work that other views ask for: its groups, its menu of groups, a drag's end,
// a repaint, its settings and its find. The shell implements it; with no light table the
// questions answer none and the changes do nothing. GUI thread.
class LightTableWork
{
public:
    virtual void redrawLightTable() = 0;
    // The group the light table views, and the one its chooser has selected.
    virtual ImageGroup *lightTableGroup() const = 0;
    virtual ImageGroup *lightTableSelectedGroup() const = 0;
    virtual void selectLightTableGroup(ImageGroup *group) = 0;
    // The light table's "Group" menu, owned by the light table.
    virtual QMenu *lightTableGroupMenu() const = 0;
    virtual void endLightTableDrag() = 0;
    // The light table's look (background, grid) and, when asked, its list of images are read
    // again from the settings.
    virtual void lightTableSettingsChanged(bool look, bool imageList) = 0;
    // Find on the light table while its tab is current and the key did not come from its grid,
    // which answers its own keys.
    virtual void findOnLightTable(const QWidget *keySource) = 0;

protected:
    ~LightTableWork() = default;
};

} // namespace orvella
