/*
 * Lets the user edit the list of default group names. The list widget is filled from
 * SystemPreferences once, when the page is built; after that, adding and removing change the
 * widget and the stored names side by side, so both steps must stay together. A new name has to
 * pass isAcceptable before either is touched.
 */
#include "preferences/GroupPrefs.h"

#include "base/Question.h"
#include "base/UiUtils.h"
#include "base/UserDialogs.h"
#include "base/settings/SystemPreferences.h"
#include "framework/ComponentBorder.h"
#include "framework/TableLayout.h"
#include "project/group/GroupNameCheck.h"
#include "project/group/ImageGroup.h"
#include "widgets/EmptyNote.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>

namespace orvella {

GroupPrefs::GroupPrefs(UserPreferences &dialog)
    : PreferencesSection(dialog)
{
    // Columns not set below share the spare width equally; the list spans 2 to 7 and the buttons
    // use the fixed column 9.
    QList<double> columns(11, TableLayout::FILL);
    columns[0] = 10;
    columns[1] = 10;
    columns[8] = 10;
    columns[9] = 110;
    columns[10] = 10;
    TableLayout *layout = buildPanel(QStringLiteral("Filing / Grouping Preferences"),
                                     columns,
                                     {10, 64, 10, 24, 5, 24, TableLayout::FILL, 10});

    auto *note
        = new QLabel(QStringLiteral("<html><b>Default Groups</b><p>Default groups will automatically be "
                                    "created and inserted into new projects."));
    note->setWordWrap(true);
    layout->addWidget(note, QStringLiteral("1,1,9,1"));

    m_list = new QListWidget;
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->addItems(SystemPreferences::getDefaultGroupNames());
    EmptyNote::attach(m_list, QStringLiteral("No default groups yet."));
    ComponentBorder::applyEtched(m_list);
    layout->addWidget(m_list, QStringLiteral("2,3,7,6"));

    auto *add = new QPushButton(QStringLiteral("Add Group"));
    auto *remove = new QPushButton(QStringLiteral("Remove Group"));
    layout->addWidget(add, QStringLiteral("9,3"));
    layout->addWidget(remove, QStringLiteral("9,5"));
    connect(add, &QPushButton::clicked, this, [this] { addGroup(); });
    connect(remove, &QPushButton::clicked, this, [this] { removeGroup(); });
}

QString GroupPrefs::toString() const
{
    return QStringLiteral("Filing / Grouping");
}

bool GroupPrefs::checkForGoodName(const QString &name)
{
    // A name of 99 characters passes and one of 100 is refused.
    if (name.isEmpty() || name.size() >= 100)
        return false;
    for (const QChar c : name) {
        if (QStringView(u"\\/:*?\"<>|~").contains(c))
            return false;
    }
    // Letter case is ignored here, so a built-in name typed in capitals is refused too.
    for (const char *builtIn : {ImageGroup::ALL_IMAGES_NAME,
                                ImageGroup::UNGROUPED_NAME,
                                ImageGroup::COMPOSITE_IMAGES_NAME,
                                ImageGroup::ORDERED_IMAGES_NAME,
                                ImageGroup::TRASH_NAME}) {
        if (name.compare(QLatin1String(builtIn), Qt::CaseInsensitive) == 0)
            return false;
    }
    return true;
}

// The cheaper character and length test runs first. A null result from GroupNameCheck means it has
// no objection; the empty list means it is given no existing names to compare with.
bool GroupPrefs::isAcceptable(const QString &name)
{
    return checkForGoodName(name) && GroupNameCheck::check(name, QStringList()).isNull();
}

void GroupPrefs::addGroup()
{
    // The check hands back a null string for an acceptable name, the same convention isAcceptable
    // relies on.
    const std::optional<UserDialogs::Answer> named = askForName(
        Question(this, QStringLiteral("Add Group"), QStringLiteral("Enter a name for the new group"))
            .kind(UserDialogs::QUESTION_MESSAGE)
            .options(UserDialogs::OK_CANCEL_OPTION)
            .field(),
        NameCheck(
            [this](const QString &name) { return isAcceptable(name) ? QString() : QStringLiteral(""); }));
    // No answer means the question was cancelled; neither the list nor the stored names change.
    if (!named)
        return;
    m_list->addItem(named->text);
    SystemPreferences::addDefaultGroupName(named->text);
}

void GroupPrefs::removeGroup()
{
    const QList<QListWidgetItem *> selected = m_list->selectedItems();
    if (selected.isEmpty())
        return;
    const QString name = selected.first()->text();
    // Removes the first row with exactly this text, which need not be the selected one. With
    // "Family, Sports, Family" and the last row selected, row 0 goes and "Sports, Family" remains.
    // The result is never empty, because the selected row matches itself.
    const QList<QListWidgetItem *> equal = m_list->findItems(name, Qt::MatchExactly | Qt::MatchCaseSensitive);
    // takeItem gives up ownership, so the item must be deleted here. It may be the selected item,
    // which is why its text was copied first.
    delete m_list->takeItem(m_list->row(equal.first()));
    SystemPreferences::removeDefaultGroupName(name);
}

} // namespace orvella
