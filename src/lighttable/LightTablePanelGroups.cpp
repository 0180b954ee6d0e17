/*
 * Fills the chooser and the "Group" menu from the open project's groups, and moves the panel's
 * listener along with the viewed group. A new project, a choice in the chooser and a notice from
 * GroupWatch all end in setImageList(getImageList()), which shows the chooser's group. Code that
 * refills the chooser sets m_updatingGroups meanwhile, so the index signal does not start a second
 * pass. Group pointers taken from the chooser or captured by the menu may be stale and are checked
 * against the project's present groups before use.
 */
#include "lighttable/LightTablePanel.h"
#include "lighttable/LightTablePanelGroupWatch.h"

#include "base/Console.h"
#include "base/PlainText.h"
#include "base/UiUtils.h"
#include "lighttable/LightTable.h"
#include "lighttable/LightTableToolBox.h"
#include "project/ImageProject.h"
#include "project/group/CompositeImagesGroup.h"
#include "project/group/ImageGroup.h"
#include "project/group/OrderedImagesGroup.h"
#include "project/group/RankedImageGroup.h"
#include "project/group/TrashGroup.h"
#include "project/group/UnGroupedImageGroup.h"
#include "project/ui/ProjectGroupWidgets.h"
#include "widgets/OvComboBox.h"

#include <QMenu>

namespace orvella {

namespace {

// Every group of the project the chooser may offer; the chooser's own pointers may outlive a
// deleted group until its refill is handled.
// A bare project (made for tools, never opened from its folder) has no built-in groups and shows
// nothing.
bool lightTablePanelHasGroups(const ImageProject &project)
{
    // Finding the All Images group stands for having all the built-in ones. Callers test this
    // before they ask for groups the project returns by reference.
    return project.getGroupObjectByName(QLatin1String(ImageGroup::ALL_IMAGES_NAME)) != nullptr;
}

// The list is gathered anew on each call and holds bare pointers, so it is good only until the
// project next changes its groups. Composites and ordered images may be absent and are then left
// out.
std::vector<ImageGroup *> lightTablePanelProjectGroups(ImageProject &project)
{
    if (!lightTablePanelHasGroups(project))
        return {};
    std::vector<ImageGroup *> groups{&project.getAllGroup()};
    for (const std::shared_ptr<RankedImageGroup> &ranking : project.getRankedImageGroups())
        groups.push_back(ranking.get());
    for (const std::shared_ptr<ImageGroup> &group : project.getGroups())
        groups.push_back(group.get());
    groups.push_back(&project.getUngroupedImageGroup());
    if (CompositeImagesGroup *composites = project.getCompositeImagesGroup())
        groups.push_back(composites);
    if (OrderedImagesGroup *ordered = project.getOrderedImagesGroup())
        groups.push_back(ordered);
    groups.push_back(&project.getTrash());
    return groups;
}

// Compares addresses and never follows the given pointer, so it may be called with one whose group
// has been deleted.
bool lightTablePanelHoldsGroup(ImageProject &project, const ImageGroup *group)
{
    const std::vector<ImageGroup *> groups = lightTablePanelProjectGroups(project);
    return std::find(groups.begin(), groups.end(), group) != groups.end();
}

} // namespace

ImageGroup *LightTablePanel::getSelectedGroup() const
{
    if (!m_project)
        return nullptr;
    ImageGroup *selected = ProjectGroupWidgets::selectedGroup(*m_groupChooser);
    return lightTablePanelHoldsGroup(*m_project, selected) ? selected : nullptr;
}

void LightTablePanel::setProject(ImageProject *project)
{
    // Has to come before m_project changes, since it takes the listener off the old project, which
    // must still be alive at this point.
    stopListening();
    // The box works on the project it was made for.
    hideBox();
    m_project = project;
    // One watch serves the panel for its whole life and is moved from project to project.
    if (!m_watch)
        m_watch = std::make_unique<GroupWatch>(this);
    if (!project || !lightTablePanelHasGroups(*project)) {
        m_updatingGroups = true;
        m_groupChooser->clear();
        m_groupMenu->clear();
        m_removeItem = nullptr;
        m_updatingGroups = false;
        // The grid is emptied directly, because getImageList() would return early with no chosen
        // group and leave the old group in place. A bare project stays in m_project but gets no
        // listener.
        m_table->setGroup(nullptr);
        setImageList({});
        return;
    }
    project->addListener(m_watch.get());
    // The project's current group is preferred. If it is not among the groups on offer, the group
    // last chosen by name is looked up instead.
    ImageGroup *shown = project->getCurrentGroup();
    if (!lightTablePanelHoldsGroup(*project, shown))
        shown = project->getGroupObjectByName(project->getLastAccessedGroup());
    m_updatingGroups = true;
    ProjectGroupWidgets::setGroupCombo(*m_groupChooser, *project, shown);
    m_updatingGroups = false;
    // Shown explicitly, since the chooser's signal was ignored during the fill.
    setImageList(getImageList());
}

// Also runs for the project's group-list notices. The Relink tab has its own list of groups, so an
// open box is refilled as well.
void LightTablePanel::updateGroupList()
{
    loadGroups();
    if (m_toolBox)
        m_toolBox->updateRelink();
}

void LightTablePanel::loadGroups()
{
    if (!m_project || !lightTablePanelHasGroups(*m_project))
        return;
    // Read before the refill so that the same group stays chosen. It is null if that group was the
    // one deleted.
    ImageGroup *before = getSelectedGroup();
    m_updatingGroups = true;
    ProjectGroupWidgets::setGroupCombo(*m_groupChooser, *m_project, before);
    m_updatingGroups = false;
    setImageList(getImageList());
}

// If the chooser does not offer the group, the index stays where it was and that group is shown
// again. Unlike a choice by the person, this does not change the project's last accessed group.
void LightTablePanel::setSelectedGroup(ImageGroup *group)
{
    if (!m_project)
        return;
    m_updatingGroups = true;
    for (int index = 0; index < m_groupChooser->count(); ++index) {
        if (ProjectGroupWidgets::groupAt(*m_groupChooser, index) == group)
            m_groupChooser->setCurrentIndex(index);
    }
    m_updatingGroups = false;
    setImageList(getImageList());
    if (m_toolBox)
        m_toolBox->updateRename();
}

void LightTablePanel::groupChosen()
{
    if (m_updatingGroups || !m_project)
        return;
    setImageList(getImageList());
    // Stored by name, which setProject() can look up later when the project has no usable current
    // group.
    if (ImageGroup *current = getCurrentGroup())
        m_project->setLastAccessedGroup(current->getGroupName());
    if (m_toolBox)
        m_toolBox->updateRename();
}

// The notice is handled later than it was sent, so the project may have been closed in between.
void LightTablePanel::refreshFromNotice()
{
    if (m_project)
        setImageList(getImageList());
}

// Leaves the watch on the viewed group alone, and adds it no more than once: going from A to B
// removes it from A and adds it to B, while a repeat for B changes nothing. The caller must have
// checked m_project; setProject() has made m_watch by then.
void LightTablePanel::listenToViewedGroup(ImageGroup *viewed)
{
    for (ImageGroup *group : lightTablePanelProjectGroups(*m_project)) {
        if (group != viewed && group->hasListener(m_watch.get()))
            group->removeListener(m_watch.get());
    }
    if (!viewed->hasListener(m_watch.get()))
        viewed->addListener(m_watch.get());
}

void LightTablePanel::stopListening()
{
    if (!m_project || !m_watch)
        return;
    m_project->removeListener(m_watch.get());
    // Goes through all groups instead of remembering the viewed one, whose pointer could be stale
    // by now.
    for (ImageGroup *group : lightTablePanelProjectGroups(*m_project))
        group->removeListener(m_watch.get());
}

void LightTablePanel::loadGroupMenu(ImageGroup *viewed)
{
    m_groupMenu->clear();
    m_removeItem = nullptr;
    std::vector<ImageGroup *> targets = m_project->getLightTableGroups();
    targets.push_back(&m_project->getTrash());
    for (ImageGroup *group : targets) {
        const QString name = group->getGroupName();
        if (name == QLatin1String(ImageGroup::ALL_IMAGES_NAME) || name == QLatin1String(ImageGroup::UNGROUPED_NAME))
            continue;
        // "Move to " is used where the target and the viewed group exclude each other. The viewed
        // group is itself in the list and is judged by its own exclusiveness.
        const bool moves = viewed->isMutuallyExclusive(*group) || (group == viewed && viewed->isMutuallyExclusive());
        // Escaping keeps an "&" in a group's name from being taken as a shortcut mark.
        QAction *item = m_groupMenu->addAction(escapeMnemonics(moves ? QStringLiteral("Move to ") + name : name));
        // Looked up when chosen: the group may have gone since the menu was built.
        connect(item, &QAction::triggered, this, [this, name] {
            const ImageList selected = getSelectedImages();
            if (selected.empty()) {
                Console::log(QStringLiteral("NO IMAGES SELECTED TO GROUP "));
                return;
            }
            ImageGroup *target = m_project ? m_project->getGroupObjectByName(name) : nullptr;
            if (!target || target == getCurrentGroup())
                return;
            setCursor(Qt::WaitCursor);
            target->addImages(selected);
            unsetCursor();
        });
    }

    const QString viewedName = viewed->getGroupName();
    // These groups get no remove item, and m_removeItem stays null for them.
    if (viewedName == QLatin1String(ImageGroup::ALL_IMAGES_NAME) || viewedName == QLatin1String(ImageGroup::UNGROUPED_NAME)
        || dynamic_cast<CompositeImagesGroup *>(viewed) || dynamic_cast<RankedImageGroup *>(viewed))
        return;
    m_removeItem = m_groupMenu->addAction(escapeMnemonics(QStringLiteral("Remove from ") + viewedName));
    connect(m_removeItem, &QAction::triggered, this, [this, viewed] {
        const ImageList selected = getSelectedImages();
        if (selected.empty()) {
            Console::log(QStringLiteral(" NO IMAGES SELECTED TO REMOVE FROM GROUP"));
            return;
        }
        // The captured pointer may outlive its group, so it is looked for among the project's
        // groups before it is used.
        if (!m_project || !lightTablePanelHoldsGroup(*m_project, viewed))
            return;
        setCursor(Qt::WaitCursor);
        viewed->removeImages(selected);
        unsetCursor();
    });
}

} // namespace orvella
