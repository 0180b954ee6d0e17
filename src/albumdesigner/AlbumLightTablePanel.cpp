/*
 * Puts a group selector above the strip of images and keeps both in step with the project. Changes
 * to the group or the group list may come on any thread; the watch turns them into queued
 * refreshes on the GUI thread. A refresh or a choice in the selector ends in getImageList, which
 * moves the listening to the selected group, and setImageList, which fills and sizes the strip.
 * While the selector is being refilled a flag mutes its signals, so half-built states never reach
 * the strip.
 */
#include "albumdesigner/AlbumLightTablePanel.h"

#include "albumdesigner/AlbumLightTable.h"
#include "base/AppState.h"
#include "base/UiUtils.h"
#include "base/settings/SystemPlatform.h"
#include "framework/GlobalHotkeyManager.h"
#include "image/ImageData.h"
#include "lighttable/ImageCompare.h"
#include "lighttable/LightTablePanel.h"
#include "project/ImageProject.h"
#include "project/group/CompositeImagesGroup.h"
#include "project/group/ImageGroup.h"
#include "project/group/ImageGroupListener.h"
#include "project/group/RankedImageGroup.h"
#include "project/ui/ProjectGroupWidgets.h"
#include "widgets/OvComboBox.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>
#include <atomic>

namespace orvella {

// Hears the listened group and the project's group list on whichever thread changes them and
// hands one refresh of each kind at a time to the GUI thread.
class AlbumLightTablePanel::Watch final : public ImageGroupListener, public ImageProject::ImageGroupListChanged
{
public:
    explicit Watch(AlbumLightTablePanel *panel)
        : m_panel(panel)
    {}

    void groupChanged(ImageGroup &) override { post(m_groupPending, &AlbumLightTablePanel::groupChanged); }
    void imageGroupListChanged(ImageProject &) override { post(m_listPending, &AlbumLightTablePanel::loadGroups); }

private:
    void post(std::atomic<bool> &pending, void (AlbumLightTablePanel::*refresh)())
    {
        // exchange returns the old value: true means a refresh is already queued and will read the
        // state as it is when it runs, so a burst of changes costs one refresh.
        if (pending.exchange(true))
            return;
        const QPointer<AlbumLightTablePanel> panel = m_panel;
        UiUtils::invokeLater([panel, &pending, refresh] {
            // The watch lives as long as its panel.
            if (!panel)
                return;
            // Cleared before the refresh, so a change arriving while it runs queues another
            // instead of being lost.
            pending = false;
            (panel.data()->*refresh)();
        });
    }

    const QPointer<AlbumLightTablePanel> m_panel; // made on the GUI thread, only copied elsewhere
    std::atomic<bool> m_groupPending = false;
    std::atomic<bool> m_listPending = false;
};

namespace {

// Where the strip is scrolled to for the image found at position (from 1) of a list of that size
// of which that many are composites: the start when the formula gives less or cannot be used.
int albumLightTableFindScroll(int maximum, int position, int listSize, int composites)
{
    // Can be zero or less, since the caller counts the project's composites but passes the size of
    // the selected group: 3 images and 5 composites give -2, and the strip goes to its start.
    const int shown = listSize - composites;
    if (shown <= 0)
        return 0;
    // With a maximum of 1000, position 14, 25 images and 5 composites this is 1000 * 10 / 20 =
    // 500. Positions up to 4 give zero or less and end at the start.
    const int value = int(double(maximum) * double(position - 4) / double(shown));
    return std::max(0, value);
}

} // namespace

AlbumLightTablePanel::AlbumLightTablePanel(QWidget *owner,
                                           LightTableRoles roles,
                                           bool showComposites,
                                           QWidget *parent)
    : QWidget(parent)
    , m_mainWindow(AppState::getDialogParent())
    , m_project(AppState::getProject())
    , m_owner(owner)
    , m_roles(std::move(roles))
    , m_showComposites(showComposites)
    , m_watch(std::make_unique<Watch>(this))
{
    // The selector and the table must exist before setProject fills them and addKeyListeners puts
    // a filter on the table.
    buildDisplay();
    if (m_project)
        setProject(m_project);
    addKeyListeners();
}

AlbumLightTablePanel::~AlbumLightTablePanel()
{
    // A project closed before the panel has gone with its groups.
    if (m_project && m_project == AppState::getProject()) {
        // Runs while the child widgets still exist, as stopListening looks the group up in the
        // selector. Both removals must happen before the watch is destroyed with the panel.
        stopListening();
        m_project->removeListener(m_watch.get());
    }
}

void AlbumLightTablePanel::buildDisplay()
{
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    grid->setColumnMinimumWidth(0, 5);
    grid->setColumnStretch(1, 1);
    grid->setRowMinimumHeight(1, SystemPlatform::isMac() ? 22 : 20);
    grid->setRowStretch(3, 1);

    auto *selectorRow = new QWidget(this);
    auto *row = new QHBoxLayout(selectorRow);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(new QLabel(QStringLiteral("Image Groups: "), selectorRow));
    m_selector = new OvComboBox(selectorRow);
    row->addWidget(m_selector);
    row->addStretch(1);
    grid->addWidget(selectorRow, 1, 1);

    m_table = new AlbumLightTable(*this);
    m_scroll = new QScrollArea(this);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The strip's size is set by fitStrip, not by the scroll area; the filter on the viewport
    // calls it again at each resize.
    m_scroll->setWidgetResizable(false);
    m_scroll->setWidget(m_table);
    m_scroll->viewport()->installEventFilter(this);
    grid->addWidget(m_scroll, 3, 0, 1, 2);

    connect(m_selector, &QComboBox::currentIndexChanged, this, [this] { groupChosen(); });
}

void AlbumLightTablePanel::addKeyListeners()
{
    QWidget *keyWindow = m_owner ? m_owner : this;
    GlobalHotkeyManager &manager = GlobalHotkeyManager::getInstance();
    const std::shared_ptr<GlobalHotkeyManager::InputMap> inputs = manager.getInputMap(keyWindow);
    const std::shared_ptr<GlobalHotkeyManager::ActionMap> actions = manager.getActionMap(keyWindow);
    // The actions sit in the key window's maps, so they hold a guarded pointer: a key pressed
    // after the panel has gone does nothing.
    const QPointer<AlbumLightTablePanel> panel = this;

    const QString find = QStringLiteral("LightTableFind");
    // Ctrl+F, Ctrl+H and Ctrl+G share one action, which also wants Control to be the sole
    // modifier.
    for (const Qt::Key key : {Qt::Key_F, Qt::Key_H, Qt::Key_G})
        inputs->insert(KeyStroke::pressed(Qt::ControlModifier | key), find);
    actions->insert(find, HotKeyAction::create([panel](const HotKeyAction::Event &event) {
        if (panel && panel->isActive() && event.modifiers == Qt::ControlModifier)
            panel->findImage();
    }));

    const QString compare = QStringLiteral("LightTableCompare");
    inputs->insert(KeyStroke::pressed(QKeyCombination(Qt::Key_F5)), compare);
    actions->insert(compare, HotKeyAction::create([panel](const HotKeyAction::Event &) {
        if (panel && panel->isActive())
            panel->showCompareImages();
    }));

    if (m_project && AppState::isProjectionIntegrated())
        m_table->installEventFilter(this);
}

void AlbumLightTablePanel::fitStrip()
{
    // As wide as its images, at least as large as the pane, so a release beside the last image
    // falls on the strip's empty place.
    const QSize pane = m_scroll->viewport()->size();
    // A pane lower than a cell takes the row's empty margins, never the name at the cell's bottom:
    // the strip has no scroll bar down.
    m_table->fitRowTo(pane.height());
    // Read after fitRowTo, because the hint uses the row height just set. Three images 180 wide in
    // a pane of 800 x 150 give a strip 800 wide; ten give 1800 and the bar scrolls.
    const QSize wanted = m_table->sizeHint();
    m_table->resize(std::max(wanted.width(), pane.width()), std::max(wanted.height(), pane.height()));
}

bool AlbumLightTablePanel::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_scroll->viewport() && event->type() == QEvent::Resize)
        fitStrip();
    // A viewport resize also leaves here, so the scroll area still gets the event.
    if (watched != m_table || event->type() != QEvent::KeyPress || !m_project)
        return QWidget::eventFilter(watched, event);
    const auto *key = static_cast<QKeyEvent *>(event);
    const int code = RankedImageGroup::shortcutKeyCode(key->key(), key->modifiers().testFlag(Qt::KeypadModifier));
    for (const std::shared_ptr<RankedImageGroup> &ranking : m_project->getRankedImageGroups()) {
        // A negative code matches no ranking. The first ranking that knows the key takes it and
        // ends the search.
        if (code < 0 || !ranking->isShortcutKey(code))
            continue;
        const ImageList selected = m_table->getSelectedImages();
        if (!selected.empty())
            ranking->addImages(selected);
        m_table->updateGeometry();
        m_table->refresh();
        // The key is used up even when nothing was selected, so the table does not act on it as
        // well.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void AlbumLightTablePanel::setProject(ImageProject *project)
{
    // The old project is let go of only while it is still the application's open one, the same
    // test as in the destructor.
    if (m_project && m_project != project && m_project == AppState::getProject()) {
        stopListening();
        m_project->removeListener(m_watch.get());
    }
    m_project = project;
    // A project record not read yet has no groups: the strip shows nothing until a read one comes.
    if (!project || !project->getCurrentGroup()) {
        m_listened = nullptr;
        // Clearing the selector signals an index change, which would otherwise run groupChosen in
        // the middle of the reset.
        m_updatingGroups = true;
        m_selector->clear();
        m_updatingGroups = false;
        setImageList({});
        return;
    }
    // Fills the selector first, since getImageList below reads the selected group from it.
    loadGroups();
    // Removing before adding keeps the watch registered once when the same project is set again.
    project->removeListener(m_watch.get());
    project->addListener(m_watch.get());
    setImageList(getImageList());
}

void AlbumLightTablePanel::loadGroups()
{
    // A project record not read yet has no groups, and so no current one, to offer.
    if (!m_project || !m_project->getCurrentGroup())
        return;
    // Kept to put the selector back on the same group after the refill, and to tell afterwards
    // whether that worked.
    ImageGroup *remembered = getSelectedGroup();
    m_updatingGroups = true;
    ProjectGroupWidgets::setGroupCombo(*m_selector, *m_project, remembered);
    m_updatingGroups = false;
    // A group gone with the list is no longer listened to.
    if (!selectorHolds(m_listened))
        m_listened = nullptr;
    // The signals were muted during the refill, so a selection that ended on another group is
    // acted on by hand here. An unchanged one leaves the strip alone.
    if (getSelectedGroup() != remembered)
        groupChosen();
}

// Compares addresses without looking into the group, so it can be asked about one that has since
// been removed.
bool AlbumLightTablePanel::selectorHolds(const ImageGroup *group) const
{
    if (!group)
        return false;
    for (int i = 0; i < m_selector->count(); ++i) {
        if (ProjectGroupWidgets::groupAt(*m_selector, i) == group)
            return true;
    }
    return false;
}

ImageGroup *AlbumLightTablePanel::getSelectedGroup() const
{
    return m_project ? ProjectGroupWidgets::selectedGroup(*m_selector) : nullptr;
}

void AlbumLightTablePanel::stopListening()
{
    // A group the selector no longer holds is just forgotten, not called.
    if (m_listened && selectorHolds(m_listened))
        m_listened->removeListener(m_watch.get());
    m_listened = nullptr;
}

// Does more than read: it moves the watch from the group listened to so far to the selected one
// and tells the table its group. With no group selected the list is empty.
AlbumLightTablePanel::ImageList AlbumLightTablePanel::getImageList()
{
    ImageGroup *selected = getSelectedGroup();
    if (selected != m_listened)
        stopListening();
    // This runs at each refresh, so the test keeps the watch from being added again to the same
    // group.
    if (selected && !selected->hasListener(m_watch.get()))
        selected->addListener(m_watch.get());
    m_listened = selected;
    m_table->setGroup(selected);
    return selected ? selected->getImageDataList() : ImageList();
}

void AlbumLightTablePanel::groupChosen()
{
    if (!m_updatingGroups && m_project)
        setImageList(getImageList());
}

void AlbumLightTablePanel::groupChanged()
{
    if (m_project)
        setImageList(getImageList());
}

AlbumLightTablePanel::ImageList AlbumLightTablePanel::removeComposites(const ImageList &images)
{
    ImageList kept;
    kept.reserve(images.size());
    std::copy_if(images.begin(), images.end(), std::back_inserter(kept), [](const ImagePtr &image) {
        // Null entries are dropped along with the composites.
        return image && !image->isCompositeImage();
    });
    return kept;
}

void AlbumLightTablePanel::setImageList(const ImageList &images)
{
    // The images go in before fitStrip, which takes the width from their number.
    m_table->setImages(m_showComposites ? images : removeComposites(images));
    fitStrip();
    updateGeometry();
    m_table->refresh();
    update();
}

void AlbumLightTablePanel::findImage()
{
    ImageGroup *group = getSelectedGroup();
    // The search covers the group's whole list, composites included, even when the strip leaves
    // them out.
    const ImageList images = group ? group->getImageDataList() : ImageList();
    if (images.empty())
        return;
    const QString typed = LightTablePanel::askImageNameToFind(this);
    // Only a null answer stops here; an empty text goes on and matches the first image.
    if (typed.isNull())
        return;
    // Both sides are lowered, and a part of the name is enough: "AB" finds "Crab". The first match
    // in group order wins.
    const QString wanted = typed.toLower();
    const auto found = std::find_if(images.begin(), images.end(), [&wanted](const ImagePtr &image) {
        return image && image->getName().toLower().contains(wanted);
    });
    if (found == images.end()) {
        UiUtils::showMessageLater(this, QStringLiteral("Sorry, your image was not found."),
                                  QStringLiteral("Image Not Found"), UserDialogs::INFORMATION_MESSAGE);
        return;
    }
    m_table->goToImage(*found);
    const CompositeImagesGroup *composites = m_project ? m_project->getCompositeImagesGroup() : nullptr;
    const int compositeCount = composites ? int(composites->getImageDataList().size()) : 0;
    QScrollBar *bar = m_scroll->horizontalScrollBar();
    // The position counts from 1, hence the + 1. The bar is set after goToImage, so this value
    // decides where the strip ends up; the bar itself caps a value above its maximum.
    bar->setValue(albumLightTableFindScroll(bar->maximum(), int(found - images.begin()) + 1,
                                            int(images.size()), compositeCount));
    update();
}

void AlbumLightTablePanel::showCompareImages()
{
    // F5, the pop-up and a double click all lead here, so the empty selection is answered once for
    // the three of them.
    const ImageList selected = m_table->getSelectedImages();
    if (selected.empty()) {
        UiUtils::showMessageLater(m_mainWindow, QStringLiteral("Please select images to compare."),
                                  QStringLiteral("Select images"), UserDialogs::WARNING_MESSAGE);
        return;
    }
    new ImageCompare(selected, getSelectedGroup(), true, {m_roles.lightTable, m_roles.edited});
}

} // namespace orvella
