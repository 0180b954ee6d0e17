/*
 * Exercises a line of text laid over an item view that has no rows. A list checks the whole cycle
 * of empty, filled and empty again, and a tree checks that the note follows a model set after the
 * attach. Both tests wait until the widget is visible before they ask for the note, and a null
 * result stands for no note showing.
 */
#include "widgets/EmptyNote.h"

#include "support/EventWait.h"
#include "support/TempHomeTest.h"

#include <QLabel>
#include <QListWidget>
#include <QStandardItemModel>
#include <QTreeView>

#include <gtest/gtest.h>

namespace orvella {
namespace {

using EmptyNoteTest = test::TempHomeTest;

TEST_F(EmptyNoteTest, AnEmptyListSaysSoUntilItHoldsARowAndAgainOnceItIsEmptied)
{
    QListWidget list;
    list.resize(200, 150);
    EmptyNote::attach(&list, QStringLiteral("No templates yet."));
    list.show();
    ASSERT_TRUE(test::waitUntil([&list] { return list.isVisible(); }));
    QLabel *note = EmptyNote::shownOn(&list);
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->text(), "No templates yet.");
    EXPECT_TRUE(list.viewport()->rect().contains(note->geometry())) << "the line fits the list";

    list.addItem(QStringLiteral("Classic Portrait 8x10"));
    EXPECT_EQ(EmptyNote::shownOn(&list), nullptr);
    list.clear();
    EXPECT_NE(EmptyNote::shownOn(&list), nullptr);

    // A second call gives the same line a new text.
    EmptyNote::attach(&list, QStringLiteral("This group holds no templates yet."));
    // The same pointer as before shows that a second attach reuses the label instead of laying
    // another over it.
    EXPECT_EQ(EmptyNote::shownOn(&list), note);
    EXPECT_EQ(note->text(), "This group holds no templates yet.");
}

TEST_F(EmptyNoteTest, AViewFollowsTheModelItIsGivenLater)
{
    QTreeView tree;
    tree.resize(200, 150);
    EmptyNote::attach(&tree, QStringLiteral("No orders yet."));
    tree.show();
    ASSERT_TRUE(test::waitUntil([&tree] { return tree.isVisible(); }));
    EXPECT_NE(EmptyNote::shownOn(&tree), nullptr);

    QStandardItemModel orders;
    orders.appendRow(new QStandardItem(QStringLiteral("1001")));
    tree.setModel(&orders);
    // The tree had no model when the note was attached, so setting one must make the note watch
    // its rows.
    EXPECT_TRUE(test::waitUntil([&tree] { return !EmptyNote::shownOn(&tree); }));
    orders.removeRow(0);
    EXPECT_NE(EmptyNote::shownOn(&tree), nullptr);
}

} // namespace
} // namespace orvella
