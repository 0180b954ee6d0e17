/*
 * Asks the user which group to add or remove and passes the outcome to the project and, if a box
 * is ticked, to the default group names in the settings. Adding puts a name question whose check
 * rests on checkGroupName; removing collects the groups that are not permanent and runs a modal
 * list dialog, which itself confirms and deletes. No state is kept between calls: what outlasts a
 * call lies in the project and the system preferences.
 */
#include "project/ui/ImageGroupManager.h"

#include "base/Question.h"
#include "base/UiUtils.h"
#include "base/UserDialogs.h"
#include "base/settings/PreferencesFile.h"
#include "base/settings/SystemPreferences.h"
#include "project/ImageProject.h"
#include "project/group/GroupNameCheck.h"
#include "project/group/ImageGroup.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace orvella {

namespace {

// Serves both as the question's first text and as the answer to an empty name, so a blank field
// brings back the instructions and not the message about an invalid name.
const QString kGroupManagerFirstMessage = QStringLiteral(
    "<html><P>Please enter in a name for this group.<P>The length must be less than 100 characters.</html>");
const QString kGroupManagerInvalidMessage
    = QStringLiteral("Invalid group name. Please enter a different name.");
const QString kGroupManagerBadCharacters = QStringLiteral("\\/:*?\"<>|~");

void groupManagerTell(QWidget *parent, const QString &text, const QString &title, int messageKind)
{
    UiUtils::showMessageAndWait(parent, text, title, messageKind);
}

// "Remove Group": the removable groups in a list, "Cancel" and "Remove".
class GroupManagerRemoveDialog : public QDialog
{
public:
    GroupManagerRemoveDialog(QWidget *parent,
                             ImageProject &project,
                             const std::vector<std::shared_ptr<ImageGroup>> &groups)
        : QDialog(parent)
        , m_project(project)
    {
        setWindowTitle(QStringLiteral("Remove Group"));
        setModal(true);
        auto *layout = new QVBoxLayout(this);
        m_list = new QListWidget(this);
        m_list->setSelectionMode(QAbstractItemView::SingleSelection);
        for (const std::shared_ptr<ImageGroup> &group : groups) {
            auto *item = new QListWidgetItem(group->getGroupName(), m_list);
            // The item holds a bare pointer; the shared pointers in removeImageGroup keep the
            // group alive while the dialog runs.
            item->setData(Qt::UserRole, QVariant::fromValue(static_cast<void *>(group.get())));
        }
        layout->addWidget(m_list);
        auto *buttons = new QHBoxLayout;
        buttons->addStretch();
        auto *cancel = new QPushButton(QStringLiteral("Cancel"), this);
        auto *remove = new QPushButton(QStringLiteral("Remove"), this);
        buttons->addWidget(cancel);
        buttons->addWidget(remove);
        layout->addLayout(buttons);
        connect(cancel, &QPushButton::clicked, this, [this] { actionPerformed(QStringLiteral("cancel")); });
        connect(remove, &QPushButton::clicked, this, [this] { actionPerformed(QStringLiteral("remove")); });
    }

private:
    void actionPerformed(const QString &command)
    {
        if (command == QLatin1String("cancel")) {
            reject();
            return;
        }
        const QListWidgetItem *item = m_list->currentItem();
        // The current item of a list can be unselected, after a Ctrl click for instance, so both
        // are asked before a group is taken.
        if (!item || !item->isSelected()) {
            groupManagerTell(this,
                             QStringLiteral("Please select a group to remove."),
                             QStringLiteral("Select group"),
                             UserDialogs::WARNING_MESSAGE);
            return;
        }
        auto *group = static_cast<ImageGroup *>(item->data(Qt::UserRole).value<void *>());
        // Copied before the deletion, because the name is still needed for the default names once
        // the group is gone.
        const QString name = group->getGroupName();
        // Decides whether the question offers the tick box: a name that is not among the defaults
        // has nothing to remove there.
        const bool isDefault = SystemPreferences::getDefaultGroupNames().contains(name);

        Question question
            = Question(
                  this,
                  QStringLiteral("Are you sure?"),
                  QStringLiteral("<html>Are you sure you want to remove the <p>") + name.toHtmlEscaped()
                      + (isDefault ? QStringLiteral(" group?</html>") : QStringLiteral(" group?.</html>")))
                  .kind(UserDialogs::QUESTION_MESSAGE)
                  .buttons(QStringList{QStringLiteral("Yes"), QStringLiteral("No")});
        if (isDefault)
            question.checkBox(QStringLiteral("Also remove as default group"));
        const IoResult<UserDialogs::Answer> answer = question.ask();
        // Option 0 is Yes. Another answer, or a question that could not be asked, returns to the
        // list with nothing changed.
        if (!answer || answer.value().option != 0)
            return;
        // The project deletes first. If that fails, the list stays open and the default names are
        // left alone, so the settings do not lose the name of a group that is still there.
        if (!m_project.deleteGroup(group)) {
            groupManagerTell(this,
                             QStringLiteral("Delete failed on group!"),
                             QStringLiteral("Remove Group"),
                             UserDialogs::ERROR_MESSAGE);
            return;
        }
        accept();
        if (answer.value().ticked) {
            SystemPreferences::removeDefaultGroupName(name);
            PreferencesFile::saveSystemPreferences();
        }
    }

    ImageProject &m_project;
    QListWidget *m_list = nullptr;
};

} // namespace

void ImageGroupManager::addImageGroup(QWidget *parent, ImageProject *project)
{
    // The check answers with the text to show, or with a null string when the name can be used. An
    // empty name is caught here because the syntax test in checkGroupName lets it through. With a
    // null project checkGroupName refuses any name, so none is accepted for the addGroup call
    // below.
    const std::optional<UserDialogs::Answer> named
        = askForName(Question(parent, QStringLiteral("Group Name?"), kGroupManagerFirstMessage)
                         .kind(UserDialogs::QUESTION_MESSAGE)
                         .buttons(QStringList{QStringLiteral("OK"), QStringLiteral("Cancel")})
                         .checkBox(QStringLiteral("Make this a default group"))
                         .field(),
                     NameCheck([project](const QString &name) {
                         if (name.isEmpty())
                             return kGroupManagerFirstMessage;
                         return checkGroupName(name, project) ? QString() : kGroupManagerInvalidMessage;
                     }).trimmed());
    if (!named)
        return;
    // The tick reaches beyond this project: creating a new project adds a group for each default
    // name.
    if (named->ticked) {
        SystemPreferences::addDefaultGroupName(named->text);
        PreferencesFile::saveSystemPreferences();
    }
    project->addGroup(named->text);
}

void ImageGroupManager::removeImageGroup(QWidget *parent, ImageProject *project)
{
    if (!project) {
        groupManagerTell(parent,
                         QStringLiteral("No project available"),
                         QStringLiteral("Remove Group"),
                         UserDialogs::WARNING_MESSAGE);
        return;
    }
    std::vector<std::shared_ptr<ImageGroup>> removable;
    for (const std::shared_ptr<ImageGroup> &group : project->getGroups()) {
        // Permanent groups are left out before the dialog opens, as it has no test of its own for
        // them.
        if (!group->isPermanent())
            removable.push_back(group);
    }
    if (removable.empty()) {
        groupManagerTell(
            parent,
            QStringLiteral("<html>You have not created any groups you can remove.<p> </p><p>PLEASE "
                           "NOTE: You cannot remove the All, Ungrouped, </p><p>Trash, or Ranking "
                           "groups because they are used by </p><p>the program.</p></html>"),
            QStringLiteral("No groups to remove"),
            UserDialogs::INFORMATION_MESSAGE);
        return;
    }
    GroupManagerRemoveDialog dialog(parent, *project, removable);
    // The dialog does the deletion itself, so its result is not needed here.
    dialog.exec();
}

bool ImageGroupManager::checkGroupName(const QString &name, const ImageProject *project)
{
    // A null name or project is refused like a bad name, and the syntax test comes before the walk
    // through the groups.
    if (name.isNull() || !project || checkBadGroupNameSyntax(name))
        return false;
    for (const std::shared_ptr<ImageGroup> &group : project->getGroups()) {
        // Letter case is ignored: with a group Proofs in the project, proofs is refused.
        if (group->getGroupName().compare(name, Qt::CaseInsensitive) == 0)
            return false;
    }
    // The built-in groups' names and the program's own prefixes are GroupNameCheck's.
    return GroupNameCheck::check(name, *project).isNull();
}

bool ImageGroupManager::checkBadGroupNameSyntax(const QString &name)
{
    // A name of exactly 100 characters passes and one of 101 is bad. The size counts UTF-16 units,
    // so a character that needs a surrogate pair counts as two.
    if (name.size() > MAX_NAME_LENGTH)
        return true;
    // One forbidden character anywhere is enough: Smith/Jones is bad because of the slash.
    for (const QChar c : name) {
        if (kGroupManagerBadCharacters.contains(c))
            return true;
    }
    return false;
}

} // namespace orvella
