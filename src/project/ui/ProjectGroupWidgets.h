#pragma once

#include <functional>
#include <memory>
#include <vector>

class QMenu;
class QWidget;

namespace orvella {

class ImageData;
class ImageGroup;
class ImageProject;
class OvComboBox;

// The group choosers and the ranking menu that the project's views share. Items carry the group
// (an ImageGroup pointer, valid while the project is open) as their value. GUI thread.
class ProjectGroupWidgets
{
public:
    using ImageList = std::vector<std::shared_ptr<ImageData>>;

    ProjectGroupWidgets() = delete;

    // A chooser filled as setGroupCombo fills one.
    static OvComboBox *createGroupCombo(ImageProject &project, ImageGroup *selected, QWidget *parent = nullptr);
    // Refills the chooser: All Images; the ranking groups on F0F0F0; the user groups; Ungrouped,
    // Composite Images (only while it holds images), Ordered Images, Trash; separated in four
    // blocks. Then selects the given group (none: the first item).
    static void setGroupCombo(OvComboBox &combo, ImageProject &project, ImageGroup *selected);
    // The group of a chooser's item; none for no item.
    static ImageGroup *groupAt(const OvComboBox &combo, int index);
    static ImageGroup *selectedGroup(const OvComboBox &combo);

    // "Ranking": one item per ranking group; choosing one, with images selected and the group not
    // the current one, adds the images to it under the wait cursor on the component, then runs
    // refresh when given. The menu belongs to the caller.
    static QMenu *createRankingMenu(QWidget *component, ImageProject &project, ImageGroup *currentGroup,
                                    const ImageList &selectedImages, std::function<void()> refresh = {});
};

} // namespace orvella
