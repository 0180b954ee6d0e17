/*
 * Plays a person through the dialogs that add and remove an image group, then checks what was
 * asked, the project's groups, their files and the names kept as default groups. Replies are laid
 * down on the current ScriptedUser before a static ImageGroupManager call, and what it recorded is
 * read back once the call returns. The removal window is worked from a callback that runs during
 * that call. The looping tests install a scripted user for each case, so messages are counted per
 * case, while the project and its groups carry over.
 */
#include "project/ui/ImageGroupManager.h"

#include "base/settings/SystemPreferences.h"
#include "base/settings/DataHome.h"
#include "project/group/ImageGroup.h"

#include "project/ui/GroupTestProject.h"
#include "support/ScriptedUser.h"
#include "support/UiDriver.h"

#include <QFileInfo>
#include <QListWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace orvella {
namespace {

using Reply = test::ScriptedUser::Reply;

class ImageGroupManagerTest : public test::GroupTestProject
{
protected:
    void SetUp() override
    {
        GroupTestProject::SetUp();
        makeProject({"a.jpg"});
    }

    // The person answers the dialogs in turn with these replies, then with "Cancel" (the second
    // button) for ever.
    static void answerInTurn(std::vector<Reply> replies)
    {
        test::ScriptedUser &user = test::ScriptedUser::current();
        // Appending Cancel also keeps the list from being empty, so front() has an element and
        // size() - 1 below cannot wrap round.
        replies.push_back(Reply{1, false, QString()});
        user.setDefaultReply(replies.front());
        // The lambda is not mutable, so its captured copies are const. The position sits behind a
        // shared_ptr, where it can still be moved on and outlives this function.
        auto next = std::make_shared<std::size_t>(0);
        // Each shown message moves on to the reply for the next one. With one reply given, index 0
        // serves the first question and index 1, the Cancel, serves the second; std::min then
        // holds the index there.
        user.setWhileShown([&user, replies, next](const UserDialogs::Message &) {
            *next = std::min(*next + 1, replies.size() - 1);
            user.setDefaultReply(replies.at(*next));
        });
    }

    static std::vector<test::ScriptedUser::Shown> shownTitled(const QString &title)
    {
        return test::ScriptedUser::current().shownTitled(title);
    }

    QStringList groupNames() const
    {
        QStringList list;
        for (const auto &group : project().getGroups())
            list << group->getGroupName();
        return list;
    }

    // Reads the settings file itself rather than asking SystemPreferences, which shows that a name
    // has reached the disk. With pugixml a missing element yields no children, so the list is then
    // empty.
    static QStringList defaultNamesInSettingsFile()
    {
        const std::unique_ptr<pugi::xml_document> document = readXml(DataHome::getSystemPrefFile());
        QStringList list;
        for (const pugi::xml_node group :
             document->document_element().child("get-default-group-names").children("group"))
            list << QString::fromUtf8(group.text().get());
        return list;
    }
};

// Each name is typed once and the box left unticked. A refused name brings a second question,
// which the trailing Cancel answers, so the call returns without a group.
TEST_F(ImageGroupManagerTest, ANewGroupsNameIsAskedForUntilItIsUsable)
{
    const QString first
        = "<html><P>Please enter in a name for this group.<P>The length must be less than 100 "
          "characters.</html>";
    const QString invalid = "Invalid group name. Please enter a different name.";
    struct Case
    {
        QString typed;
        QString created;    // null: no group made
        QString askedAgain; // the second question's text; null: none
    };
    // The length limit is pinned from both sides: 101 characters are refused and 100 pass. Blank
    // names bring the first question again instead of the invalid-name text, and the blanks around
    // Birthday are dropped. KIDS clashes with Kids, so letter case does not make a name different.
    const std::vector<Case> cases{
        {"TRASH", QString(), invalid},
        {"trash", QString(), invalid},
        {"composite images", QString(), invalid},
        {QString(101, 'a'), QString(), invalid},
        {QString(100, 'b'), QString(100, 'b'), QString()},
        {"a~b", QString(), invalid},
        {"a/b", QString(), invalid},
        {"Ranking - X", QString(), invalid},
        {"LastAccessedGroup", QString(), invalid},
        {"KIDS", QString(), invalid}, // "Kids" exists
        {"", QString(), first},
        {"   ", QString(), first},
        {"  Birthday ", "Birthday", QString()},
    };
    userGroup("Kids", {});
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        test::ScriptedUser::install();
        answerInTurn({Reply{0, false, c.typed}});
        // Taken anew for each case, because groups made by earlier cases, such as the one of 100
        // letters, stay in the project.
        const QStringList before = groupNames();

        ImageGroupManager::addImageGroup(nullptr, &project());

        const auto asked = shownTitled("Group Name?");
        ASSERT_FALSE(asked.empty());
        EXPECT_EQ(asked.front().message.text, first);
        EXPECT_EQ(asked.front().buttons, QStringList({"OK", "Cancel"}));
        EXPECT_EQ(asked.front().message.checkBoxCaption, "Make this a default group");
        EXPECT_FALSE(asked.front().message.inputText.isNull()) << "a field to type the name into";
        ASSERT_EQ(asked.size(), c.askedAgain.isNull() ? 1u : 2u);
        if (!c.askedAgain.isNull()) {
            EXPECT_EQ(asked.back().message.text, c.askedAgain);
        }
        QStringList expected = before;
        if (!c.created.isNull()) {
            expected << c.created;
            EXPECT_TRUE(QFileInfo::exists(project().getGroupFile(c.created))) << "the new group is saved";
        }
        expected.sort();
        QStringList now = groupNames();
        now.sort();
        EXPECT_EQ(now, expected);
        EXPECT_TRUE(SystemPreferences::getDefaultGroupNames().isEmpty());
    }
}

TEST_F(ImageGroupManagerTest, TheDefaultGroupBoxAddsTheNameToTheSettingsFileAtOnce)
{
    answerInTurn({Reply{0, true, "Studio"}});
    ImageGroupManager::addImageGroup(nullptr, &project());
    EXPECT_TRUE(groupNames().contains("Studio"));
    EXPECT_EQ(SystemPreferences::getDefaultGroupNames(), QStringList{"Studio"});
    EXPECT_EQ(defaultNamesInSettingsFile(), QStringList{"Studio"});
}

TEST_F(ImageGroupManagerTest, CancellingMakesNoGroup)
{
    // The box is ticked and a name typed, so Cancel has to override both.
    answerInTurn({Reply{1, true, "Studio"}});
    ImageGroupManager::addImageGroup(nullptr, &project());
    EXPECT_TRUE(groupNames().isEmpty());
    EXPECT_TRUE(SystemPreferences::getDefaultGroupNames().isEmpty());
}

TEST_F(ImageGroupManagerTest, WithoutGroupsOfItsOwnTheProjectHasNoneToRemove)
{
    ImageGroupManager::removeImageGroup(nullptr, &project());
    const auto told = shownTitled("No groups to remove");
    ASSERT_EQ(told.size(), 1u);
    EXPECT_TRUE(
        told.front().message.text.startsWith("<html>You have not created any groups you can remove."));
    EXPECT_EQ(test::findWindow("Remove Group"), nullptr);

    ImageGroupManager::removeImageGroup(nullptr, nullptr);
    EXPECT_EQ(test::ScriptedUser::current().shown().back().message.text, "No project available");
}

TEST_F(ImageGroupManagerTest, RemoveGroupDeletesTheChosenGroupAfterTheQuestion)
{
    struct Case
    {
        const char *name;
        bool isDefault;
        Reply sure;
        bool removed;
        QStringList defaultsAfter;
    };
    const std::vector<Case> cases{
        {"a default group, box ticked", true, Reply{0, true, QString()}, true, {}},
        {"a default group, box unticked", true, Reply{0, false, QString()}, true, {"Kids"}},
        {"an ordinary group", false, Reply{0, false, QString()}, true, {}},
        {"answered No", true, Reply{1, true, QString()}, false, {"Kids"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        test::ScriptedUser::install();
        test::ScriptedUser::current().answer("Are you sure?", c.sure);
        userGroup("Kids", {"a.jpg"});
        // Party is not removed between cases, so later ones ask for it again; the window is still
        // expected to list two groups.
        userGroup("Party", {});
        SystemPreferences::setDefaultGroupNames(c.isDefault ? QStringList{"Kids"} : QStringList{});
        const QString file = project().getGroupFile(QStringLiteral("Kids"));
        ASSERT_TRUE(QFileInfo::exists(file));

        bool stayedOpen = false;
        // Registered before removeImageGroup() because the callback has to run while that call is
        // in progress; fired() is checked as soon as it returns.
        const std::unique_ptr<test::WindowWatch> watch
            = test::whenWindowShows("Remove Group", [&](QWidget *dialog) {
                  auto *list = dialog->findChild<QListWidget *>();
                  ASSERT_NE(list, nullptr);
                  ASSERT_EQ(list->count(), 2);
                  EXPECT_EQ(list->item(0)->text(), "Kids");
                  EXPECT_EQ(list->item(1)->text(), "Party");

                  test::clickButton(dialog, "Remove");
                  EXPECT_EQ(shownTitled("Select group").size(), 1u) << "nothing chosen yet";
                  // visualItemRect() gives viewport coordinates, so the click goes to the viewport
                  // and not to the list widget.
                  QTest::mouseClick(list->viewport(),
                                    Qt::LeftButton,
                                    Qt::NoModifier,
                                    list->visualItemRect(list->item(0)).center());
                  test::clickButton(dialog, "Remove");
                  // Answering No leaves the window open, and Cancel then closes it; the flag is
                  // read first so that it records the state after Remove.
                  stayedOpen = dialog->isVisible();
                  if (stayedOpen)
                      test::clickButton(dialog, "Cancel");
              });
        ImageGroupManager::removeImageGroup(nullptr, &project());
        ASSERT_TRUE(watch->fired());

        const auto asked = shownTitled("Are you sure?");
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked.front().buttons, QStringList({"Yes", "No"}));
        EXPECT_EQ(asked.front().message.text,
                  c.isDefault ? "<html>Are you sure you want to remove the <p>Kids group?</html>"
                              : "<html>Are you sure you want to remove the <p>Kids group?.</html>");
        EXPECT_EQ(asked.front().message.checkBoxCaption.isNull(), !c.isDefault);
        EXPECT_EQ(stayedOpen, !c.removed);
        EXPECT_EQ(groupNames().contains("Kids"), !c.removed);
        EXPECT_EQ(QFileInfo::exists(file), !c.removed);
        EXPECT_EQ(SystemPreferences::getDefaultGroupNames(), c.defaultsAfter);
        // True for the first case alone: default, removed and ticked.
        if (c.isDefault && c.removed && c.sure.ticked) {
            EXPECT_EQ(defaultNamesInSettingsFile(), c.defaultsAfter) << "written at once";
        }
        EXPECT_TRUE(groupNames().contains("Party"));
        if (ImageGroup *kids = project().getGroupObjectByName("Kids"))
            project().deleteGroup(kids);
    }
}

} // namespace
} // namespace orvella
