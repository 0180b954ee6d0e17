/*
 * Drives the dialog that puts web album groups into a new sequence, with the test fixture itself
 * acting as the dialog's owner. The dialog gets the owner's group list by reference, so a press of
 * "up" or "down" shows in the fixture's list at once, before anything is saved. Saving calls the
 * owner back, which the fixture counts; leaving by Escape or the close box keeps the moves but
 * makes no call. Each test opens its own dialog, selects rows by real mouse clicks and then
 * compares the rows shown with the order of the owner's list.
 */
#include "storefront/ui/GroupSequence.h"

#include "storefront/ui/WebAlbumGroup.h"

#include "support/EventWait.h"
#include "support/ScriptedUser.h"
#include "support/TempHomeTest.h"
#include "support/UiDriver.h"

#include <QComboBox>
#include <QListWidget>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace orvella::test {
namespace {

// An owner of four groups A to D on a shown window.
class GroupSequenceTest : public TempHomeTest, public GroupSequence::ResequenceWebGroups
{
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        for (const char *name : {"A", "B", "C", "D"})
            groups.push_back(std::make_unique<WebAlbumGroup>(QString::fromLatin1(name)));
        frame.resize(600, 400);
        chooser = new QComboBox(&frame);
        frame.show();
    }

    // The const_cast is needed because the getter is const while Qt takes a parent widget as a
    // non-const pointer.
    QWidget *getFrame() const override { return const_cast<QWidget *>(&frame); }
    QWidget *getGroupChooser() const override { return chooser; }
    // Handing out the member itself, not a copy, is what lets order() see a move while the dialog
    // is still open.
    GroupSequence::GroupList &getGroupsInSequence() override { return groups; }
    void groupsResequenced(GroupSequence::GroupList &list) override
    {
        ++resequenced;
        // The addresses are compared, so an equal copy of the list would fail here.
        EXPECT_EQ(&list, &groups) << "the owner's own list comes back";
    }

    QStringList order() const
    {
        QStringList names;
        for (const auto &group : groups)
            names.append(group->getName());
        return names;
    }
    // The row texts from top to bottom, a selected one marked with a star: with C selected the
    // result is A, B, C*, D. The dialog must hold a list widget, as the pointer is used unchecked.
    QStringList shownRows(const GroupSequence &dialog) const
    {
        QStringList rows;
        const auto *list = dialog.findChild<QListWidget *>();
        for (int i = 0; i < list->count(); ++i)
            rows.append(list->item(i)->text() + (list->item(i)->isSelected() ? "*" : ""));
        return rows;
    }
    // Clicks the rows, the first plainly, the others with Control.
    static void selectRows(GroupSequence &dialog, const std::vector<int> &rows)
    {
        // visualItemRect is in viewport coordinates, so the clicks go to the viewport and not to
        // the list widget. The plain first click drops an earlier selection; the Control clicks
        // add to it.
        auto *list = dialog.findChild<QListWidget *>();
        for (std::size_t i = 0; i < rows.size(); ++i)
            QTest::mouseClick(list->viewport(), Qt::LeftButton, i == 0 ? Qt::NoModifier : Qt::ControlModifier,
                              list->visualItemRect(list->item(rows[i])).center());
    }

    QWidget frame;
    // Owned by the frame as its Qt child, so it is not deleted here.
    QComboBox *chooser = nullptr;
    GroupSequence::GroupList groups;
    // Counts the owner's callbacks; it stays 0 as long as no dialog was left by saving.
    int resequenced = 0;
};

TEST_F(GroupSequenceTest, IsAFixedModalDialogOfItsSize)
{
    QPointer<GroupSequence> dialog = new GroupSequence(*this);
    ASSERT_TRUE(waitForWindow("Sequence Groups"));
    EXPECT_TRUE(dialog->isModal());
    EXPECT_EQ(dialog->size(), QSize(GroupSequence::WIDTH, GroupSequence::HEIGHT));
    // Equal minimum and maximum sizes are how Qt fixes a window's size.
    EXPECT_EQ(dialog->minimumSize(), dialog->maximumSize()) << "not resizable";
    EXPECT_EQ(dialog->parentWidget(), &frame);
    EXPECT_EQ(shownRows(*dialog), QStringList({"A", "B", "C", "D"}));
    clickButton(dialog, "Save & Close");
    EXPECT_TRUE(waitForWindowGone("Sequence Groups"));
    EXPECT_EQ(resequenced, 1);
}

TEST_F(GroupSequenceTest, UpAndDownMoveTheSelectionAndTheEndsKeepTheirGroups)
{
    struct Case
    {
        const char *name;
        std::vector<int> selected;
        const char *button;
        QStringList rows;
    };
    // A selected group moves one place past its unselected neighbour, and one already at the end
    // stays. Down on B and C lifts D over both, giving A, D, B, C. Up on A and C leaves A and
    // swaps only C with B, giving A, C, B, D.
    const Case cases[] = {
        {"up", {2}, "up", {"A", "C*", "B", "D"}},
        {"up on the first", {0}, "up", {"A*", "B", "C", "D"}},
        {"down on the last", {3}, "down", {"A", "B", "C", "D*"}},
        {"down on two neighbours", {1, 2}, "down", {"A", "D", "B*", "C*"}},
        {"up on the first and another", {0, 2}, "up", {"A*", "C*", "B", "D"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The moves of the case before are still in the owner's list, so it is put back to A, B,
        // C, D before the next dialog reads it.
        std::sort(groups.begin(), groups.end(), [](const auto &a, const auto &b) { return a->getName() < b->getName(); });
        auto *dialog = new GroupSequence(*this);
        selectRows(*dialog, c.selected);
        click(findByToolTip(dialog, c.button));
        EXPECT_EQ(shownRows(*dialog), c.rows);
        // replaceInStrings changes the list it is called on, so a copy of the const rows is
        // stripped of its stars.
        EXPECT_EQ(order(), QStringList(c.rows).replaceInStrings("*", ""));
        dialog->close();
        ASSERT_TRUE(waitForWindowGone("Sequence Groups"));
    }
}

TEST_F(GroupSequenceTest, NothingSelectedAsksForAGroupAndMovesNothing)
{
    auto *dialog = new GroupSequence(*this);
    // Messages add up over both buttons, so the wait is for one after "up" and two after "down".
    std::size_t asked = 0;
    for (const char *button : {"up", "down"}) {
        click(findByToolTip(dialog, button));
        ++asked;
        ASSERT_TRUE(waitUntil([&] { return ScriptedUser::current().shownTitled("Select group(s)").size() == asked; }));
    }
    const auto shown = ScriptedUser::current().shownTitled("Select group(s)");
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].message.text, "Please select a group(s) to move.");
    EXPECT_EQ(shown[0].message.messageKind, UserDialogs::WARNING_MESSAGE);
    EXPECT_EQ(order(), QStringList({"A", "B", "C", "D"}));
    dialog->close();
}

TEST_F(GroupSequenceTest, MovesMadeBeforeEscapeOrTheCloseBoxStayWithoutTellingTheOwner)
{
    const struct
    {
        const char *name;
        std::function<void(GroupSequence &)> leave;
    } cases[] = {
        // Qt's close, not the dialog's "Save & Close".
        {"the close box", [](GroupSequence &dialog) { static_cast<QWidget &>(dialog).close(); }},
        {"Escape", [](GroupSequence &dialog) { pressKey(dialog.findChild<QListWidget *>(), Qt::Key_Escape); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The order carries over from one pass to the next, so the expectation is built from it.
        // The first pass turns A, B, C, D into A, B, D, C; the second moves the last row, now C,
        // up again and gives A, B, C, D.
        const QStringList before = order();
        QPointer<GroupSequence> dialog = new GroupSequence(*this);
        selectRows(*dialog, {3});
        click(findByToolTip(dialog, "up"));
        c.leave(*dialog);
        ASSERT_TRUE(waitForWindowGone("Sequence Groups"));
        EXPECT_EQ(order(), (QStringList{before[0], before[1], before[3], before[2]}));
        EXPECT_EQ(resequenced, 0);
    }
}

} // namespace
} // namespace orvella::test
