/*
 * Checks a grid layout from its inputs to final pixel rectangles: column and row sizes, cell texts
 * and widget size hints go in, and the resulting geometry comes out. One size list mixes pixels
 * such as 10, shares such as 0.25, and constants for filling, preferred and minimum sizes. Adding
 * a widget parses its cell text and, for some labels, sets contents margins; rectangles are worked
 * out later, when the layout is activated or given a geometry. The tests therefore add widgets
 * first, lay out second and measure last.
 */
#include "framework/TableLayout.h"

#include <QLabel>
#include <QLineEdit>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace orvella {
namespace {

constexpr double F = TableLayout::FILL;
constexpr double P = TableLayout::PREFERRED;
constexpr double M = TableLayout::MINIMUM;

// A widget whose preferred and minimum sizes are what the case says.
class HintedBox : public QWidget
{
public:
    HintedBox(QSize hint, QSize minimum)
        : m_hint(hint)
        , m_minimum(minimum)
    {}

    QSize sizeHint() const override { return m_hint; }
    QSize minimumSizeHint() const override { return m_minimum; }

private:
    QSize m_hint;
    QSize m_minimum;
};

// One widget of a case: the cell text it is added with, the sizes it reports, and the rectangle it
// must get in the form's coordinates.
struct Placed
{
    QString cell;
    QSize hint;
    QSize minimum;
    QRect expected;
};

struct LayoutCase
{
    const char *name;
    QList<double> columns;
    QList<double> rows;
    QSize form;
    std::vector<Placed> widgets;
    std::function<void(TableLayout &)> change; // applied once every widget is in
    // Left empty, as minimumSize may be, when the case does not check it.
    std::optional<QSize> sizeHint;
    std::optional<QSize> minimumSize;
};

const QSize kSmall(10, 10);

// Sizes come from the widgets in each track. In the first case the fill gets 100 - 10 - 20 = 70
// pixels, the size hint is 10 + 30 + 20 = 60 wide, and the minimum is 10 + 5 + 20 = 35. A widget
// with an alignment letter keeps its hinted size but is cut to its cell, so one 150 wide in a
// column of 100 becomes 100.
TEST(TableLayout, PlacesEachWidgetWhereItsCellSays)
{
    // For the shares, 220 less the fixed 20 leaves 200: a quarter is 50, a half is 100, and the
    // two fills split the last 50. The hint works backwards: two fills of 20 make up a quarter, so
    // the whole is 160, plus 20 gives 180. In the block case the spanning widget needs 100 and
    // columns 1 and 2 give 30 + 10, so column 3 grows from 40 to 60. Deleting column 1 leaves 10,
    // 30, 40, so the widget of column 3 moves to index 2 at x = 40.
    const std::vector<LayoutCase> cases = {
        {"fixed pixels around one fill",
         {10, F, 20},
         {5, F, 5},
         {100, 50},
         {{"1,1", {30, 10}, {5, 5}, {10, 5, 70, 40}},
          {"0,0", kSmall, kSmall, {0, 0, 10, 5}},
          {"2,2", kSmall, kSmall, {80, 45, 20, 5}}},
         {},
         QSize(60, 20),
         QSize(35, 15)},
        {"preferred and minimum sizes of the widgets",
         {P, M, F},
         {P, M},
         {200, 100},
         {{"0,0", {40, 15}, {10, 5}, {0, 0, 40, 15}},
          {"1,1", {60, 25}, {20, 8}, {40, 15, 20, 8}},
          {"2,0,2,1", {5, 5}, {5, 5}, {60, 0, 140, 23}}},
         {},
         QSize(65, 23),
         QSize(65, 23)},
        {"shares of the space the others leave, the rest to the fills",
         {20, 0.25, F, 0.5, F},
         {0.3, F},
         {220, 100},
         {{"1,0", kSmall, kSmall, {20, 0, 50, 30}},
          {"2,1", {20, 10}, kSmall, {70, 30, 25, 70}},
          {"3,0,4,1", kSmall, kSmall, {95, 0, 125, 100}}},
         {},
         QSize(180, 34),
         QSize(100, 34)},
        {"the last fill takes the pixels the equal parts leave",
         {F, F, F},
         {F},
         {100, 10},
         {{"0,0", kSmall, kSmall, {0, 0, 33, 10}},
          {"1,0", kSmall, kSmall, {33, 0, 33, 10}},
          {"2,0", kSmall, kSmall, {66, 0, 34, 10}}},
         {},
         std::nullopt,
         std::nullopt},
        {"horizontal letters",
         {100},
         {20, 20, 20, 20, 20},
         {100, 100},
         {{"0,0,l", {30, 10}, kSmall, {0, 0, 30, 20}},
          {"0,1,c", {30, 10}, kSmall, {35, 20, 30, 20}},
          {"0,2,r", {30, 10}, kSmall, {70, 40, 30, 20}},
          {"0,3,f", {30, 10}, kSmall, {0, 60, 100, 20}},
          {"0,4,c", {150, 10}, kSmall, {0, 80, 100, 20}}},
         {},
         std::nullopt,
         std::nullopt},
        {"vertical letters, in either case",
         {20, 20, 20, 20, 20},
         {50},
         {100, 50},
         {{"0,0,f,t", kSmall, kSmall, {0, 0, 20, 10}},
          {"1,0,f,c", kSmall, kSmall, {20, 20, 20, 10}},
          {"2,0,f,b", kSmall, kSmall, {40, 40, 20, 10}},
          {"3,0,F,F", kSmall, kSmall, {60, 0, 20, 50}},
          {"4,0,L,B", kSmall, kSmall, {80, 40, 10, 10}}},
         {},
         std::nullopt,
         std::nullopt},
        {"a block sizes the last preferred column it spans",
         {10, P, 10, P, 10},
         {10, P, 10, P, 10},
         {150, 80},
         {{"1,1", {30, 20}, kSmall, {10, 10, 30, 20}},
          {"3,1", {40, 20}, kSmall, {50, 10, 60, 20}},
          {"1,3,3,3", {100, 15}, kSmall, {10, 40, 100, 15}},
          {"1,3,3,3,c,c", {50, 5}, {5, 5}, {35, 45, 50, 5}}},
         {},
         QSize(120, 65),
         QSize(120, 65)},
        {"a row inserted at run time moves the rows below it down",
         {F},
         {20, 20},
         {50, 100},
         {{"0,0", kSmall, kSmall, {0, 0, 50, 20}},
          {"0,1", kSmall, kSmall, {0, 50, 50, 20}},
          {"0,0,0,1", kSmall, kSmall, {0, 0, 50, 70}}},
         [](TableLayout &layout) { layout.insertRow(1, 30); },
         std::nullopt,
         std::nullopt},
        {"a deleted column takes its widgets into the next one",
         {10, 20, 30, 40},
         {10},
         {100, 10},
         {{"3,0", kSmall, kSmall, {40, 0, 40, 10}},
          {"1,0", kSmall, kSmall, {10, 0, 30, 10}},
          {"0,0,2,0", kSmall, kSmall, {0, 0, 40, 10}}},
         [](TableLayout &layout) { layout.deleteColumn(1); },
         std::nullopt,
         std::nullopt},
        {"a column resized at run time",
         {10, F},
         {10},
         {100, 10},
         {{"1,0", kSmall, kSmall, {50, 0, 50, 10}}},
         [](TableLayout &layout) { layout.setColumnSize(0, 0.5); },
         std::nullopt,
         std::nullopt},
        {"a cell past the grid has no size",
         {10, 10},
         {10, 10},
         {20, 20},
         {{"5,1", kSmall, kSmall, {20, 10, 0, 10}}, {"1,7", kSmall, kSmall, {10, 20, 10, 0}}},
         {},
         QSize(20, 20),
         QSize(20, 20)},
    };

    for (const LayoutCase &c : cases) {
        SCOPED_TRACE(c.name);
        QWidget form;
        form.setFixedSize(c.form);
        // Having the form as parent installs the layout on it, which is why the boxes, created
        // without a parent, belong to the form after being added.
        auto *layout = new TableLayout(c.columns, c.rows, &form);
        std::vector<HintedBox *> boxes;
        for (const Placed &placed : c.widgets) {
            boxes.push_back(new HintedBox(placed.hint, placed.minimum));
            layout->addWidget(boxes.back(), placed.cell);
        }
        // Runs after the widgets are in, so inserting, deleting or resizing has to adjust cells
        // already recorded.
        if (c.change)
            c.change(*layout);
        // The form is not shown, so the layout has to be run by hand before geometries can be
        // read.
        layout->activate();

        for (std::size_t i = 0; i < boxes.size(); ++i) {
            SCOPED_TRACE(c.widgets[i].cell.toStdString());
            EXPECT_EQ(boxes[i]->parentWidget(), &form);
            EXPECT_EQ(boxes[i]->geometry(), c.widgets[i].expected);
        }
        if (c.sizeHint) {
            EXPECT_EQ(layout->sizeHint(), *c.sizeHint);
        }
        if (c.minimumSize) {
            EXPECT_EQ(layout->minimumSize(), *c.minimumSize);
        }
    }
}

// A widget whose height depends on its width, as a word-wrapped label's does: 1000 square pixels.
class WrappingBox : public QWidget
{
public:
    WrappingBox()
    {
        // sizePolicy() returns a copy, so the changed policy has to be set back.
        QSizePolicy policy = sizePolicy();
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }

    QSize sizeHint() const override { return {100, 10}; }
    bool hasHeightForWidth() const override { return true; }
    // Rounds up so that the area always fits: 1000 / 70 is a little over 14 and gives 15. A width
    // of 0 gives 0 and avoids the division.
    int heightForWidth(int width) const override { return width > 0 ? (1000 + width - 1) / width : 0; }
};

TEST(TableLayout, APreferredRowGrowsToWhatAWrappingWidgetNeedsAtItsWidth)
{
    QWidget form;
    auto *layout = new TableLayout({10, F, 10}, {5, P, 5, F}, &form);
    auto *wrapping = new WrappingBox;
    layout->addWidget(wrapping, QStringLiteral("1,1"));
    auto *below = new QWidget;
    layout->addWidget(below, QStringLiteral("1,3"));
    EXPECT_TRUE(layout->hasHeightForWidth());
    // The side columns take 20 of the 70 pixels, and 1000 / 50 is 20. The last row is a fill
    // holding an empty widget and adds nothing.
    EXPECT_EQ(layout->heightForWidth(70), 5 + 20 + 5) << "50 pixels wide: 20 high";

    layout->setGeometry(QRect(0, 0, 70, 100));
    EXPECT_EQ(wrapping->geometry(), QRect(10, 5, 50, 20));
    // The row below starts at 5 + 20 + 5 = 30 and fills the remaining 70.
    EXPECT_EQ(below->geometry(), QRect(10, 30, 50, 70));
    // Lays out the same grid again at another width: the preferred row must be worked out anew
    // from 500 pixels and not keep its earlier 20.
    layout->setGeometry(QRect(0, 0, 520, 100));
    EXPECT_EQ(wrapping->geometry(), QRect(10, 5, 500, 2)) << "500 pixels wide: 2 high";

    QWidget fixedForm;
    // The same grid with 12 pixels in place of the preferred row, so no row's height depends on
    // the width.
    auto *fixedRows = new TableLayout({10, F, 10}, {5, 12, 5, F}, &fixedForm);
    fixedRows->addWidget(new WrappingBox, QStringLiteral("1,1"));
    EXPECT_FALSE(fixedRows->hasHeightForWidth()) << "fixed rows keep their pixels";
}

TEST(TableLayout, ACaptionKeepsAGapToTheFieldItNamesAndOtherLabelsKeepTheirPlace)
{
    // Taken from the layout's constant, so the expectations follow if the gap is changed.
    constexpr int gap = TableLayout::CAPTION_GAP;
    // A label counts as a caption when its text ends in a colon, with markup before it and spaces
    // around it ignored. The margins are listed as left, top, right, bottom.
    const struct
    {
        const char *text;
        QString cell;
        QMargins expected;
    } cases[] = {
        {"Address 1 :", "1,1", QMargins(0, 0, gap, 0)},
        {"<html><font size=4>Zip :", "1,1", QMargins(0, 0, gap, 0)},
        {"  Starting Number: ", "1,1", QMargins(0, 0, gap, 0)},
        // Set against the right of its cell, it also keeps clear of the control before it.
        {"<html><font size=4>Zip :", "1,1,r,f", QMargins(gap, 0, gap, 0)},
        {"Select a mat from the right.", "1,1", QMargins()},
        {"<html><b>Saved Drop Shipping Information", "1,1", QMargins()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        QWidget form;
        auto *layout = new TableLayout({10, P, F, 10}, {10, P, 10}, &form);
        auto *caption = new QLabel(QString::fromLatin1(c.text));
        auto *field = new QLineEdit;
        layout->addWidget(caption, c.cell);
        layout->addWidget(field, QStringLiteral("2,1"));
        // The margin is already there before the first geometry is set, since adding the label
        // puts it there.
        EXPECT_EQ(caption->contentsMargins(), c.expected);
        layout->setGeometry(QRect(0, 0, 400, 60));
        // The caption's text ends where its margin begins: that far short of the field.
        const QRect text = caption->contentsRect();
        // contentsRect() is in the label's own coordinates and has to be mapped to the form's.
        // QRect's right edge is the last pixel inside, hence the extra 1: text ending at 79 and a
        // field starting at 84 leave 4 free pixels.
        EXPECT_GE(field->geometry().left() - caption->mapToParent(text.topRight()).x() - 1, c.expected.right());
    }

    // A label that chose its own margins keeps them, and so does one in pixel columns measured
    // for it; a fraction of the width is no measure.
    QWidget form;
    auto *layout = new TableLayout({P, F, 45, 3, 0.5, 30}, {P}, &form);
    auto *spaced = new QLabel(QStringLiteral("Color:"));
    // Set before the label is added, because adding it is when the gap would be applied.
    spaced->setContentsMargins(2, 0, 12, 0);
    layout->addWidget(spaced, QStringLiteral("0,0"));
    EXPECT_EQ(spaced->contentsMargins(), QMargins(2, 0, 12, 0));
    auto *measured = new QLabel(QStringLiteral("Offset X:"));
    // Column 2 is 45 pixels wide, so this caption gets no gap although it ends in a colon.
    layout->addWidget(measured, QStringLiteral("2,0"));
    EXPECT_EQ(measured->contentsMargins(), QMargins());
    auto *spanning = new QLabel(QStringLiteral("Color:"));
    // Spans the 0.5 column and the 30 pixel one; a single share in the span is enough for the gap
    // to apply. The letter r adds the gap on the left as well.
    layout->addWidget(spanning, QStringLiteral("4,0,5,0,r,c"));
    EXPECT_EQ(spanning->contentsMargins(), QMargins(gap, 0, gap, 0));
}

TEST(TableLayout, AHeadingUnderARowOfWidgetsKeepsAGapAboveIt)
{
    constexpr int gap = TableLayout::HEADING_GAP;
    // The gap goes to a label that starts in bold, does not end in a colon, stands in a row not
    // given in pixels, and has a widget close above. An empty row of 0 or 4 pixels between still
    // counts as close, while one of 10 already separates the two. With no widget above, as for {}
    // or {0}, nothing is added.
    const struct
    {
        const char *text;
        QList<double> rowsAbove; // the rows between the top of the form and the heading's row
        double headingRow;
        int expectedTop;
    } cases[] = {
        {"<html><b>Saved Drop Shipping Information", {10, P}, P, gap},
        {"<html><B>Image Name", {P, 0}, P, gap},
        {"<html><b>Image Name", {P, 4}, M, gap},
        {"<html><b>Image Name", {P}, 0.5, gap},
        // A row of pixels was measured for the heading as it stands.
        {"<html><b>Image Name", {P}, 25, 0},
        {"<html><b>Image Name", {P, 10}, P, 0},
        {"<html><b>Image Name", {P, 10, 0}, P, 0},
        {"<html><b>Image Name", {}, P, 0},
        {"<html><b>Image Name", {0}, P, 0},
        {"<html><b>Program :", {10, P}, P, 0},
        {"Select a mat from the right.", {10, P}, P, 0},
    };
    for (const auto &c : cases) {
        // Several cases share a text, so the number of rows is added to help tell them apart.
        SCOPED_TRACE(std::string(c.text) + " under " + std::to_string(c.rowsAbove.size()) + " rows");
        QWidget form;
        QList<double> rows = c.rowsAbove;
        // Rows count from 0, so the number of rows above is also the heading's own index: {10, P}
        // puts it in row 2.
        const int headingRow = int(rows.size());
        // The closing fill takes the height left over, so the rows above it are not stretched.
        rows << c.headingRow << F;
        auto *layout = new TableLayout({10, F, 10}, rows, &form);
        QWidget *above = nullptr;
        for (int row = 0; row < headingRow; ++row) {
            // Only preferred rows get a widget; pixel rows stay empty as spacing. The variable
            // ends up with the lowest widget, or null if there is none, and then the distance
            // check is skipped.
            if (rows.at(row) == P) {
                above = new QLineEdit;
                layout->addWidget(above, QStringLiteral("1,%1").arg(row));
            }
        }
        auto *heading = new QLabel(QString::fromLatin1(c.text));
        layout->addWidget(heading, QStringLiteral("1,%1").arg(headingRow));
        EXPECT_EQ(heading->contentsMargins().top(), c.expectedTop);
        layout->setGeometry(QRect(0, 0, 400, 300));
        // The heading's text starts that far below the widget above it.
        if (above) {
            const int textTop = heading->mapToParent(heading->contentsRect().topLeft()).y();
            // bottom() is the last pixel row inside the widget, so the free space starts one below
            // it. At least the gap is required, not exactly it, because an empty row such as the 4
            // pixel one adds to the distance.
            EXPECT_GE(textTop - (above->geometry().bottom() + 1), c.expectedTop);
        }
    }
}

// An empty expectation means that the text must be rejected.
struct CellCase
{
    QString text;
    std::optional<TableLayout::Cell> expected;
};

TEST(TableLayout, ReadsCellTexts)
{
    using A = TableLayout::Align;
    // A text is column and row, optionally a second column and row, then optionally a horizontal
    // and a vertical letter. "1,3" thus becomes a block from 1,3 to 1,3 that fills both ways, and
    // "3,11,r" aligns to the end across and still fills down. Spaces and upper case are accepted.
    // Rejected are a lone third number, negative numbers, a span running backwards as in
    // "5,1,3,1", and a letter in the wrong place: "1,1,t" has a vertical letter where the
    // horizontal one belongs.
    const std::vector<CellCase> cases = {
        {"1,3", TableLayout::Cell{1, 3, 1, 3, A::Fill, A::Fill}},
        {"1,3,5,3", TableLayout::Cell{1, 3, 5, 3, A::Fill, A::Fill}},
        {"0,0,c,c", TableLayout::Cell{0, 0, 0, 0, A::Centre, A::Centre}},
        {"3,11,r", TableLayout::Cell{3, 11, 3, 11, A::End, A::Fill}},
        {"1,12,r,f", TableLayout::Cell{1, 12, 1, 12, A::End, A::Fill}},
        {" 2 , 4 , L , B ", TableLayout::Cell{2, 4, 2, 4, A::Start, A::End}},
        {"1,1,3,5,l,t", TableLayout::Cell{1, 1, 3, 5, A::Start, A::Start}},
        {"", std::nullopt},
        {"1", std::nullopt},
        {"1,2,3", std::nullopt},
        {"a,b", std::nullopt},
        {"-1,0", std::nullopt},
        {"5,1,3,1", std::nullopt},
        {"1,1,x", std::nullopt},
        {"1,1,t", std::nullopt},
        {"1,1,c,l", std::nullopt},
        {"1,1,cc", std::nullopt},
        {"1,1,c,c,c", std::nullopt},
    };
    for (const CellCase &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const std::optional<TableLayout::Cell> cell = TableLayout::parseCell(c.text);
        ASSERT_EQ(cell.has_value(), c.expected.has_value());
        // The assertion above made both sides agree, so an empty result here is an expected
        // rejection with no fields to compare.
        if (!cell)
            continue;
        EXPECT_EQ(cell->column1, c.expected->column1);
        EXPECT_EQ(cell->row1, c.expected->row1);
        EXPECT_EQ(cell->column2, c.expected->column2);
        EXPECT_EQ(cell->row2, c.expected->row2);
        EXPECT_EQ(cell->horizontal, c.expected->horizontal);
        EXPECT_EQ(cell->vertical, c.expected->vertical);
    }
}

#ifdef QT_NO_DEBUG
// With assertions compiled out, a widget with a bad cell text still lands somewhere usable.
TEST(TableLayout, BadCellTextPutsTheWidgetAtTheOrigin)
{
    QWidget form;
    form.setFixedSize(40, 40);
    auto *layout = new TableLayout({15, F}, {25, F}, &form);
    auto *box = new HintedBox(kSmall, kSmall);
    // The semicolon makes the text unreadable as a cell.
    layout->addWidget(box, QStringLiteral("1;1"));
    layout->activate();
    // The box fills the first cell, 15 by 25, instead of keeping its hinted 10 by 10, just as a
    // plain "0,0" would place it.
    EXPECT_EQ(box->geometry(), QRect(0, 0, 15, 25));
}
#endif

} // namespace
} // namespace orvella
