/*
 * Covers the grid by itself, with records that need no project: how cell size and width give rows
 * and columns, how mouse and keyboard modifiers change the selection, and how that selection
 * survives resizing, new lists and new groups. Each test builds its grid with showTable(), acts on
 * it through clicks or calls, and lets the event loop settle before it looks at a changed layout.
 * Selections are compared as list indexes in selection order, and a cell's index is its row times
 * the column count plus its column.
 */
#include "lighttable/LightTable.h"

#include "LightTableGridFixture.h"
#include "base/settings/ImagePreferences.h"
#include "base/settings/PreferencesFile.h"

#include <QHeaderView>
#include <QTest>

#include <gtest/gtest.h>

namespace orvella {
namespace {

using test::LightTableGridFixture;

class LightTableGridTest : public LightTableGridFixture
{
};

TEST_F(LightTableGridTest, CellsFillTheViewportWidthRowByRow)
{
    // Columns are the width divided by the cell size, rounded down; rows are the images divided by
    // the columns, rounded up. For 7 images at 500: 500 / 156 = 3 columns and 3 rows. At 468 three
    // cells fit exactly; at 150 not even one does, which gives no columns and no rows. The setting
    // 69 gives cells of 100, so 5 columns and 2 rows, and an unreadable setting acts like an
    // absent one.
    const struct
    {
        const char *thumbSize; // null: no setting
        int images;
        int width;
        int cellSize;
        int columns;
        int rows;
    } cases[] = {
        {nullptr, 7, 500, 156, 3, 3},
        {nullptr, 7, 150, 156, 0, 0},
        {nullptr, 6, 468, 156, 3, 2},
        {"69", 7, 500, 100, 5, 2},
        {"not a number", 7, 500, 156, 3, 3},
        {nullptr, 0, 500, 156, 3, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.thumbSize ? c.thumbSize : "absent") + " " + std::to_string(c.width));
        writeFile(
            QStringLiteral("Orvella/System Preferences/Preferences.xml"),
            QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?><System-Preference>")
                + (c.thumbSize ? QByteArray("<thumb-size>") + c.thumbSize + "</thumb-size>" : QByteArray())
                + "</System-Preference>");
        // The file is written and read again before the grid is built, so that the new grid takes
        // its cell size from this case's setting.
        PreferencesFile::reloadPrefs();
        LightTable &table = showTable(records(c.images), QSize(c.width, 700));
        EXPECT_EQ(table.look().getCellSize(), c.cellSize);
        EXPECT_EQ(table.getColumnCount(), c.columns);
        EXPECT_EQ(table.model()->columnCount(), c.columns);
        EXPECT_EQ(table.model()->rowCount(), c.rows);
        // Without rows there is no height to check, so the value is compared with itself.
        EXPECT_EQ(table.rowHeight(0), c.rows > 0 ? c.cellSize : table.rowHeight(0));
        if (c.columns > 0) {
            EXPECT_EQ(table.columnWidth(0), c.cellSize);
        }
    }
}

TEST_F(LightTableGridTest, TrailingCellsAreEmptyAndCannotBeSelected)
{
    LightTable &table = showTable(records(7), QSize(500, 700));
    ASSERT_EQ(table.getColumnCount(), 3);
    // The points are column and row. Seven images leave only position 6 in row 2, so its columns 1
    // and 2, positions 7 and 8, are empty.
    for (const QPoint cell : {QPoint(1, 2), QPoint(2, 2)}) {
        SCOPED_TRACE(cell.x());
        EXPECT_EQ(table.imageAt(cell.y(), cell.x()), nullptr);
        EXPECT_EQ(table.model()->flags(table.model()->index(cell.y(), cell.x())), Qt::NoItemFlags);
    }
    EXPECT_EQ(table.imageAt(2, 0), table.getImages()[6]);

    table.selectAllFromPanel();
    EXPECT_TRUE(table.isCellSelected(2, 0));
    EXPECT_FALSE(table.isCellSelected(2, 1));
    EXPECT_FALSE(table.isCellSelected(2, 2));
    // Row 3 does not exist; asking about it must answer false.
    EXPECT_FALSE(table.isCellSelected(3, 0));

    // A click on an empty cell selects nothing there and leaves no image selected.
    QTest::mouseClick(
        table.viewport(), Qt::LeftButton, {}, table.visualRect(table.model()->index(2, 2)).center());
    EXPECT_TRUE(selectedIndexes().empty());
    EXPECT_EQ(table.getSelectedImage(), nullptr);
}

// One step of the person's mouse on a cell of a 9-image grid of 3 columns.
struct MouseStep
{
    // Click is a press and a release together; the separate kinds let a case look at the selection
    // between the two.
    enum Kind { Click, Press, Release } kind;
    int cell;
    Qt::KeyboardModifiers modifiers = {};
};

TEST_F(LightTableGridTest, TheMouseSelectsAsThePhotographerExpects)
{
    using S = MouseStep;
    // Control keeps the order of the clicks, so 5, 1, 3 stays as it is. Shift works from the ends
    // of the selection: with {3, 5}, a shift click on 1 gives 1 to 5, one on 7 would extend from 3
    // upwards, and one inside the range changes nothing.
    const struct
    {
        const char *what;
        std::vector<MouseStep> steps;
        bool dragging;
        std::vector<int> selected;
    } cases[] = {
        {"a click selects one", {{S::Click, 4}}, false, {4}},
        {"a second click moves it", {{S::Click, 4}, {S::Click, 2}}, false, {2}},
        {"control adds in order",
         {{S::Click, 5}, {S::Click, 1, Qt::ControlModifier}, {S::Click, 3, Qt::ControlModifier}},
         false,
         {5, 1, 3}},
        {"control takes a selected one out",
         {{S::Click, 5}, {S::Click, 1, Qt::ControlModifier}, {S::Click, 5, Qt::ControlModifier}},
         false,
         {1}},
        {"shift after the last selects from the first",
         {{S::Click, 2}, {S::Click, 4, Qt::ControlModifier}, {S::Click, 7, Qt::ShiftModifier}},
         false,
         {2, 3, 4, 5, 6, 7}},
        {"shift before the first selects to the last",
         {{S::Click, 3}, {S::Click, 5, Qt::ControlModifier}, {S::Click, 1, Qt::ShiftModifier}},
         false,
         {1, 2, 3, 4, 5}},
        {"shift inside changes nothing",
         {{S::Click, 2}, {S::Click, 6, Qt::ControlModifier}, {S::Click, 4, Qt::ShiftModifier}},
         false,
         {2, 6}},
        {"shift with nothing selected selects one", {{S::Click, 4, Qt::ShiftModifier}}, false, {4}},
        {"a press on one of several keeps them all",
         {{S::Click, 1},
          {S::Click, 3, Qt::ControlModifier},
          {S::Click, 5, Qt::ControlModifier},
          {S::Press, 3}},
         false,
         {1, 3, 5}},
        {"its release without a drag keeps that one",
         {{S::Click, 1}, {S::Click, 3, Qt::ControlModifier}, {S::Press, 3}, {S::Release, 3}},
         false,
         {3}},
        {"its release after a drag keeps them all",
         {{S::Click, 1}, {S::Click, 3, Qt::ControlModifier}, {S::Press, 3}, {S::Release, 3}},
         true,
         {1, 3}},
        {"a press on an empty cell changes nothing", {{S::Click, 4}, {S::Press, 8}}, false, {4}},
        {"its release empties the selection", {{S::Click, 4}, {S::Press, 8}, {S::Release, 8}}, false, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Eight images fill cells 0 to 7, which leaves cell 8 as the empty one. A new grid for
        // each case means no selection is carried over.
        LightTable &table = showTable(records(8), QSize(500, 700));
        ASSERT_EQ(table.getColumnCount(), 3);
        for (const MouseStep &step : c.steps) {
            // Stands in for a drag begun after the press. The grid reads the flag on release to
            // decide whether a press on one of several images ends by keeping only that one.
            if (step.kind == MouseStep::Release)
                table.setDragging(c.dragging);
            const QPoint at = cellCentre(step.cell);
            if (step.kind == MouseStep::Press)
                QTest::mousePress(table.viewport(), Qt::LeftButton, step.modifiers, at);
            else if (step.kind == MouseStep::Release)
                QTest::mouseRelease(table.viewport(), Qt::LeftButton, step.modifiers, at);
            else
                QTest::mouseClick(table.viewport(), Qt::LeftButton, step.modifiers, at);
        }
        EXPECT_EQ(selectedIndexes(), c.selected);
        // Checks the cells against the same list, so that the selected images and the cells shown
        // as selected cannot drift apart.
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ(table.isCellSelected(i / 3, i % 3),
                      std::find(c.selected.begin(), c.selected.end(), i) != c.selected.end())
                << "cell " << i;
    }
}

TEST_F(LightTableGridTest, AResizeKeepsTheSelectedIndex)
{
    LightTable &table = showTable(records(7), QSize(500, 700));
    QTest::mouseClick(table.viewport(), Qt::LeftButton, {}, cellCentre(4));
    const LightTable::ImagePtr chosen = table.getImages()[4];
    ASSERT_EQ(table.getSelectedImage(), chosen);

    // 320 / 156 gives 2 columns, so 7 images need 4 rows. Index 4 moves from row 1, column 1 to
    // row 4 / 2 = 2, column 4 % 2 = 0.
    table.resize(320, 700);
    settle();
    ASSERT_EQ(table.getColumnCount(), 2);
    EXPECT_EQ(table.model()->rowCount(), 4);
    EXPECT_EQ(table.currentIndex(), table.model()->index(2, 0));
    EXPECT_EQ(table.getSelectedImage(), chosen);
    EXPECT_TRUE(table.isCellSelected(2, 0));
    EXPECT_EQ(selectedIndexes(), std::vector<int>{4});
}

TEST_F(LightTableGridTest, ANewGroupEmptiesTheSelectionAndANewListDoesNot)
{
    LightTable &table = showTable(records(5), QSize(500, 700));
    ImageGroup *first = reinterpret_cast<ImageGroup *>(&m_host);
    table.setGroup(first);
    QTest::mouseClick(table.viewport(), Qt::LeftButton, {}, cellCentre(1));
    // The same group again is no change, so the selection stays.
    table.setGroup(first);
    EXPECT_EQ(selectedIndexes(), std::vector<int>{1});
    const LightTable::ImagePtr kept = table.getImages()[1];
    // The first three images only; the selected one, index 1, is among them.
    table.setImages(LightTable::ImageList(table.getImages().begin(), table.getImages().begin() + 3));
    settle();
    EXPECT_EQ(table.getSelectedImages(), LightTable::ImageList{kept});
    table.setGroup(nullptr);
    EXPECT_TRUE(table.getSelectedImages().empty());
}

TEST_F(LightTableGridTest, GoingToAnImageSelectsItAndShowsItsRow)
{
    LightTable &table = showTable(records(60), QSize(500, 400));
    const LightTable::ImagePtr last = table.getImages().back();
    table.goToImage(last);
    settle();
    EXPECT_EQ(table.getSelectedImages(), LightTable::ImageList{last});
    // Sixty images in 3 columns make 20 rows, 3120 pixels in a view 400 high, so the last image,
    // index 59, at row 19, column 2, is visible only if the grid has scrolled.
    const QRect cell = table.visualRect(table.model()->index(19, 2));
    EXPECT_TRUE(table.viewport()->rect().contains(cell)) << cell.y();

    // A new record with the same name as the first image but a different object. It is not in the
    // list, so the selection stays where it was.
    table.goToImage(records(1).front());
    EXPECT_EQ(table.getSelectedImages(), LightTable::ImageList{last});
}

TEST_F(LightTableGridTest, RowsFollowTheNewCellSizeAfterTheSettingsChange)
{
    // The height matters: after the change 4 rows of 250 need 1000 pixels, which fit into 1100. A
    // vertical scroll bar would take width from the 500 that two columns of 250 need in full.
    LightTable &table = showTable(records(7), QSize(500, 1100));
    ImagePreferences::setThumbSize(219);
    // Makes the existing grid take up the new setting; its new layout is there only after
    // settle().
    table.resetLightTableSettings();
    settle();
    EXPECT_EQ(table.look().getCellSize(), 250);
    EXPECT_EQ(table.getColumnCount(), 2);
    EXPECT_EQ(table.rowHeight(0), 250);
    EXPECT_EQ(table.columnWidth(0), 250);
}

} // namespace
} // namespace orvella
