/*
 * Fills combo boxes with a project's image groups and builds a menu that adds images to a ranking
 * group. Each combo item carries its group as an untyped pointer, written by addGroupItem and read
 * back by groupAt, so the two must agree on the type. The combo and the menu borrow the groups and
 * don't keep them alive, so they must be refilled or dropped before the groups go.
 */
#include "project/ui/ProjectGroupWidgets.h"

#include "base/PlainText.h"
#include "project/ImageProject.h"
#include "project/group/CompositeImagesGroup.h"
#include "project/group/ImageGroup.h"
#include "project/group/OrderedImagesGroup.h"
#include "project/group/RankedImageGroup.h"
#include "project/group/TrashGroup.h"
#include "project/group/UnGroupedImageGroup.h"
#include "widgets/OvComboBox.h"

#include <QMenu>

namespace orvella {

namespace {

const QColor kRankingGroupBackground(0xF0, 0xF0, 0xF0);

// Taking an ImageGroup pointer converts derived groups before the type is erased. The cast back in
// groupAt is valid only for exactly that type, so don't store a RankedImageGroup pointer directly.
void addGroupItem(OvComboBox &combo, ImageGroup *group)
{
    combo.addItem(OvComboBox::makeItem(group->getGroupName(), QVariant::fromValue(static_cast<void *>(group))));
}

// The previous item closes a block: the open list draws a line under it.
void endGroupBlock(OvComboBox &combo)
{
    if (combo.count() > 0)
        combo.setIsSeparator(combo.count() - 1, true);
}

} // namespace

OvComboBox *ProjectGroupWidgets::createGroupCombo(ImageProject &project, ImageGroup *selected, QWidget *parent)
{
    auto *combo = new OvComboBox(QList<OvComboBox::ItemPtr>(), parent);
    setGroupCombo(*combo, project, selected);
    return combo;
}

void ProjectGroupWidgets::setGroupCombo(OvComboBox &combo, ImageProject &project, ImageGroup *selected)
{
    // Items and block marks both go first, so a refill doesn't inherit lines from the previous
    // list.
    combo.clear();
    combo.removeAllSeparators();
    addGroupItem(combo, &project.getAllGroup());
    endGroupBlock(combo);
    for (const std::shared_ptr<RankedImageGroup> &ranking : project.getRankedImageGroups()) {
        addGroupItem(combo, ranking.get());
        combo.setBackground(combo.count() - 1, kRankingGroupBackground);
    }
    // With two rankings and three user groups the marks fall on items 0, 2 and 5. Without rankings
    // this marks item 0 again, so an empty block adds nothing to the list.
    endGroupBlock(combo);
    for (const std::shared_ptr<ImageGroup> &group : project.getGroups())
        addGroupItem(combo, group.get());
    endGroupBlock(combo);
    addGroupItem(combo, &project.getUngroupedImageGroup());
    if (CompositeImagesGroup *composites = project.getCompositeImagesGroup();
        composites && !composites->getImageList().isEmpty())
        addGroupItem(combo, composites);
    if (OrderedImagesGroup *ordered = project.getOrderedImagesGroup())
        addGroupItem(combo, ordered);
    addGroupItem(combo, &project.getTrash());

    // Index 0 also serves a group that isn't listed, such as a composite group without images.
    int selectedIndex = 0;
    for (int index = 0; index < combo.count(); ++index) {
        if (selected && groupAt(combo, index) == selected)
            selectedIndex = index;
    }
    combo.setCurrentIndex(selectedIndex);
}

ImageGroup *ProjectGroupWidgets::groupAt(const OvComboBox &combo, int index)
{
    // A missing item gives null, which callers must expect from selectedGroup too.
    const OvComboBox::ItemPtr item = combo.getItemAt(index);
    return item ? static_cast<ImageGroup *>(item->value.value<void *>()) : nullptr;
}

ImageGroup *ProjectGroupWidgets::selectedGroup(const OvComboBox &combo)
{
    return groupAt(combo, combo.currentIndex());
}

QMenu *ProjectGroupWidgets::createRankingMenu(QWidget *component, ImageProject &project, ImageGroup *currentGroup,
                                              const ImageList &selectedImages, std::function<void()> refresh)
{
    // Created without a parent, so the caller has to delete it; the connections end with the menu.
    auto *menu = new QMenu(QStringLiteral("Ranking"));
    for (const std::shared_ptr<RankedImageGroup> &ranking : project.getRankedImageGroups()) {
        RankedImageGroup *group = ranking.get();
        // The image list and refresh are copied, so the menu acts on the selection as it was when
        // built. The component and groups are plain pointers and must outlive the menu's use.
        // QAction reads an ampersand as a shortcut mark, hence the escaping of the name.
        QObject::connect(menu->addAction(escapeMnemonics(group->getGroupName())), &QAction::triggered, menu,
                         [component, group, currentGroup, selectedImages, refresh] {
                             if (selectedImages.empty() || group == currentGroup)
                                 return;
                             if (component)
                                 component->setCursor(Qt::WaitCursor);
                             group->addImages(selectedImages);
                             // Runs before the cursor is restored, so the wait cursor covers the
                             // refresh as well.
                             if (refresh)
                                 refresh();
                             if (component)
                                 component->unsetCursor();
                         });
    }
    return menu;
}

} // namespace orvella
