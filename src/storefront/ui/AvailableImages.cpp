/*
 * Shows the images of one project group and keeps them current while the widget is visible.
 * Showing it joins the project's listeners and calls loadGroups(), which refills the chooser and
 * ends in refreshImages(); there getImageList() finds the chosen group, moves the group listener
 * to it and returns its images for the table. Changes reported by the project or the group go
 * through postOnce(), so a burst of them costs one refresh on the GUI thread. Hiding or destroying
 * the widget takes both listeners off again.
 */
#include "storefront/ui/AvailableImages.h"

#include "base/UiUtils.h"
#include "framework/TableLayout.h"
#include "project/group/ImageGroup.h"
#include "storefront/ui/AvailableImagesLightTable.h"
#include "storefront/ui/ManageImages.h"

#include <QComboBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

#include <algorithm>

namespace orvella {

namespace {

// Hands one call at a time to the GUI thread while the widget lives.
template<typename Widget> void postOnce(Widget *widget, std::atomic<bool> &pending, void (Widget::*call)())
{
    // The exchange answers the old value: true means a call is already queued, and it will pick up
    // this change as well.
    if (pending.exchange(true))
        return;
    const QPointer<Widget> alive = widget;
    UiUtils::invokeLater([alive, &pending, call] {
        // The flag is a member of the widget, so it must not be touched once the widget is gone.
        if (!alive)
            return;
        // Cleared before the call, so that a change arriving during the refresh queues another one
        // and is not lost.
        pending = false;
        (alive.data()->*call)();
    });
}

} // namespace

AvailableImages::AvailableImages(ImageProject &project,
                                 ManageImages &editor,
                                 LightTableRoles roles,
                                 QWidget *parent)
    : QWidget(parent)
    , m_project(project)
    , m_editor(editor)
    , m_chooser(new QComboBox(this))
    , m_table(new AvailableImagesLightTable(*this, std::move(roles), this))
{
    setObjectName(QStringLiteral("availableImages"));
    auto *layout = new TableLayout({TableLayout::PREFERRED, 5, TableLayout::FILL},
                                   {TableLayout::PREFERRED, 5, TableLayout::FILL, 5, TableLayout::PREFERRED},
                                   this);
    layout->addWidget(new QLabel(QStringLiteral("Group: "), this), QStringLiteral("0,0"));
    layout->addWidget(m_chooser, QStringLiteral("2,0"));
    layout->addWidget(m_table, QStringLiteral("0,2,2,2"));
    auto *selectAll = new QPushButton(QStringLiteral("  Select All  "), this);
    connect(selectAll, &QPushButton::clicked, m_table, &LightTable::selectAllFromPanel);
    layout->addWidget(selectAll, QStringLiteral("0,4,2,4,l,c"));
    // The activated signal comes from the user's choice only, not from setCurrentIndex(), which is
    // why loadGroups() refreshes by itself.
    connect(m_chooser, &QComboBox::activated, this, [this] { refreshImages(); });
    loadGroups();
}

AvailableImages::~AvailableImages()
{
    // Needed for a list destroyed while it is shown; after a hide both steps find nothing to do.
    leaveGroup();
    if (m_listeningToProject)
        m_project.removeListener(this);
}

std::vector<ImageGroup *> AvailableImages::offeredGroups() const
{
    std::vector<ImageGroup *> groups{&m_project.getAllGroup()};
    for (ImageGroup *group : m_project.getLightTableGroups())
        groups.push_back(group);
    return groups;
}

void AvailableImages::loadGroups()
{
    // Read before clear() empties the chooser.
    const QString chosen = m_chooser->currentText();
    m_chooser->clear();
    for (const ImageGroup *group : offeredGroups())
        m_chooser->addItem(group->getGroupName());
    // findText() answers -1 for a group that has gone or been renamed, and the maximum turns that
    // into row 0, the project's all group.
    m_chooser->setCurrentIndex(std::max(0, m_chooser->findText(chosen)));
    refreshImages();
}

ImageGroup *AvailableImages::getCurrentGroup() const
{
    // Looked up by name each time: a group the project dropped is never reached.
    const QString name = m_chooser->currentText();
    for (ImageGroup *group : offeredGroups()) {
        if (group->getGroupName() == name)
            return group;
    }
    return nullptr;
}

void AvailableImages::leaveGroup()
{
    if (!m_listened)
        return;
    // The pointer may refer to a group that no longer exists, so it is only compared by address
    // until it is found among the current groups.
    const std::vector<ImageGroup *> groups = offeredGroups();
    if (std::find(groups.cbegin(), groups.cend(), m_listened) != groups.cend())
        m_listened->removeListener(this);
    m_listened = nullptr;
}

AvailableImages::ImageList AvailableImages::getImageList()
{
    ImageGroup *group = getCurrentGroup();
    if (group != m_listened) {
        leaveGroup();
        // A hidden list shows its images without listening. m_listened then stays null, so the
        // loadGroups() of the next showEvent() comes through here again and registers.
        if (group && isVisible()) {
            group->addListener(this);
            m_listened = group;
        }
    }
    m_table->setGroup(group);
    ImageList images = group ? group->getImageDataList() : ImageList();
    // Null entries are dropped here, so the table gets only real images.
    std::erase(images, nullptr);
    return images;
}

void AvailableImages::setImageList(const ImageList &images)
{
    m_table->setImages(images);
    m_table->viewport()->update();
}

void AvailableImages::refreshImages()
{
    setImageList(getImageList());
}

void AvailableImages::groupChanged(ImageGroup &)
{
    postOnce(this, m_groupPending, &AvailableImages::refreshImages);
}

void AvailableImages::imageGroupListChanged(ImageProject &)
{
    postOnce(this, m_listPending, &AvailableImages::loadGroups);
}

void AvailableImages::showCompareImages()
{
    ManageImages::showCompareImages(this, m_table->getSelectedImages(), getCurrentGroup(), m_table->roles());
}

void AvailableImages::addSelectedImages()
{
    m_editor.addSelectedImages();
}

void AvailableImages::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The flag keeps a repeated show event from registering twice. The reload below catches up
    // with changes made while the list was hidden.
    if (!m_listeningToProject) {
        m_project.addListener(this);
        m_listeningToProject = true;
    }
    loadGroups();
}

void AvailableImages::hideEvent(QHideEvent *event)
{
    // The screen hides its content before it lets it go, while the project is still open.
    leaveGroup();
    if (m_listeningToProject) {
        m_project.removeListener(this);
        m_listeningToProject = false;
    }
    QWidget::hideEvent(event);
}

} // namespace orvella
