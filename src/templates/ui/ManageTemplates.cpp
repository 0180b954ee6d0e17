/*
 * Turns clicks in a two-sided dialog into changes to the designer's template groups and to the
 * template files behind them. The combos choose a group for each side, updateLists refills both
 * lists from those groups, and the actions read their records back from the selected rows by
 * position. So a change to a group has to be followed by updateLists before a selection is read
 * again. Archive export and import do their file work in a background task and return through a
 * callback that reaches the dialog by QPointer, because the user may have closed it meanwhile.
 */
#include "templates/ui/ManageTemplates.h"

#include "base/AppState.h"
#include "base/BackgroundWorker.h"
#include "base/FileUtils.h"
#include "base/Question.h"
#include "base/UiUtils.h"
#include "base/settings/DataHome.h"
#include "base/settings/PhotographerAccount.h"
#include "base/settings/ServiceAddresses.h"
#include "canvas/TemplateDesigner.h"
#include "framework/DialogDefaults.h"
#include "framework/TableLayout.h"
#include "templates/AllTemplatesGroup.h"
#include "templates/CompositeUtils.h"
#include "templates/DigitalTemplateThumb.h"
#include "templates/TemplateArchive.h"
#include "templates/TemplateGroup.h"
#include "templates/UngroupedTemplateGroup.h"
#include "templates/ui/DigitalTemplateThumbs.h"
#include "widgets/EmptyNote.h"
#include "widgets/OvFileChooser.h"
#include "widgets/ResourcePack.h"

#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>

namespace orvella {

namespace {

// Exports or imports on a thread of its own: the archives are written or extracted there, and
// what the library gains goes to the dialog on the GUI thread.
class ManageTemplatesArchiveTask final : public BackgroundWorker
{
public:
    // The two callbacks have to keep alive or guard whatever they use, since the dialog may be
    // gone before either has run. The callers below therefore capture copies, shared pointers and
    // a QPointer, and not the dialog itself.
    ManageTemplatesArchiveTask(std::function<void()> work, std::function<void()> done)
        : m_work(std::move(work))
        , m_done(std::move(done))
    {}

protected:
    QVariant construct() override
    {
        // This runs off the GUI thread, so work must not change widgets or groups. It hands its
        // results over through a shared object or a queued message.
        m_work();
        return true;
    }
    void finished() override { m_done(); }

private:
    std::function<void()> m_work;
    std::function<void()> m_done;
};

} // namespace

void ManageTemplates::open(TemplateDesigner &designer, QWidget *owner)
{
    {
        // The inner scope destroys the dialog before the groups are reset, because its list items
        // keep raw pointers to records held by those groups.
        ManageTemplates dialog(designer, owner);
        dialog.exec();
    }
    // The reset comes before the browser's refresh, so that its combo is filled from the new
    // groups. For an owner of another type, or none, the cast gives null and the refresh is
    // skipped.
    designer.resetTemplateGroups();
    if (auto *browser = qobject_cast<DigitalTemplateThumbs *>(owner))
        browser->updateGroupCombo();
}

ManageTemplates::ManageTemplates(TemplateDesigner &designer, QWidget *owner)
    : QDialog(owner)
    , m_designer(designer)
    , m_ungrouped(std::make_unique<UngroupedTemplateGroup>(designer))
{
    // The designer may not have opened its groups yet, and both the combo below and leftGroup rely
    // on the all-templates group being there.
    if (!m_designer.getAllTemplatesGroup())
        m_designer.openTemplateGroups();
    setWindowTitle(QStringLiteral("Manage Templates"));
    setModal(true);
    // Cells are given as column, row, counted from 0, and the even entries are mostly gaps.
    // Columns 1, 3 and 5 hold the left list, the move buttons and the right list; rows 1, 3, 5 and
    // 7 hold the title, the combos, the lists and the bottom buttons. The fixed rows add up to
    // 135, so with HEIGHT 550 the list row gets 415.
    auto *layout = new TableLayout({10, TableLayout::FILL, 10, 60, 10, TableLayout::FILL, 10},
                                   {10, 40, 10, 24, 5, TableLayout::FILL, 10, 26, 10}, this);
    layout->addWidget(new QLabel(QStringLiteral("<html><font size=5><b>Manage Templates"), this),
                      QStringLiteral("1,1,5,1"));

    m_leftCombo = new QComboBox(this);
    m_leftCombo->setObjectName(QStringLiteral("alltemplates"));
    // The order of these two entries is what leftGroup goes by: index 0 is the all-templates
    // group, index 1 the ungrouped one. Another entry needs a case there and in the note texts of
    // updateLists.
    m_leftCombo->addItem(m_designer.getAllTemplatesGroup()->toString());
    m_leftCombo->addItem(m_ungrouped->toString());
    layout->addWidget(m_leftCombo, QStringLiteral("1,3"));
    m_leftList = new QListWidget(this);
    m_leftList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    layout->addWidget(m_leftList, QStringLiteral("1,5"));

    auto *moves = new QWidget(this);
    // The two 0.5 rows share the height left over by the buttons, which keeps the pair centred
    // beside the lists.
    auto *moveLayout = new TableLayout({TableLayout::FILL}, {0.5, 26, 10, 26, 0.5}, moves);
    auto *add = new QPushButton(QStringLiteral(">>"), moves);
    moveLayout->addWidget(add, QStringLiteral("0,1"));
    auto *remove = new QPushButton(QStringLiteral("<<"), moves);
    moveLayout->addWidget(remove, QStringLiteral("0,3"));
    layout->addWidget(moves, QStringLiteral("3,5"));

    auto *right = new QWidget(this);
    auto *rightLayout = new TableLayout({TableLayout::PREFERRED, 5, TableLayout::FILL, 5, 24, 2, 24}, {TableLayout::FILL}, right);
    rightLayout->addWidget(new QLabel(QStringLiteral("My Groups:"), right), QStringLiteral("0,0"));
    m_rightCombo = new QComboBox(right);
    m_rightCombo->setObjectName(QStringLiteral("usertemplates"));
    m_rightCombo->setMinimumSize(150, 24);
    m_rightCombo->setMaximumSize(200, 24);
    rightLayout->addWidget(m_rightCombo, QStringLiteral("2,0"));
    auto *plus = new QPushButton(right);
    plus->setIcon(ResourcePack::getImageIcon(QStringLiteral("Plus.gif")));
    plus->setToolTip(QStringLiteral("Add Group"));
    rightLayout->addWidget(plus, QStringLiteral("4,0"));
    auto *minus = new QPushButton(right);
    minus->setIcon(ResourcePack::getImageIcon(QStringLiteral("Minus.gif")));
    minus->setToolTip(QStringLiteral("Remove Group"));
    rightLayout->addWidget(minus, QStringLiteral("6,0"));
    layout->addWidget(right, QStringLiteral("5,3"));
    m_rightList = new QListWidget(this);
    m_rightList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    layout->addWidget(m_rightList, QStringLiteral("5,5"));

    auto *bottom = new QWidget(this);
    auto *bottomLayout = new TableLayout({TableLayout::FILL, 80, 10, 150, 10, 200}, {TableLayout::FILL}, bottom);
    auto *close = new QPushButton(QStringLiteral("Close"), bottom);
    bottomLayout->addWidget(close, QStringLiteral("1,0"));
    auto *importButton = new QPushButton(QStringLiteral("Import Templates"), bottom);
    bottomLayout->addWidget(importButton, QStringLiteral("3,0"));
    auto *exportButton = new QPushButton(QStringLiteral("Export Selected Templates"), bottom);
    bottomLayout->addWidget(exportButton, QStringLiteral("5,0"));
    layout->addWidget(bottom, QStringLiteral("1,7,5,7"));
    // In a QDialog, push buttons are auto-default, so the focused one would take the Return key.
    // Turning that off for all seven leaves the key to the main action set next.
    for (QPushButton *button : {add, remove, plus, minus, close, importButton, exportButton})
        button->setAutoDefault(false);
    // Return brings templates in; the moves between groups and the export act on a selection.
    DialogDefaults::setMainAction(importButton);

    // The user groups have to be in the combo before the first updateLists below, because
    // rightGroup looks up its group by the combo's index.
    fillRightCombo();
    connect(m_leftCombo, &QComboBox::currentIndexChanged, this, &ManageTemplates::updateLists);
    connect(m_rightCombo, &QComboBox::currentIndexChanged, this, &ManageTemplates::updateLists);
    connect(add, &QPushButton::clicked, this, &ManageTemplates::addToGroup);
    connect(remove, &QPushButton::clicked, this, &ManageTemplates::removeFromGroup);
    connect(plus, &QPushButton::clicked, this, &ManageTemplates::addGroup);
    connect(minus, &QPushButton::clicked, this, &ManageTemplates::removeGroup);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    connect(importButton, &QPushButton::clicked, this, &ManageTemplates::importTemplates);
    connect(exportButton, &QPushButton::clicked, this, &ManageTemplates::exportTemplates);
    for (QListWidget *list : {m_leftList, m_rightList}) {
        list->setContextMenuPolicy(Qt::CustomContextMenu);
        // An item view reports the menu position in the coordinates of its viewport, not of the
        // list widget, so the viewport does the mapping to the screen.
        connect(list, &QWidget::customContextMenuRequested, this,
                [this, list](const QPoint &at) { showPopupMenu(list, list->viewport()->mapToGlobal(at)); });
    }
    updateLists();
    // The size is fixed before the dialog is placed, because the position is worked out from
    // size().
    setFixedSize(WIDTH, HEIGHT);
    if (owner)
        move(UiUtils::getLocationRelativeTo(size(), owner->window()->frameGeometry()));
}

// Defined here, where UngroupedTemplateGroup is a complete type; the header just declares it, and
// the unique_ptr member could not delete it there.
ManageTemplates::~ManageTemplates() = default;

// Rebuilds the combo in the order of the designer's user groups, the order rightGroup relies on.
// The first group becomes the current one, or index -1 when there is none, so a caller that wants
// another group selects it afterwards.
void ManageTemplates::fillRightCombo()
{
    // Clearing and refilling would emit currentIndexChanged while the combo is half filled. With
    // the signals blocked the lists are not refreshed from here, so callers run updateLists
    // themselves.
    const QSignalBlocker quiet(m_rightCombo);
    m_rightCombo->clear();
    for (const std::shared_ptr<TemplateGroup> &group : m_designer.getUserGroups())
        m_rightCombo->addItem(group->toString());
}

// Maps the combo's index to a group; anything but index 1 means all templates. The pointer stays
// owned by the dialog or the designer.
TemplateGroup *ManageTemplates::leftGroup() const
{
    if (m_leftCombo->currentIndex() == 1)
        return m_ungrouped.get();
    return m_designer.getAllTemplatesGroup();
}

// Null when there are no user groups, as the combo's index is then -1. The pointer is borrowed
// from the designer's vector and ends with the group's entry there, so it is fetched again for
// each action and not stored.
TemplateGroup *ManageTemplates::rightGroup() const
{
    const int index = m_rightCombo->currentIndex();
    const auto &groups = m_designer.getUserGroups();
    return index >= 0 && index < int(groups.size()) ? groups[std::size_t(index)].get() : nullptr;
}

// Fills the list in the order of the group's records, so that row n shows record n; selected
// depends on this. Sorting or filtering the rows here would make it pick the wrong templates. A
// null group leaves the list empty.
void ManageTemplates::showList(QListWidget *list, const TemplateGroup *group)
{
    list->clear();
    if (!group)
        return;
    for (const std::shared_ptr<DigitalTemplateThumb> &record : group->getGroupList()) {
        auto *item = new QListWidgetItem(record->toString(), list);
        // The item keeps a raw pointer and does not own the record. The code here finds a row's
        // record by its position instead, which also yields the shared pointer.
        item->setData(Qt::UserRole, QVariant::fromValue(static_cast<void *>(record.get())));
    }
}

// Refills both lists from the current groups. The old items are destroyed, so the selection on
// both sides is lost, and an action has to read it beforehand.
void ManageTemplates::updateLists()
{
    showList(m_leftList, leftGroup());
    showList(m_rightList, rightGroup());
    // The notes depend on why a list can be empty: on the left, on which entry the combo shows; on
    // the right, on whether there is a group at all.
    EmptyNote::attach(m_leftList, m_leftCombo->currentIndex() == 1 ? QStringLiteral("Every template is in a group.")
                                                                   : QStringLiteral("No templates yet."));
    EmptyNote::attach(m_rightList, rightGroup() ? QStringLiteral("This group holds no templates yet.")
                                                : QStringLiteral("No groups yet: add one with the plus button."));
}

// Returns the records of the selected rows in list order, taken from the group that the list
// shows. A list other than the left one counts as the right one. The shared pointers keep the
// records alive while the caller removes them from groups.
std::vector<std::shared_ptr<DigitalTemplateThumb>> ManageTemplates::selected(const QListWidget *list) const
{
    const TemplateGroup *group = list == m_leftList ? leftGroup() : rightGroup();
    std::vector<std::shared_ptr<DigitalTemplateThumb>> records;
    if (!group)
        return records;
    const std::vector<std::shared_ptr<DigitalTemplateThumb>> members = group->getGroupList();
    for (int row = 0; row < list->count(); ++row) {
        // The size check keeps the index in range should the group have become shorter since the
        // list was filled.
        if (list->item(row)->isSelected() && row < int(members.size()))
            records.push_back(members[std::size_t(row)]);
    }
    return records;
}

// Waits until the message is closed. It returns void, so callers can write "return warn(...)" to
// report a problem and leave in one statement.
void ManageTemplates::warn(const QString &title, const QString &message)
{
    UiUtils::showMessageAndWait(this, message, title, UserDialogs::WARNING_MESSAGE);
}

void ManageTemplates::addGroup()
{
    const IoResult<UserDialogs::Answer> answer
        = Question(this,
                   QStringLiteral("Enter Group Name"),
                   QStringLiteral("<html>Please enter in a name for the new <p>Template Group."))
              .kind(UserDialogs::QUESTION_MESSAGE)
              .options(UserDialogs::OK_CANCEL_OPTION)
              .field()
              .ask();
    // Option 0 is OK. A null text counts as cancelled, while a text that is empty but not null
    // goes on to create.
    if (!answer || answer.value().option != 0 || answer.value().text.isNull())
        return;
    IoResult<std::shared_ptr<TemplateGroup>> group
        = TemplateGroup::create(answer.value().text, *m_designer.getAllTemplatesGroup());
    if (!group)
        return;
    m_designer.getUserGroups().push_back(std::move(group).value());
    fillRightCombo();
    // The new group was pushed last, so it has the last index. With three groups the index goes
    // from 0 to 2 and the signal already refills the lists; with the very first group it is 0
    // before and after, no signal comes, and the updateLists below does the work.
    m_rightCombo->setCurrentIndex(m_rightCombo->count() - 1);
    updateLists();
}

void ManageTemplates::removeGroup()
{
    TemplateGroup *group = rightGroup();
    if (!group)
        return warn(QStringLiteral("No Groups"), QStringLiteral("You have no groups to remove."));
    // The message is HTML, so the name is escaped; a group called "A<B" would otherwise be read as
    // markup.
    const IoResult<UserDialogs::Answer> answer
        = Question(this,
                   QStringLiteral("Delete Group?"),
                   QStringLiteral("<html>Are you sure you want to delete the group: <p><p>")
                       + group->getGroupName().toHtmlEscaped())
              .kind(UserDialogs::QUESTION_MESSAGE)
              .buttons({QStringLiteral("Cancel"), QStringLiteral("Delete Group")})
              .ask();
    // The answer is the button's position in the list above, so 1 is Delete Group; any other
    // answer, or a failed question, leaves the group alone.
    if (!answer || answer.value().option != 1)
        return;
    // The file goes first, while the group object still exists. The erase may destroy that object,
    // so the pointer must not be used after it; the combo and the lists are then rebuilt from the
    // groups that remain.
    group->deleteGroupFile();
    auto &groups = m_designer.getUserGroups();
    std::erase_if(groups, [group](const std::shared_ptr<TemplateGroup> &held) { return held.get() == group; });
    fillRightCombo();
    updateLists();
}

// Adds the templates selected on the left to the group on the right. The group is checked before
// the selection, so a user without groups is first told to make one.
void ManageTemplates::addToGroup()
{
    TemplateGroup *group = rightGroup();
    if (!group)
        return warn(QStringLiteral("Add Group First"), QStringLiteral("Please add a group using the + button."));
    const std::vector<std::shared_ptr<DigitalTemplateThumb>> records = selected(m_leftList);
    if (records.empty())
        return warn(QStringLiteral("Select Templates First"),
                    QStringLiteral("<html>Please select the templates on the left that you <p>would like to add to "
                                   "the group on the right."));
    group->addAll(records);
    updateLists();
}

// Takes the selected templates out of the right group only; their files and their place among all
// templates are not touched, unlike in deleteTemplates.
void ManageTemplates::removeFromGroup()
{
    TemplateGroup *group = rightGroup();
    if (!group)
        return warn(QStringLiteral("Add Group First"), QStringLiteral("Please add a group using the + button."));
    const std::vector<std::shared_ptr<DigitalTemplateThumb>> records = selected(m_rightList);
    if (records.empty())
        return warn(QStringLiteral("Select Templates First"),
                    QStringLiteral("<html>Please select the templates on the right that you <p>would like to remove."));
    group->removeAll(records);
    updateLists();
}

void ManageTemplates::showPopupMenu(QListWidget *list, const QPoint &at)
{
    QMenu menu(this);
    // The selection is read when the entry is triggered, not when the menu opens, and it comes
    // from the list that was clicked, so deleting works from either side.
    connect(menu.addAction(QStringLiteral("Delete Selected Templates")), &QAction::triggered, this,
            [this, list] { deleteTemplates(selected(list)); });
    menu.exec(at);
}

// Deletes the files of the given templates after a confirmation, then drops the records from the
// groups in memory. The caller's shared pointers keep the records valid until the end, even when
// the groups let go of them.
void ManageTemplates::deleteTemplates(const std::vector<std::shared_ptr<DigitalTemplateThumb>> &records)
{
    if (records.empty())
        return warn(QStringLiteral("Select Templates First"), QStringLiteral("<html>Please select templates to delete"));
    const IoResult<UserDialogs::Answer> answer
        = Question(this,
                   QStringLiteral("Are your sure?"),
                   QStringLiteral("<html>Are you sure you want to delete the ")
                       + QString::number(records.size())
                       + QStringLiteral("<p>selected template(s)? Deleting templates cannot be <p>undone."))
              .kind(UserDialogs::QUESTION_MESSAGE)
              .buttons({QStringLiteral("Cancel"), QStringLiteral("Delete")})
              .ask();
    if (!answer || answer.value().option != 1)
        return;
    // Only records whose files could be deleted leave the groups. If one of three fails, two
    // disappear and the third stays listed, in line with what is still on disk.
    std::vector<std::shared_ptr<DigitalTemplateThumb>> deleted;
    for (const std::shared_ptr<DigitalTemplateThumb> &record : records) {
        if (CompositeUtils::deleteTemplate(record->getXmlFile(), {}))
            deleted.push_back(record);
    }
    for (const std::shared_ptr<DigitalTemplateThumb> &record : deleted)
        m_designer.getAllTemplatesGroup()->removeTemplate(*record);
    if (TemplateGroup *group = rightGroup())
        group->removeAll(deleted);
    updateLists();
}

// Exports from the right list only, so a template has to be in a user group first. All checks are
// made here, before exportInto starts its worker.
void ManageTemplates::exportTemplates()
{
    const std::vector<std::shared_ptr<DigitalTemplateThumb>> records = selected(m_rightList);
    if (records.empty())
        return warn(QStringLiteral("Select Templates First"),
                    QStringLiteral("<html>Please select the templates on the right that you <p>would like to export."));
    OvFileChooser chooser(FileUtils::getDesktop());
    chooser.setDialogTitle(QStringLiteral("Select Folder To Export Into"));
    chooser.setFileSelectionMode(OvFileChooser::DIRECTORIES_ONLY);
    if (chooser.showDialog(this, QStringLiteral("Select Folder")) != OvFileChooser::APPROVE_OPTION)
        return;
    const QString folder = chooser.getSelectedFile();
    // An approved choice can still be empty or name something that is not a folder. It is caught
    // here, before the worker starts.
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return warn(QStringLiteral("Folder does not exist"),
                    QStringLiteral("<html>This folder does not exist. Please create <p>the folder first and then try "
                                   "again."));
    // One account is exempt from this check. For the others, a template is refused when it is a
    // lab's template and its lab is the current one. A single such record ends the whole export
    // before anything is written.
    if (PhotographerAccount::getPhotographerID() != ServiceAddresses::getTemplateExportAccount()) {
        const QString labId = AppState::getLabID();
        for (const std::shared_ptr<DigitalTemplateThumb> &record : records) {
            if (record->isLabsTemplate() && record->getLabID() == labId)
                return warn(QStringLiteral("Cannot Export"),
                            QStringLiteral("<html>Template: ") + record->getName().toHtmlEscaped()
                                + QStringLiteral(" is a lab's template and  <p>cannot be exported."));
        }
    }
    exportInto(records, folder);
}

// Changes the flag and the cursor together. It is set before a task starts and cleared in the
// task's second callback, on the GUI thread.
void ManageTemplates::setBusy(bool busy)
{
    m_busy = busy;
    if (busy)
        setCursor(Qt::WaitCursor);
    else
        unsetCursor();
}

// Writes one archive after another on a worker. The records are captured by value, so their shared
// pointers keep them alive even if the dialog closes and the designer resets its groups during the
// run.
void ManageTemplates::exportInto(const std::vector<std::shared_ptr<DigitalTemplateThumb>> &records, const QString &folder)
{
    setBusy(true);
    QPointer<ManageTemplates> dialog(this);
    auto task = std::make_shared<ManageTemplatesArchiveTask>(
        [records, folder, dialog] {
            for (const std::shared_ptr<DigitalTemplateThumb> &record : records) {
                const IoResult<QString> written = TemplateArchive::exportTemplate(*record, folder);
                // A failure is reported for its template and the loop goes on with the next one.
                // The message is queued because this code is not on the GUI thread.
                if (!written)
                    UiUtils::showMessageLater(
                        dialog,
                        QStringLiteral("<html>There was an problem exporting your template. Please <p>restart the "
                                       "program and try again. If this problem <p>persists, please notify Orvella of "
                                       "the following <p>error: <p><p>")
                            + written.errorMessage().toHtmlEscaped(),
                        QStringLiteral("Export Error"), UserDialogs::WARNING_MESSAGE);
            }
        },
        [dialog] {
            // The dialog may have been closed during the export; then there is no cursor to
            // restore and nobody to tell.
            if (!dialog)
                return;
            dialog->setBusy(false);
            UiUtils::showMessageLater(dialog, QStringLiteral("Export Complete"), QStringLiteral("Complete"),
                                      UserDialogs::INFORMATION_MESSAGE);
        });
    task->start();
}

// Lets the user pick files and folders together; which archives they stand for is worked out
// later, on the worker.
void ManageTemplates::importTemplates()
{
    OvFileChooser chooser;
    chooser.setDialogTitle(QStringLiteral("Select Templates Or A Folder"));
    chooser.setFileSelectionMode(OvFileChooser::FILES_AND_DIRECTORIES);
    chooser.setMultiSelectionEnabled(true);
    if (chooser.showDialog(this, QStringLiteral("Import")) != OvFileChooser::APPROVE_OPTION)
        return;
    const QStringList chosen = chooser.getSelectedFiles();
    if (chosen.isEmpty())
        return;
    if (chosen.size() == 1 && !QFileInfo::exists(chosen.front()))
        return warn(QStringLiteral("File does not exist"),
                    QStringLiteral("<html>The selected file does not exist. Please try again."));
    importArchives(chosen);
}

// Extracts the archives into the library folder on a worker, then adds the resulting folders to
// the groups on the GUI thread, where groups and lists may be changed.
void ManageTemplates::importArchives(const QStringList &chosen)
{
    setBusy(true);
    QPointer<ManageTemplates> dialog(this);
    const QString library = DataHome::getDigitalTemplateDir();
    // Written by the worker and read by the second callback, which runs after the work has ended,
    // so it needs no lock. Both callbacks share its ownership, as this method returns long before
    // they finish.
    struct Outcome
    {
        QStringList folders;
        QString error;
    };
    auto outcome = std::make_shared<Outcome>();
    auto task = std::make_shared<ManageTemplatesArchiveTask>(
        [chosen, library, outcome] {
            for (const QString &archive : TemplateArchive::archivesToImport(chosen)) {
                const IoResult<QString> folder = TemplateArchive::importFile(archive, library);
                // The first failure ends the run, but what was extracted before it is kept. If the
                // third of five archives fails, two folders and the error are handed over, and the
                // last two archives are not tried.
                if (!folder) {
                    outcome->error = folder.errorMessage();
                    return;
                }
                outcome->folders.append(folder.value());
            }
        },
        [dialog, outcome] {
            if (!dialog)
                return;
            AllTemplatesGroup &all = *dialog->m_designer.getAllTemplatesGroup();
            // This is the group shown when the import ends, not when it began; the user may have
            // switched in between. Without a user group the templates just join all templates.
            TemplateGroup *group = dialog->rightGroup();
            for (const QString &folder : outcome->folders) {
                // The result can be null, and such a folder is not put into the user group.
                const std::shared_ptr<DigitalTemplateThumb> record = all.add(folder);
                if (group && record)
                    group->addAll({record});
            }
            // The lists are refreshed before the error is looked at, so templates imported ahead
            // of a failure show up as well.
            dialog->updateLists();
            dialog->setBusy(false);
            if (!outcome->error.isNull()) {
                UiUtils::showMessageLater(
                    dialog,
                    QStringLiteral("<html>There was an error importing your templates. Please <p>make sure you are "
                                   "selecting the template files or <p>a folder that contains the template "
                                   "files.<p><p>If you continue experiencing this problem, please <p>report the "
                                   "following error to Orvella: <p><p>")
                        + outcome->error.toHtmlEscaped(),
                    QStringLiteral("Error Importing"), UserDialogs::WARNING_MESSAGE);
                return;
            }
            UiUtils::showMessageLater(dialog,
                                      QString::number(outcome->folders.size())
                                          + QStringLiteral(" templates imported Successfully!"),
                                      QStringLiteral("Import Complete"), UserDialogs::INFORMATION_MESSAGE);
        });
    task->start();
}

} // namespace orvella
