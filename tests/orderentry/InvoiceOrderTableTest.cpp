// The Invoicing tab's bill computed from a project's current order: which sizes become columns,
// the quantities, subtotals and the total row.

#include "orderentry/InvoiceOrderTable.h"

#include "base/AppState.h"
#include "lab/PriceList.h"
#include "orderentry/InvoiceSnapshot.h"

#include "support/OrderTestProject.h"
#include "support/TempHomeTest.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QTableView>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <vector>

namespace orvella {
namespace {

// One print line of a case: image name, size id, quantity (0 removes the line again).
struct Print
{
    // Has to be a.jpg or b.jpg, the two images the test adds; the lookup uses at(), which throws
    // for another name.
    const char *image;
    const char *size;
    int qty;
};

// Input and expected bill of one run. Each list in rows is as long as columns, since cells are
// compared position by position, and the total row is listed among them.
struct TableCase
{
    // Becomes part of the generated test name, where GoogleTest takes letters, digits and
    // underscores, and has to be unique in the list.
    const char *name;
    int extraSizes; // sizes E01.. after the lab's four (Wallets (4), 4x6, 5x7, 8x10)
    std::vector<Print> prints;
    QStringList columns;
    std::vector<QStringList> rows;
};

// GoogleTest prints the parameter through this when a case fails; without it the struct would show
// up as raw bytes.
std::ostream &operator<<(std::ostream &out, const TableCase &c)
{
    return out << c.name;
}

// The extra sizes.
QString extraPrints(int count)
{
    QString prints;
    // Counts from 1 so the ids match those of sizeColumns: index 4 gives E04, sized 14 by 24. A
    // count of 0 leaves the text empty and the lab with its own four sizes.
    for (int index = 1; index <= count; ++index) {
        const QString id = QStringLiteral("E%1").arg(index, 2, 10, QLatin1Char('0'));
        prints += QStringLiteral("<print><width>%1</width><height>%2</height><price>1.0</price>"
                                 "<description>%3</description><id>%3</id><order-multiple>1</order-multiple>"
                                 "<is-standard-print-size>true</is-standard-print-size>"
                                 "<product-group>Standard Products</product-group></print>")
                      .arg(10 + index)
                      .arg(20 + index)
                      .arg(id);
    }
    return prints;
}

// Both ends are included: 5 and 16 give the twelve names E05 to E16.
QStringList sizeColumns(int first, int last)
{
    QStringList columns;
    for (int index = first; index <= last; ++index)
        columns << QStringLiteral("E%1").arg(index, 2, 10, QLatin1Char('0'));
    return columns;
}

// The list comes by value, so the two insertions leave the caller's list as it was.
QStringList withNameAndSubTotal(QStringList sizes)
{
    sizes.prepend(QStringLiteral("Name"));
    sizes.append(QStringLiteral("SubTotal"));
    return sizes;
}

// An invalid QVariant turns into an empty text, which equals these null strings when the rows are
// compared.
QStringList blanks(int count)
{
    return QStringList(count, QString());
}

// Wallets come last here although the lab lists them first. Defined ahead of kCases, which copies
// it while the globals are initialised in their order of definition.
const QStringList kFourSizes = withNameAndSubTotal({"4x6", "5x7", "8x10", "Wallets (4)"});

const std::vector<TableCase> kCases = {
    {"TwoOfOnePriceAndOneOfAnother",
     0,
     {{"a.jpg", "4x6", 2}, {"a.jpg", "8x10", 1}},
     kFourSizes,
     {{"a.jpg", "2", "", "1", "", "$7.00"}, {"Total", "2", "-", "1", "-", "$7.00"}}},
    {"TotalsAddUpOverImages",
     0,
     {{"b.jpg", "5x7", 3}, {"a.jpg", "4x6", 1}, {"b.jpg", "4x6", 1}},
     kFourSizes,
     {{"a.jpg", "1", "", "", "", "$1.50"},
      {"b.jpg", "1", "3", "", "", "$7.50"},
      {"Total", "2", "3", "-", "-", "$9.00"}}},
    {"ImageWhoseLinesWentHasNoRowAndTheLastRowStaysEmpty",
     0,
     {{"a.jpg", "W", 1}, {"b.jpg", "4x6", 1}, {"b.jpg", "4x6", 0}},
     kFourSizes,
     {{"a.jpg", "", "", "", "1", "$1.00"}, {"Total", "-", "-", "-", "1", "$1.00"}, blanks(6)}},
    {"TwentySizesShowTheLastTwelveWhenNothingElseIsOrdered",
     16,
     {{"a.jpg", "E16", 2}},
     withNameAndSubTotal(sizeColumns(5, 16)),
     {QStringList{"a.jpg"} + blanks(11) + QStringList{"2", "$2.00"},
      QStringList{"Total"} + QStringList(11, "-") + QStringList{"2", "$2.00"}}},
    {"TwentySizesShowAnEarlierSizeOnceOrdered",
     16,
     {{"a.jpg", "5x7", 1}, {"a.jpg", "E04", 1}},
     withNameAndSubTotal(QStringList{"5x7"} + sizeColumns(4, 16)),
     {QStringList{"a.jpg", "1", "1"} + blanks(12) + QStringList{"$3.00"},
      QStringList{"Total", "1", "1"} + QStringList(12, "-") + QStringList{"$3.00"}}},
};

class InvoiceOrderTableTest : public test::TempHomeTest, public ::testing::WithParamInterface<TableCase>
{
protected:
    // The project lives in the test body and is gone by now, so AppState, which was given its bare
    // pointer, is reset before the home folder is torn down.
    void TearDown() override
    {
        AppState::resetForTests();
        TempHomeTest::TearDown();
    }
};

TEST_P(InvoiceOrderTableTest, BuildsTheBill)
{
    const TableCase &c = GetParam();
    test::TestLabOptions options;
    options.extraPrints = extraPrints(c.extraSizes);
    test::OrderTestProject kit(pathInHome(QStringLiteral("Orvella/Projects/Bill")), options);
    AppState::setProject(kit.project.get());
    // The project's first price list prices every size at 0; the photographer's prices.
    ASSERT_FALSE(kit.project->getAvailablePrintSizes(true).empty());
    const std::shared_ptr<PriceList> list = PriceList::getPriceList(kit.lab);
    ASSERT_NE(list, nullptr);
    const std::map<QString, double> prices{{"W", 1.0}, {"4x6", 1.5}, {"5x7", 2.0}, {"8x10", 4.0}};
    // Ids missing from the map cost 1.00, so two of E16 come to $2.00. The prices have to be in
    // place before the bill is computed below.
    for (const std::shared_ptr<ImageSize> &size : list->getSizes())
        size->setPrice(prices.count(size->getID()) ? prices.at(size->getID()) : 1.0);
    std::map<QString, std::shared_ptr<ImageData>> images;
    // b.jpg is added first, so a bill that followed the order of adding would not start with a.jpg
    // as the cases expect.
    for (const char *name : {"b.jpg", "a.jpg"})
        images[QString::fromLatin1(name)] = kit.addImage(QString::fromLatin1(name));
    // Lines run in the case's order: the third case orders b.jpg and then sets the same line to 0.
    for (const Print &print : c.prints)
        kit.orderPrint(
            images.at(QString::fromLatin1(print.image)), QString::fromLatin1(print.size), print.qty);

    const InvoiceOrderTable::Cells cells
        = InvoiceOrderTable::buildCells(InvoiceSnapshot::take(*kit.project), nullptr);

    EXPECT_EQ(cells.columns, c.columns);
    std::vector<QStringList> rows;
    // Cells are compared as text, so a numeric 2 equals the "2" of the case.
    for (const std::vector<QVariant> &row : cells.rows) {
        QStringList texts;
        for (const QVariant &cell : row)
            texts << cell.toString();
        rows.push_back(texts);
    }
    EXPECT_EQ(rows, c.rows);
}

INSTANTIATE_TEST_SUITE_P(Cases, InvoiceOrderTableTest, ::testing::ValuesIn(kCases), [](const auto &param) {
    return std::string(param.param.name);
});

// A bill of twelve sizes in a window of a 1024-pixel screen opens with its one ordered size, the
// last, in sight beside the names.
TEST(InvoiceOrderTableShownTest, OpensWithItsOrderedColumnInSight)
{
    InvoiceOrderTable::Cells cells;
    cells.columns = withNameAndSubTotal(sizeColumns(5, 16));
    cells.rows.push_back({QStringLiteral("Wedding_0001.jpg")});
    cells.rows.push_back({QStringLiteral("Total")});
    // With the name before and the subtotal after, each row gets fourteen cells to match the
    // columns. Only size 11, which is E16, is ordered.
    for (int size = 0; size < 12; ++size) {
        const bool ordered = size == 11;
        cells.rows[0].push_back(ordered ? QVariant(2) : QVariant());
        cells.rows[1].push_back(ordered ? QVariant(2) : QVariant(QStringLiteral("-")));
    }
    cells.rows[0].push_back(QStringLiteral("$2.00"));
    cells.rows[1].push_back(QStringLiteral("$2.00"));
    InvoiceOrderTable bill(std::move(cells));
    bill.resize(1000, 300);
    bill.show();
    // Column positions and scrolling are read below, and they are meaningful only once the window
    // is on screen.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&bill));
    QTableView *table = bill.getTable();
    // Column 0 holds the names, so size 11 sits in column 12. visualRect answers in viewport
    // coordinates, hence the comparison with the viewport's own rectangle.
    const QRect ordered = table->visualRect(table->model()->index(0, 12));
    EXPECT_TRUE(table->viewport()->rect().contains(ordered))
        << ordered.x() << " past " << table->viewport()->width();
    EXPECT_TRUE(table->viewport()->rect().contains(table->visualRect(table->model()->index(0, 0))))
        << "the names stay in sight";
}

} // namespace
} // namespace orvella
