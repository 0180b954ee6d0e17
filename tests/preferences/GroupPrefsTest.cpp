/*
 * Checks the list of default group names in the Filing / Grouping section: which names are taken,
 * how rows are added and removed, and what each way of closing the dialog keeps. Answers to the
 * Add Group prompt are queued with the scripted user before the dialog opens, and the tests then
 * click the real buttons. The rows shown are compared with the names in SystemPreferences, and a
 * reload of the preferences shows what was saved.
 */
#include "preferences/GroupPrefs.h"
#include "base/settings/PreferencesFile.h"
#include "base/settings/SystemPreferences.h"

#include "preferences/PreferencesLabProjectFixture.h"
#include "support/ScriptedUser.h"

#include <QListWidget>

namespace orvella {
namespace {

using test::ScriptedUser;

class GroupPrefsTest : public test::PreferencesLabProjectFixture
{
protected:
    static QListWidget *list(QWidget *section) { return section->findChild<QListWidget *>(); }

    // Read from the widget in the order shown, so that the rows can be compared with the stored
    // names.
    static QStringList listed(QWidget *section)
    {
        QStringList names;
        for (int row = 0; row < list(section)->count(); ++row)
            names << list(section)->item(row)->text();
        return names;
    }

    // Counts the Add Group prompts of the whole test and not just of the last click, so callers
    // take the difference of two calls.
    static std::size_t prompts()
    {
        return ScriptedUser::current().shownTitled(QStringLiteral("Add Group")).size();
    }
};

struct NameCase
{
    QString name;
    bool accepted;
};

// The names a default group may have, and those the Add Group prompt refuses by asking again.
const NameCase kNameCases[] = {
    {QStringLiteral("trash"), false},
    {QStringLiteral("TRASH"), false},
    {QStringLiteral("all images"), false},
    {QStringLiteral("Ungrouped"), false},
    {QStringLiteral("composite IMAGES"), false},
    {QStringLiteral("Ordered Images"), false},
    {QString(100, QLatin1Char('n')), false},
    {QStringLiteral("a/b"), false},
    {QStringLiteral("a~b"), false},
    {QStringLiteral("a\\b"), false},
    {QStringLiteral("a|b"), false},
    {QStringLiteral("Trash 2"), true},
    {QString(99, QLatin1Char('n')), true},
    {QStringLiteral("a-b"), true},
};

// Built-in names are refused in upper or lower case, but only as the whole name: TRASH fails while
// Trash 2 passes. The length limit lies between 99 characters, accepted, and 100, refused.
TEST(GroupPrefsNameTest, CheckForGoodNameKeepsToLengthCharactersAndTheBuiltInNames)
{
    for (const NameCase &c : kNameCases)
        EXPECT_EQ(GroupPrefs::checkForGoodName(c.name), c.accepted) << c.name.toStdString();
    EXPECT_FALSE(GroupPrefs::checkForGoodName(QString("")));
}

TEST_F(GroupPrefsTest, AddGroupAsksAgainWithoutAMessageForANameANewProjectCouldNotTake)
{
    std::vector<NameCase> cases(std::begin(kNameCases), std::end(kNameCases));
    // Names the group files keep for themselves.
    for (const QString &kept : {QStringLiteral("LastAccessedGroup"),
                                QStringLiteral("ranking - 5"),
                                QStringLiteral("Album - Smith"),
                                QStringLiteral("."),
                                QStringLiteral(".."),
                                QString("")})
        cases.push_back({kept, false});

    // A refused name brings the prompt back, which the person then cancels.
    std::vector<ScriptedUser::Reply> replies;
    // Replies are used in turn, so they must match the prompts one for one: an accepted name takes
    // one reply, a refused name a second that cancels the prompt when it comes back. With 3
    // accepted and 17 refused names that makes 37 replies.
    for (const NameCase &c : cases) {
        replies.push_back(typed(c.name));
        if (!c.accepted)
            replies.push_back(cancelled());
    }
    ScriptedUser::current().answerInTurn(QStringLiteral("Add Group"), replies);

    openProject();
    // Windows shown while the project opened are left out of the title check after the dialog has
    // closed.
    const std::size_t earlier = ScriptedUser::current().shownCount();
    inPreferences([&](UserPreferences &dialog) {
        QWidget *section = openSection(dialog, QStringLiteral("Filing / Grouping"));
        ASSERT_NE(section, nullptr);
        QStringList expected;
        for (const NameCase &c : cases) {
            const std::size_t before = prompts();
            test::clickButton(section, QStringLiteral("Add Group"));
            EXPECT_EQ(prompts() - before, c.accepted ? 1u : 2u) << c.name.toStdString();
            if (c.accepted)
                expected << c.name;
            // The rows and the stored names must both equal the names accepted so far, so a
            // refused name may leave no trace in either.
            EXPECT_EQ(listed(section), expected) << c.name.toStdString();
            EXPECT_EQ(SystemPreferences::getDefaultGroupNames(), expected) << c.name.toStdString();
        }
        test::clickButton(&dialog, QStringLiteral("Save & Close"));
    });
    const std::vector<ScriptedUser::Shown> shown = ScriptedUser::current().shown();
    // Everything shown since then must carry the prompt's title, which proves that a refusal
    // brought up no separate message.
    for (std::size_t index = earlier; index < shown.size(); ++index)
        EXPECT_EQ(shown[index].message.title, QStringLiteral("Add Group"))
            << shown[index].message.text.toStdString();
    const ScriptedUser::Shown prompt
        = ScriptedUser::current().shownTitled(QStringLiteral("Add Group")).front();
    EXPECT_EQ(prompt.message.text, QStringLiteral("Enter a name for the new group"));
    EXPECT_EQ(prompt.buttons, (QStringList{QStringLiteral("OK"), QStringLiteral("Cancel")}));

    // Reading the preferences again shows that the names were written and not just held in memory.
    PreferencesFile::reloadPrefs();
    EXPECT_EQ(SystemPreferences::getDefaultGroupNames(),
              (QStringList{QStringLiteral("Trash 2"), QString(99, QLatin1Char('n')), QStringLiteral("a-b")}));
}

TEST_F(GroupPrefsTest, ANameAddedTwiceIsListedTwiceAndRemovingOneLeavesTheOther)
{
    ScriptedUser::current().answer(QStringLiteral("Add Group"), typed(QStringLiteral("Family")));
    openProject();
    inPreferences([&](UserPreferences &dialog) {
        QWidget *section = openSection(dialog, QStringLiteral("Filing / Grouping"));
        ASSERT_NE(section, nullptr);
        test::clickButton(section, QStringLiteral("Add Group"));
        test::clickButton(section, QStringLiteral("Add Group"));
        EXPECT_EQ(SystemPreferences::getDefaultGroupNames(),
                  (QStringList{QStringLiteral("Family"), QStringLiteral("Family")}));

        test::clickButton(section, QStringLiteral("Remove Group"));
        EXPECT_EQ(listed(section).size(), 2) << "nothing selected: nothing removed";

        QListWidget *names = list(section);
        // The click goes to the viewport, the widget that receives a list's mouse events, at the
        // centre of the second of two equal rows.
        QTest::mouseClick(
            names->viewport(), Qt::LeftButton, {}, names->visualItemRect(names->item(1)).center());
        test::clickButton(section, QStringLiteral("Remove Group"));
        EXPECT_EQ(listed(section), QStringList{QStringLiteral("Family")});
        EXPECT_EQ(SystemPreferences::getDefaultGroupNames(), QStringList{QStringLiteral("Family")});
        test::clickButton(&dialog, QStringLiteral("Save & Close"));
    });
    PreferencesFile::reloadPrefs();
    EXPECT_EQ(SystemPreferences::getDefaultGroupNames(), QStringList{QStringLiteral("Family")});
}

TEST_F(GroupPrefsTest, CancelAndTheCloseBoxPutTheStoredListBack)
{
    // Saved as well as set in memory, since the stored list is what has to come back after the
    // dialog has changed it.
    SystemPreferences::setDefaultGroupNames({QStringLiteral("Kids")});
    PreferencesFile::saveSystemPreferences();
    ScriptedUser::current().answer(QStringLiteral("Add Group"), typed(QStringLiteral("Family")));
    openProject();
    // The second pass starts from what the first left behind, so its first check would fail if
    // Cancel had kept Family.
    for (const bool closeBox : {false, true}) {
        SCOPED_TRACE(closeBox ? "the close box" : "Cancel");
        inPreferences([&](UserPreferences &dialog) {
            QWidget *section = openSection(dialog, QStringLiteral("Filing / Grouping"));
            ASSERT_NE(section, nullptr);
            EXPECT_EQ(listed(section), QStringList{QStringLiteral("Kids")});
            test::clickButton(section, QStringLiteral("Add Group"));
            EXPECT_EQ(listed(section), (QStringList{QStringLiteral("Kids"), QStringLiteral("Family")}));
            if (closeBox)
                dialog.close();
            else
                test::clickButton(&dialog, QStringLiteral("Cancel"));
        });
        EXPECT_EQ(SystemPreferences::getDefaultGroupNames(), QStringList{QStringLiteral("Kids")});
    }
}

} // namespace
} // namespace orvella
