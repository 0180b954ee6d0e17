/*
 * Drives a TableSorter that sits between a QStandardItemModel and a QTableView, by header clicks,
 * direct calls and edits of the model. The fixture builds model, view and sorter afresh for each
 * test; rows go into the model, and the resulting order is read back as a list of model row
 * numbers, one for each view row. Signal spies tell a full reset from a forwarded change. The two
 * arrow tests at the end need no view and check the sort icon's size and rank.
 */
#include "widgets/TableSorter.h"

#include "support/TempHomeTest.h"

#include <QHeaderView>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>

#include <memory>
#include <vector>

namespace orvella {

// GoogleTest finds this printer by the namespace of its argument, so it has to stand in orvella
// itself and not in the unnamed namespace below.
void PrintTo(const TableSorter::Directive &directive, std::ostream *out)
{
    *out << "(" << directive.column << ", " << directive.direction << ")";
}

namespace {

using Directive = TableSorter::Directive;

// Three columns: a name, a number declared as int, and a number the model declares nothing for.
class TableSorterTest : public test::TempHomeTest
{
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        m_model = std::make_unique<QStandardItemModel>(0, 3);
        // Only column 1 gets a declared class; columns 0 and 2 stay without one, which
        // DeclaredClassChoosesTheComparator relies on.
        m_model->setHeaderData(
            1, Qt::Horizontal, static_cast<int>(QMetaType::Int), TableSorter::ColumnClassRole);
        m_view = std::make_unique<QTableView>();
        m_view->resize(600, 300);
        m_sorter = std::make_unique<TableSorter>(m_model.get(), m_view->horizontalHeader());
        m_view->setModel(m_sorter.get());
        m_view->show();
        // The simulated clicks are aimed at section positions, so the header must be on screen and
        // laid out before a test body runs.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_view.get()));
    }

    // Takes the chain down from its user end: the view shows the sorter and the sorter reads the
    // model. Left to the destructor, the members would go in reverse order of declaration, the
    // sorter before the view that still uses it.
    void TearDown() override
    {
        m_view.reset();
        m_sorter.reset();
        m_model.reset();
        TempHomeTest::TearDown();
    }

    void addRow(const QVariant &name, const QVariant &number, const QVariant &undeclared = QVariant())
    {
        QList<QStandardItem *> items;
        for (const QVariant &value : {name, number, undeclared}) {
            auto *item = new QStandardItem;
            // An invalid value leaves the item without display data, so the model reports the cell
            // as absent and not as an empty string or 0.
            if (value.isValid())
                item->setData(value, Qt::DisplayRole);
            items.append(item);
        }
        m_model->appendRow(items);
    }

    // Entry i is the model row shown at view row i, so {1, 2, 0} means that model row 1 is on top.
    std::vector<int> viewOrder() const
    {
        std::vector<int> order;
        for (int row = 0; row < m_sorter->rowCount(); ++row)
            order.push_back(m_sorter->modelIndex(row));
        return order;
    }

    // The position is relative to the header's viewport, the same widget that receives the click,
    // so it stays right if the header is scrolled.
    int columnCentre(int column) const
    {
        QHeaderView *header = m_view->horizontalHeader();
        return header->sectionViewportPosition(column) + header->sectionSize(column) / 2;
    }

    void click(int column, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QWidget *viewport = m_view->horizontalHeader()->viewport();
        QTest::mouseClick(
            viewport, Qt::LeftButton, modifiers, QPoint(columnCentre(column), viewport->height() / 2));
    }

    std::unique_ptr<QStandardItemModel> m_model;
    std::unique_ptr<QTableView> m_view;
    std::unique_ptr<TableSorter> m_sorter;
};

TEST_F(TableSorterTest, HeaderClicksCycleAndCombineKeys)
{
    struct Click
    {
        int column;
        Qt::KeyboardModifiers modifiers;
    };
    struct Case
    {
        const char *name;
        std::vector<Click> clicks;
        // The sort keys expected after the last click, primary key first.
        std::vector<Directive> keys;
    };
    const Qt::KeyboardModifiers none = Qt::NoModifier;
    const Qt::KeyboardModifiers shift = Qt::ShiftModifier;
    const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
    const int up = TableSorter::ASCENDING;
    const int down = TableSorter::DESCENDING;
    // A plain click steps through unsorted, ascending, descending and back; shift walks the same
    // cycle the other way. Without control the other keys are dropped, with control they stay and
    // the clicked column goes to the end. With columns 0, 1 and 2 all ascending, a control click
    // on 0 turns it descending and puts it last: {1, up}, {2, up}, {0, down}.
    const std::vector<Case> cases = {
        {"plain click sorts ascending", {{0, none}}, {{0, up}}},
        {"second plain click descending", {{0, none}, {0, none}}, {{0, down}}},
        {"third plain click unsorted", {{0, none}, {0, none}, {0, none}}, {}},
        {"shift click descending", {{0, shift}}, {{0, down}}},
        {"second shift click ascending", {{0, shift}, {0, shift}}, {{0, up}}},
        {"third shift click unsorted", {{0, shift}, {0, shift}, {0, shift}}, {}},
        {"plain click replaces the key", {{0, none}, {1, none}}, {{1, up}}},
        {"control click adds a key", {{0, none}, {1, ctrl}}, {{0, up}, {1, up}}},
        {"plain click on the secondary continues its cycle alone",
         {{0, none}, {1, ctrl}, {1, none}},
         {{1, down}}},
        {"control click on the primary moves it last",
         {{0, none}, {1, ctrl}, {2, ctrl}, {0, ctrl}},
         {{1, up}, {2, up}, {0, down}}},
        {"control click to unsorted keeps the others in order",
         {{0, none}, {1, ctrl}, {2, ctrl}, {1, ctrl}, {1, ctrl}},
         {{0, up}, {2, up}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one sorter, so the keys left by the previous case have to go first.
        m_sorter->cancelSorting();
        for (const Click &step : c.clicks)
            click(step.column, step.modifiers);
        EXPECT_EQ(m_sorter->sortingColumns(), c.keys);
        EXPECT_EQ(m_sorter->isSorting(), !c.keys.empty());
    }
}

TEST_F(TableSorterTest, ClickOutsideEveryColumnChangesNothing)
{
    // A stretched last section would fill the header and leave no spot beyond the columns to click
    // on.
    m_view->horizontalHeader()->setStretchLastSection(false);
    m_view->horizontalHeader()->resizeSection(2, 50);
    m_sorter->setSortingStatus(1, TableSorter::ASCENDING);
    QWidget *viewport = m_view->horizontalHeader()->viewport();
    const int beyond = m_view->horizontalHeader()->length() + 5;
    ASSERT_LT(beyond, viewport->width());
    // Created after the sort above, so the reset caused by that sort is not counted.
    QSignalSpy resets(m_sorter.get(), &QAbstractItemModel::modelReset);
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, QPoint(beyond, viewport->height() / 2));
    EXPECT_EQ(m_sorter->sortingColumns(), (std::vector<Directive>{{1, TableSorter::ASCENDING}}));
    EXPECT_EQ(resets.count(), 0);
}

TEST_F(TableSorterTest, EqualRowsKeepModelOrderAndAbsentValuesSortFirstAscending)
{
    addRow("b", 2);
    addRow("a", QVariant());
    addRow("b", 1);
    addRow(QVariant(), 3);
    addRow("a", 4);
    // The names are b, a, b, absent, a. The absent one (row 3) comes first, then the a rows 1 and
    // 4, then the b rows 0 and 2, equal names in model order.
    m_sorter->setSortingStatus(0, TableSorter::ASCENDING);
    EXPECT_EQ(viewOrder(), (std::vector<int>{3, 1, 4, 0, 2}));
    // Not the ascending list reversed: the groups swap places, but rows 0 and 2 and rows 1 and 4
    // keep their model order inside them.
    m_sorter->setSortingStatus(0, TableSorter::DESCENDING);
    EXPECT_EQ(viewOrder(), (std::vector<int>{0, 2, 1, 4, 3}));
    // Added as second key behind the descending name. Among the b rows, 1 in row 2 goes before 2
    // in row 0; among the a rows, the absent number in row 1 goes before 4 in row 4.
    m_sorter->setSortingStatus(1, TableSorter::ASCENDING);
    EXPECT_EQ(viewOrder(), (std::vector<int>{2, 0, 1, 4, 3}));
    // With the name key gone the number decides alone: 4, 3, 2, 1 and then the absent value.
    m_sorter->setSortingStatus(0, TableSorter::NOT_SORTED);
    m_sorter->setSortingStatus(1, TableSorter::DESCENDING);
    EXPECT_EQ(viewOrder(), (std::vector<int>{4, 3, 0, 2, 1}));
}

TEST_F(TableSorterTest, DeclaredClassChoosesTheComparator)
{
    // Columns 1 and 2 hold the same numbers, so a different order can come only from the
    // declaration. As text, "10" and "100" stand before "9", giving rows 0, 2, 1; as int the order
    // is 9, 10, 100, giving 1, 0, 2.
    addRow("B", 10, 10);
    addRow("a", 9, 9);
    addRow("Ba", 100, 100);
    struct Case
    {
        int column;
        std::vector<int> order;
    };
    const std::vector<Case> cases = {
        {0, {0, 2, 1}}, // lexical: upper case before lower case, a prefix first
        {1, {1, 0, 2}}, // declared int: numeric order
        {2, {0, 2, 1}}, // nothing declared: by text, whatever the values are
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.column);
        m_sorter->cancelSorting();
        m_sorter->setSortingStatus(c.column, TableSorter::ASCENDING);
        EXPECT_EQ(viewOrder(), c.order);
    }
    // Replaces the comparator for the int class with a reversed one, so an ascending sort now
    // lists 100, 10, 9.
    m_sorter->setColumnComparator(QMetaType::Int,
                                  [](const QVariant &a, const QVariant &b) { return b.toInt() - a.toInt(); });
    m_sorter->cancelSorting();
    m_sorter->setSortingStatus(1, TableSorter::ASCENDING);
    EXPECT_EQ(viewOrder(), (std::vector<int>{2, 0, 1}));
}

TEST_F(TableSorterTest, EditInUnsortedColumnRepaintsOneCellAndKeepsOrder)
{
    addRow("c", 1);
    addRow("a", 2);
    addRow("b", 3);
    m_sorter->setSortingStatus(0, TableSorter::ASCENDING);
    ASSERT_EQ(viewOrder(), (std::vector<int>{1, 2, 0}));
    QSignalSpy changes(m_sorter.get(), &QAbstractItemModel::dataChanged);
    QSignalSpy resets(m_sorter.get(), &QAbstractItemModel::modelReset);

    // Model row 0 holds "c" and is shown at view row 2, so the forwarded change must name row 2.
    // Column 1 is no sort key, so the order stands and no reset is needed.
    m_model->setData(m_model->index(0, 1), 99);
    EXPECT_EQ(resets.count(), 0);
    ASSERT_EQ(changes.count(), 1);
    const QModelIndex changed = changes.at(0).at(0).value<QModelIndex>();
    EXPECT_EQ(changed.row(), 2);
    EXPECT_EQ(changed.column(), 1);
    EXPECT_EQ(changes.at(0).at(1).value<QModelIndex>(), changed);
    EXPECT_EQ(m_sorter->index(2, 1).data().toInt(), 99);
    EXPECT_EQ(viewOrder(), (std::vector<int>{1, 2, 0}));

    // An edit in the key column can move the row: "0" sorts before "a", which brings model row 0
    // from the bottom to the top.
    m_model->setData(m_model->index(0, 0), "0");
    EXPECT_EQ(resets.count(), 1);
    EXPECT_EQ(viewOrder(), (std::vector<int>{0, 1, 2}));
}

TEST_F(TableSorterTest, EditThroughTheSorterReachesTheShownModelRow)
{
    addRow("b", 1);
    addRow("a", 2);
    m_sorter->setSortingStatus(0, TableSorter::ASCENDING);
    // With "a" sorted first, row 0 of the sorter is row 1 of the model.
    EXPECT_TRUE(m_sorter->setData(m_sorter->index(0, 1), 7));
    EXPECT_EQ(m_model->index(1, 1).data().toInt(), 7);
}

TEST_F(TableSorterTest, SortingChangeSendsOneResetAndRepaintsTheHeader)
{
    addRow("b", 1);
    QSignalSpy resets(m_sorter.get(), &QAbstractItemModel::modelReset);
    QSignalSpy headers(m_sorter.get(), &QAbstractItemModel::headerDataChanged);
    m_sorter->setSortingStatus(0, TableSorter::ASCENDING);
    EXPECT_EQ(resets.count(), 1);
    EXPECT_EQ(headers.count(), 1);
    EXPECT_FALSE(m_sorter->headerData(0, Qt::Horizontal, Qt::DecorationRole).value<QIcon>().isNull());
    EXPECT_FALSE(m_sorter->headerData(1, Qt::Horizontal, Qt::DecorationRole).isValid());
}

TEST_F(TableSorterTest, ColumnChangeClearsEveryKey)
{
    addRow("b", 1);
    m_sorter->setSortingStatus(0, TableSorter::ASCENDING);
    m_sorter->setSortingStatus(1, TableSorter::DESCENDING);
    // Keys are held by column number, and a column inserted at 0 shifts the ones after it.
    m_model->insertColumn(0);
    EXPECT_FALSE(m_sorter->isSorting());
    EXPECT_EQ(m_sorter->columnCount(), 4);
}

TEST_F(TableSorterTest, RowChangesWithoutKeysAreForwarded)
{
    addRow("b", 1);
    QSignalSpy inserted(m_sorter.get(), &QAbstractItemModel::rowsInserted);
    QSignalSpy resets(m_sorter.get(), &QAbstractItemModel::modelReset);
    addRow("a", 2);
    EXPECT_EQ(inserted.count(), 1);
    EXPECT_EQ(resets.count(), 0);
    m_sorter->setSortingStatus(0, TableSorter::ASCENDING);
    addRow("0", 3);
    EXPECT_EQ(inserted.count(), 1);
    // One reset came from setting the sort key, the other from the row added while a key was set.
    EXPECT_EQ(resets.count(), 2);
    EXPECT_EQ(viewOrder(), (std::vector<int>{2, 1, 0}));
}

TEST_F(TableSorterTest, EmptyModelSortsToEmptyMapping)
{
    m_sorter->setSortingStatus(0, TableSorter::ASCENDING);
    EXPECT_TRUE(m_sorter->isSorting());
    EXPECT_EQ(m_sorter->rowCount(), 0);
    // With no rows there is nothing to map, and -1 stands for no view row.
    EXPECT_EQ(m_sorter->viewIndex(0), -1);
}

TEST_F(TableSorterTest, ModelReplacementKeepsKeys)
{
    m_sorter->setSortingStatus(1, TableSorter::DESCENDING);
    QStandardItemModel other(2, 2);
    m_sorter->setTableModel(&other);
    EXPECT_EQ(m_sorter->getSortingStatus(1), TableSorter::DESCENDING);
    EXPECT_EQ(m_sorter->rowCount(), 2);
    // The replacement model is a local and dies at the end of this body, before TearDown, so the
    // sorter goes back to the fixture's model first.
    m_sorter->setTableModel(m_model.get());
}

TEST_F(TableSorterTest, SecondHeaderTakesOverTheClicks)
{
    QTableView second;
    second.resize(600, 300);
    second.setModel(m_sorter.get());
    second.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&second));
    m_sorter->setTableHeader(second.horizontalHeader());
    EXPECT_EQ(m_sorter->getTableHeader(), second.horizontalHeader());
    // The first header has been released, so a click on it must leave the sorter without keys.
    click(0);
    EXPECT_FALSE(m_sorter->isSorting());
    QWidget *viewport = second.horizontalHeader()->viewport();
    QTest::mouseClick(
        viewport, Qt::LeftButton, Qt::NoModifier, QPoint(columnCentre(0), viewport->height() / 2));
    EXPECT_EQ(m_sorter->getSortingStatus(0), TableSorter::ASCENDING);
    // Hands the sorter back before the local view and its header are destroyed.
    m_sorter->setTableHeader(m_view->horizontalHeader());
}

TEST(TableSorterArrowTest, ArrowsShrinkWithRank)
{
    // The values fit half of 12, times 0.8 for each rank, with the fraction cut: 6, 4.8, 3.84,
    // 3.07 and 2.46.
    const std::vector<int> expected = {6, 4, 3, 3, 2};
    for (int priority = 0; priority < static_cast<int>(expected.size()); ++priority) {
        SCOPED_TRACE(priority);
        const TableSorter::Arrow arrow(false, 12, priority);
        EXPECT_EQ(arrow.halfSize(), expected[priority]);
        EXPECT_EQ(arrow.getIconWidth(), 12);
        EXPECT_EQ(arrow.getIconHeight(), 12);
    }
}

TEST(TableSorterArrowTest, SizeOfTheIconFollowsTheKeyRank)
{
    QStandardItemModel model(1, 3);
    TableSorter sorter(&model);
    // Rank follows the order in which keys are set, not the column order, so column 2 is primary
    // here.
    sorter.setSortingStatus(2, TableSorter::DESCENDING);
    sorter.setSortingStatus(0, TableSorter::ASCENDING);
    const auto primary = sorter.getHeaderRendererIcon(2, 12);
    const auto secondary = sorter.getHeaderRendererIcon(0, 12);
    // Checked as a fatal condition because both results are dereferenced below; a column without a
    // key, such as 1, yields an empty result.
    ASSERT_TRUE(primary && secondary);
    EXPECT_TRUE(primary->isDescending());
    EXPECT_EQ(primary->getPriority(), 0);
    EXPECT_FALSE(secondary->isDescending());
    EXPECT_EQ(secondary->getPriority(), 1);
    EXPECT_FALSE(sorter.getHeaderRendererIcon(1, 12));
}

} // namespace
} // namespace orvella
