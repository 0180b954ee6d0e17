/*
 * Manages the image groups of a web album and shows one of them at a time in a light table. The
 * widget owns the groups, while the chooser's items carry their bare addresses, so items and
 * groups must be added and removed together. fetchEvent gathers names from the server without
 * touching the widget, and fill turns them into groups. A change of the chooser or of a group
 * leads to updateLightTables, which redraws the table and both counts from the current group. The
 * commands that add or remove groups or images set m_changed; loading does not.
 */
#include "storefront/ui/SelectedImages.h"

#include "base/Console.h"
#include "base/FileUtils.h"
#include "base/Question.h"
#include "base/UiUtils.h"
#include "framework/TableLayout.h"
#include "image/ImageData.h"
#include "project/ImageProject.h"
#include "storefront/WebAlbumUtils.h"
#include "storefront/ui/ManageImages.h"
#include "storefront/ui/SelectedImagesLightTable.h"
#include "storefront/ui/WebAlbumDropTarget.h"
#include "widgets/ResourcePack.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>

namespace orvella {

namespace {

// Put before the error text of each of fetchEvent's three server calls, whichever of them failed.
const QString kLoadFailure = QStringLiteral("THERE WAS AN ERROR TRYING TO GET ALL OF THE GROUPS FROM THE SERVER ");

// A chooser item's hold on its group.
QVariant groupData(const WebAlbumGroup *group)
{
    // The address is stored as an integer, so findData can match items by plain value. Groups of
    // the same name therefore stay distinct. The item owns nothing; it is valid only while
    // m_groups holds the group.
    return QVariant::fromValue(reinterpret_cast<quintptr>(group));
}

} // namespace

SelectedImages::SelectedImages(ImageProject &project,
                               ManageImages &editor,
                               LightTableRoles roles,
                               QWidget *parent)
    : QWidget(parent)
    , m_project(project)
    , m_editor(editor)
    , m_chooser(new QComboBox(this))
    , m_table(new SelectedImagesLightTable(*this, std::move(roles), this))
    , m_groupCount(new QLabel(this))
    , m_eventCount(new QLabel(this))
{
    setObjectName(QStringLiteral("eventImages"));
    constexpr double P = TableLayout::PREFERRED;
    // The rows of 5 are gaps, so the toolbar, table and footer sit in rows 0, 2 and 4. The
    // toolbar's columns work the same way: the chooser in 2 takes the spare width and the buttons
    // are in 4, 6 and 8.
    auto *layout = new TableLayout({TableLayout::FILL}, {P, 5, TableLayout::FILL, 5, P}, this);
    auto *toolbar = new QWidget(this);
    auto *tools = new TableLayout({P, 5, TableLayout::FILL, 5, P, 2, P, 2, P}, {P}, toolbar);
    tools->addWidget(new QLabel(QStringLiteral("Web Group: "), toolbar), QStringLiteral("0,0"));
    tools->addWidget(m_chooser, QStringLiteral("2,0"));
    // One row per button: icon, tip, the method it runs and its cell. A further button also needs
    // two more columns in the toolbar's layout.
    const struct
    {
        const char *icon;
        const char *tip;
        void (SelectedImages::*command)();
        const char *cell;
    } buttons[] = {{"Plus.gif", "New Group", &SelectedImages::newGroup, "4,0"},
                   {"Minus.gif", "Remove Group", &SelectedImages::removeCurrentGroup, "6,0"},
                   {"UpDown.gif", "Sequence Groups", &SelectedImages::sequenceGroups, "8,0"}};
    for (const auto &entry : buttons) {
        auto *button = new QToolButton(toolbar);
        button->setIcon(ResourcePack::getImageIcon(QString::fromLatin1(entry.icon)));
        button->setToolTip(QString::fromLatin1(entry.tip));
        // The command runs later from the event queue, when this widget may be gone; the guarded
        // pointer then reads null and the command is dropped.
        const QPointer<SelectedImages> list = this;
        connect(button, &QToolButton::clicked, this, [list, command = entry.command] {
            // Each command runs behind the events waiting now.
            UiUtils::invokeLater([list, command] {
                if (list)
                    (list.data()->*command)();
            });
        });
        tools->addWidget(button, QString::fromLatin1(entry.cell));
    }
    layout->addWidget(toolbar, QStringLiteral("0,0"));
    layout->addWidget(m_table, QStringLiteral("0,2"));
    auto *footer = new QWidget(this);
    auto *counts = new TableLayout({P, 15, P, 15, P, TableLayout::FILL}, {P}, footer);
    auto *selectAll = new QPushButton(QStringLiteral("  Select All  "), footer);
    connect(selectAll, &QPushButton::clicked, m_table, &LightTable::selectAllFromPanel);
    counts->addWidget(selectAll, QStringLiteral("0,0"));
    counts->addWidget(m_groupCount, QStringLiteral("2,0"));
    counts->addWidget(m_eventCount, QStringLiteral("4,0"));
    layout->addWidget(footer, QStringLiteral("0,4"));
    // A drop anywhere on the event's half lands in the table.
    new WebAlbumDropTarget(this, m_table->viewport(), *m_table);
    // Connected once the table and labels exist, since the slot uses them. The signal also comes
    // from changes made in code, such as addGroup selecting its new item.
    connect(m_chooser, &QComboBox::currentIndexChanged, this, [this] { updateLightTables(); });
    // Writes the labels for the empty state, "In Group : 0" and "Images in web album : 0", before
    // any group is loaded.
    setImageList({});
}

SelectedImages::~SelectedImages() = default;

// Works from its arguments alone and touches no member, so it needs no widget. Failures are logged
// rather than returned, and the caller gets whatever was gathered up to then.
SelectedImages::EventContents SelectedImages::fetchEvent(const QString &eventId,
                                                         const QStringList &projectGroupNames,
                                                         const QString &projectId,
                                                         const QString &projectName,
                                                         const QString &labId,
                                                         const QString &projectFolder)
{
    EventContents contents;
    const IoResult<WebAlbumUtils::Lines> groups = WebAlbumUtils::getAlbumGroups(eventId);
    if (!groups) {
        Console::errorLog(kLoadFailure + groups.errorMessage());
    } else {
        // The project's own group names stand in only when the server answered without any. After
        // a failed call the list stays empty.
        contents.groupNames = groups.value().value_or(QStringList());
        if (contents.groupNames.isEmpty())
            contents.groupNames = projectGroupNames;
    }
    for (const QString &group : std::as_const(contents.groupNames)) {
        const IoResult<WebAlbumUtils::Lines> images = WebAlbumUtils::getGroupsImages(eventId, group);
        if (!images) {
            Console::errorLog(kLoadFailure + images.errorMessage());
            // Image lists are matched to groups by position, so the loop stops instead of skipping
            // one. With groups A, B and C and a failure at B, only A's list is kept; skipping
            // would have put C's images under B.
            break;
        }
        contents.imageNames.append(images.value().value_or(QStringList()));
    }
    // Attempted even when the groups or images could not be read. If it fails, the WebAlbums
    // folder is not made.
    const IoStatus recorded = WebAlbumUtils::setProjectID(projectId, projectName, eventId, labId);
    if (!recorded) {
        Console::errorLog(kLoadFailure + recorded.errorMessage());
        return contents;
    }
    const QString folder = FileUtils::makeDirExist(QDir(projectFolder).filePath(QStringLiteral("WebAlbums")));
    // The folder is checked on disk afterwards, so a failure is logged here however it came about.
    if (!QFileInfo(folder).isDir())
        Console::errorLog(QStringLiteral("Could not make the folder WebAlbums of ") + projectFolder);
    return contents;
}

void SelectedImages::fill(const EventContents &contents)
{
    // An index of the project's images by name, which saves searching the list for each server
    // name. Where two images share a name, the first in the project's list is used.
    QHash<QString, std::shared_ptr<ImageData>> byName;
    for (const std::shared_ptr<ImageData> &image : m_project.getList()) {
        if (!byName.contains(image->getName()))
            byName.insert(image->getName(), image);
    }
    for (qsizetype i = 0; i < contents.groupNames.size(); ++i) {
        // Added before the length check, so a group whose images were not fetched still appears,
        // empty.
        WebAlbumGroup *group = addGroup(contents.groupNames.at(i));
        if (i >= contents.imageNames.size())
            continue;
        WebAlbumGroup::ImageList images;
        // A name that the project does not have yields a null entry, which is passed on to
        // addImages with the others.
        for (const QString &name : contents.imageNames.at(i))
            images.push_back(byName.value(name));
        group->addImages(images);
    }
    // addGroup made each new group current in turn, leaving the last one selected; this returns to
    // the first.
    if (m_chooser->count() > 0)
        m_chooser->setCurrentIndex(0);
    // Needed as well as the line above: with a single group the index is already 0, so no change
    // signal is sent.
    updateLightTables();
}

WebAlbumGroup *SelectedImages::addGroup(const QString &name)
{
    // Each group is a heap object of its own, so the address given to the chooser stays good when
    // m_groups grows or reorders. m_changed is left to the callers, because fill adds groups too.
    m_groups.push_back(std::make_unique<WebAlbumGroup>(name));
    WebAlbumGroup *group = m_groups.back().get();
    group->addListener(this);
    m_chooser->addItem(name, groupData(group));
    m_chooser->setCurrentIndex(m_chooser->count() - 1);
    return group;
}

void SelectedImages::removeGroup(WebAlbumGroup *group)
{
    // The item goes before the group. Removing it can change the current index and refresh the
    // table at once, and the chooser must not offer a freed group at that moment.
    const int item = m_chooser->findData(groupData(group));
    if (item >= 0)
        m_chooser->removeItem(item);
    std::erase_if(m_groups, [group](const std::unique_ptr<WebAlbumGroup> &held) { return held.get() == group; });
    // A refresh fired by removeItem still counted the group's images, so the totals are taken
    // again now that it is gone. The caller's pointer is dangling from here on.
    updateLightTables();
}

WebAlbumGroup *SelectedImages::getCurrentGroup() const
{
    // An empty chooser has index -1, which gives null; callers must allow for that.
    return m_chooser->currentIndex() < 0 ? nullptr : reinterpret_cast<WebAlbumGroup *>(m_chooser->currentData().value<quintptr>());
}

SelectedImages::ImageList SelectedImages::getImageList() const
{
    const WebAlbumGroup *group = getCurrentGroup();
    return group ? group->getImages() : ImageList();
}

void SelectedImages::setImageList(const ImageList &images)
{
    // Affects the display only. The table shows the images passed in, while the two counts are
    // read from the groups themselves.
    m_table->setImages(images);
    m_table->viewport()->update();
    m_groupCount->setText(QStringLiteral("In Group : ") + QString::number(getNumImagesInGroup()));
    m_eventCount->setText(QStringLiteral("Images in web album : ") + QString::number(getTotalNumSelectedImages()));
}

int SelectedImages::getNumImagesInGroup() const
{
    const WebAlbumGroup *group = getCurrentGroup();
    return group ? int(group->getImages().size()) : 0;
}

int SelectedImages::getTotalNumSelectedImages() const
{
    // The sum of the group sizes: groups of 3 and 5 images give 8, and an image held by both would
    // count twice.
    int total = 0;
    for (const std::unique_ptr<WebAlbumGroup> &group : m_groups)
        total += int(group->getImages().size());
    return total;
}

void SelectedImages::updateLightTables()
{
    setImageList(getImageList());
}

void SelectedImages::groupModified(WebAlbumGroup &)
{
    // Refreshes for a change in any group, not just the current one, because the album total
    // covers them all.
    updateLightTables();
}

void SelectedImages::removeSelectedImages()
{
    WebAlbumGroup *group = getCurrentGroup();
    if (!group)
        return;
    // The table is not redrawn here; that is left to the group's notice to its listener,
    // groupModified.
    group->removeImages(m_table->getSelectedImages());
    m_changed = true;
}

void SelectedImages::showCompareImages()
{
    ManageImages::showCompareImages(this, m_table->getSelectedImages(), nullptr, m_table->roles());
}

void SelectedImages::newGroup()
{
    const std::optional<UserDialogs::Answer> named = askForName(
        Question(this, QStringLiteral("Group Name"), QStringLiteral("Please enter a name for the new group."))
            .kind(UserDialogs::QUESTION_MESSAGE)
            .options(UserDialogs::OK_CANCEL_OPTION)
            .field(),
        NameCheck([](const QString &name) {
            return name.isEmpty() ? QStringLiteral("") : QString();
        }).trimmed());
    // No answer means that the question was given up, so neither the groups nor m_changed are
    // touched.
    if (!named)
        return;
    addGroup(named->text);
    m_changed = true;
}

void SelectedImages::removeCurrentGroup()
{
    WebAlbumGroup *group = getCurrentGroup();
    if (!group) {
        UiUtils::showMessageLater(this,
                                  QStringLiteral("There are no groups to remove!"),
                                  QStringLiteral("No Groups"),
                                  UserDialogs::WARNING_MESSAGE);
        return;
    }
    const IoResult<UserDialogs::Answer> answer
        = Question(this,
                   QStringLiteral("Are You Sure?"),
                   QStringLiteral("<html>Are you sure you want to remove the group named :<p><p>")
                       + group->getName().toHtmlEscaped() + QStringLiteral("<p><p>"))
              .kind(UserDialogs::WARNING_MESSAGE)
              .buttons({QStringLiteral("Remove"), QStringLiteral("Cancel")})
              .ask();
    // Option 0 is the first button, Remove. Cancel and a question that failed to give an answer
    // both leave the group in place.
    if (!answer || answer.value().option != 0)
        return;
    removeGroup(group);
    m_changed = true;
}

void SelectedImages::sequenceGroups()
{
    // With fewer than two groups there is no order to change.
    if (m_groups.size() < 2) {
        UiUtils::showMessageLater(this,
                                  QStringLiteral("<html>You must have two or more groups <p>before your can resequence them."),
                                  QStringLiteral("Add more groups"),
                                  UserDialogs::WARNING_MESSAGE);
        return;
    }
    new GroupSequence(*this);
}

QWidget *SelectedImages::getFrame() const
{
    return m_editor.getFrame();
}

QWidget *SelectedImages::getGroupChooser() const
{
    return m_chooser;
}

void SelectedImages::groupsResequenced(GroupList &groups)
{
    // Read before clear(), which empties the item that getCurrentGroup looks at.
    WebAlbumGroup *current = getCurrentGroup();
    // Silences the signals of clearing and refilling, which would redraw the table for each step;
    // the explicit refresh at the end replaces them.
    const QSignalBlocker quiet(m_chooser);
    m_chooser->clear();
    for (const std::unique_ptr<WebAlbumGroup> &group : groups)
        m_chooser->addItem(group->getName(), groupData(group.get()));
    // Keeps the same group selected at its new place: if it moved from 0 to 2, item 2 becomes
    // current. When there was no current group or it is not in the list, findData gives -1 and the
    // first item is taken.
    m_chooser->setCurrentIndex(std::max(0, m_chooser->findData(groupData(current))));
    updateLightTables();
}

} // namespace orvella
