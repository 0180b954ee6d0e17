/*
 * Lays widgets out in a grid whose columns and rows are each described by one double: pixels, a
 * share of the spare space, or a constant for fill, preferred and minimum lines. addWidget stores
 * each widget with its cell in m_entries. measuredSizes works out the lines that do not stretch;
 * lineSizes then divides a real extent for setGeometry, while layoutExtent works back from the
 * widgets to the size the layout asks for. Where text wraps, the column widths are found first and
 * handed to the row pass. Changes to lines or entries call invalidate, so that Qt asks again.
 */
#include "framework/TableLayout.h"

#include <QLabel>
#include <QRegularExpression>
#include <QWidget>
#include <QWidgetItem>

#include <algorithm>
#include <cmath>

namespace orvella {

namespace {

// What a line's size means. Fixed, Preferred and Minimum lines are sized first, from their pixels
// or their widgets; Share and Fill lines divide what those leave.
enum class Kind { Fixed, Preferred, Minimum, Share, Fill };

bool isValidSize(double size)
{
    return size == TableLayout::FILL || size == TableLayout::PREFERRED || size == TableLayout::MINIMUM
           || size >= 0.0;
}

Kind kindOf(double size)
{
    if (size == TableLayout::FILL)
        return Kind::Fill;
    if (size == TableLayout::PREFERRED)
        return Kind::Preferred;
    if (size == TableLayout::MINIMUM)
        return Kind::Minimum;
    // Strictly between 0 and 1 is a share, so 0.5 is half the spare space, while 1.0 is one pixel
    // and 0.0 an empty fixed line.
    if (size > 0.0 && size < 1.0)
        return Kind::Share;
    return Kind::Fixed;
}

double checkedSize(double size)
{
    // Where assertions are off, a bad size such as -7 or NaN becomes an empty line; kindOf would
    // otherwise take it for a fixed pixel count.
    Q_ASSERT_X(isValidSize(size), "TableLayout", "a column or row size is -1, -2, -3 or not negative");
    return isValidSize(size) ? size : 0.0;
}

bool isMeasured(Kind kind)
{
    return kind == Kind::Preferred || kind == Kind::Minimum;
}

bool isStretched(Kind kind)
{
    return kind == Kind::Share || kind == Kind::Fill;
}

std::optional<TableLayout::Align> horizontalLetter(QChar letter)
{
    switch (letter.toLower().unicode()) {
    case 'l':
        return TableLayout::Align::Start;
    case 'c':
        return TableLayout::Align::Centre;
    case 'r':
        return TableLayout::Align::End;
    case 'f':
        return TableLayout::Align::Fill;
    default:
        return std::nullopt;
    }
}

std::optional<TableLayout::Align> verticalLetter(QChar letter)
{
    switch (letter.toLower().unicode()) {
    case 't':
        return TableLayout::Align::Start;
    case 'c':
        return TableLayout::Align::Centre;
    case 'b':
        return TableLayout::Align::End;
    case 'f':
        return TableLayout::Align::Fill;
    default:
        return std::nullopt;
    }
}

// The letters depend on the axis: l, c, r, f across and t, c, b, f down, in either case. A "t"
// given for the horizontal place is refused.
std::optional<TableLayout::Align> alignLetter(const QString &token, bool horizontal)
{
    const QString letter = token.trimmed();
    if (letter.size() != 1)
        return std::nullopt;
    return horizontal ? horizontalLetter(letter.at(0)) : verticalLetter(letter.at(0));
}

int roundedPixels(double size)
{
    // Adding a half and cutting off rounds correctly only because the sizes passed in are not
    // negative: 12.4 gives 12 and 12.5 gives 13.
    return int(size + 0.5);
}

// The part of one extent along the axis: the position, and the size placed in a line of that length.
void placeAlong(TableLayout::Align align, int start, int length, int hint, int &position, int &size)
{
    // Fill takes the whole length; the others cut the hint to the length, so a widget does not
    // reach out of its cell. With start 10, length 100 and hint 40, the position is 10 for Start,
    // 40 for Centre and 70 for End.
    size = align == TableLayout::Align::Fill ? length : std::min(hint, length);
    switch (align) {
    case TableLayout::Align::Start:
    case TableLayout::Align::Fill:
        position = start;
        break;
    case TableLayout::Align::Centre:
        position = start + (length - size) / 2;
        break;
    case TableLayout::Align::End:
        position = start + length - size;
        break;
    }
}

} // namespace

TableLayout::TableLayout(QWidget *parent)
    : TableLayout({}, {}, parent)
{}

QWidget *TableLayout::centred(QWidget *content, int width)
{
    // The two half shares split what the middle column leaves: a panel 400 wide with a width of
    // 200 has 100 on either side. The panel has no parent yet, so the caller must take it over;
    // content becomes its child.
    auto *panel = new QWidget;
    auto *layout = new TableLayout({0.5, double(width), 0.5}, {FILL}, panel);
    layout->addWidget(content, QStringLiteral("1,0"));
    return panel;
}

TableLayout::TableLayout(const QList<double> &columns, const QList<double> &rows, QWidget *parent)
    : QLayout(parent)
{
    for (double size : columns)
        m_columns.append(checkedSize(size));
    for (double size : rows)
        m_rows.append(checkedSize(size));
    // A form's gaps are columns and rows of its grid, never margins of the style.
    setContentsMargins(0, 0, 0, 0);
}

TableLayout::~TableLayout()
{
    // Deleting a widget item leaves the widget itself alone; that belongs to its parent widget.
    for (const Entry &entry : m_entries)
        delete entry.item;
}

std::optional<TableLayout::Cell> TableLayout::parseCell(const QString &text)
{
    // Two or four numbers come first, column before row, then up to two letters, horizontal before
    // vertical. "1,0" is a single cell; "1,0,3,0,r,c" covers columns 1 to 3 of row 0, set right
    // and centred vertically. The first token that is not a number ends the numbers, and whatever
    // follows must pass as a letter, so a trailing comma is refused.
    const QStringList tokens = text.split(QLatin1Char(','));
    QList<int> numbers;
    qsizetype next = 0;
    for (; next < tokens.size(); ++next) {
        bool isNumber = false;
        const int number = tokens.at(next).trimmed().toInt(&isNumber);
        if (!isNumber)
            break;
        if (number < 0)
            return std::nullopt;
        numbers.append(number);
    }
    if (numbers.size() != 2 && numbers.size() != 4)
        return std::nullopt;
    const qsizetype letters = tokens.size() - next;
    if (letters > 2)
        return std::nullopt;

    Cell cell;
    cell.column1 = numbers.at(0);
    cell.row1 = numbers.at(1);
    // Two numbers make a block of one cell. Both ends are inclusive, so a block that ends before
    // it starts is refused.
    cell.column2 = numbers.size() == 4 ? numbers.at(2) : cell.column1;
    cell.row2 = numbers.size() == 4 ? numbers.at(3) : cell.row1;
    if (cell.column2 < cell.column1 || cell.row2 < cell.row1)
        return std::nullopt;
    if (letters >= 1) {
        const std::optional<Align> horizontal = alignLetter(tokens.at(next), true);
        if (!horizontal)
            return std::nullopt;
        cell.horizontal = *horizontal;
    }
    if (letters == 2) {
        const std::optional<Align> vertical = alignLetter(tokens.at(next + 1), false);
        if (!vertical)
            return std::nullopt;
        cell.vertical = *vertical;
    }
    return cell;
}

void TableLayout::addWidget(QWidget *widget, const QString &cell)
{
    const std::optional<Cell> parsed = parseCell(cell);
    // Where assertions are off, a bad text puts the widget into the default Cell instead of
    // leaving it out.
    Q_ASSERT_X(parsed, "TableLayout::addWidget", qPrintable(QStringLiteral("bad cell \"%1\"").arg(cell)));
    addWidget(widget, parsed.value_or(Cell()));
}

bool TableLayout::isCaptionText(const QString &text)
{
    static const QRegularExpression tags(QStringLiteral("<[^>]*>"));
    // Tags are stripped first, since a closing tag after the colon would hide it. remove changes
    // the string in place, hence the copy.
    return QString(text).remove(tags).trimmed().endsWith(QLatin1Char(':'));
}

bool TableLayout::isHeadingText(const QString &text)
{
    static const QRegularExpression bold(QStringLiteral("<b>"), QRegularExpression::CaseInsensitiveOption);
    // A bold caption ends in a colon and is no heading, so the two margin rules in addWidget do
    // not both apply to one label.
    return text.contains(bold) && !isCaptionText(text);
}

void TableLayout::addWidget(QWidget *widget, const Cell &cell)
{
    Q_ASSERT(widget);
    if (!widget)
        return;
    // Forms put a caption in the column next to its control, with no gap column between them:
    // the caption keeps the gap itself, and so does one set against the right of its cell from
    // the control before it. A cell of fixed pixel columns only was measured for its caption,
    // gap and all, and stays as measured.
    auto *caption = qobject_cast<QLabel *>(widget);
    // Pixel sizes start at 1.0; shares, empty lines and the negative constants lie below. One such
    // column makes the cell unmeasured, and so does a block that reaches past the grid.
    bool measured = cell.column1 <= cell.column2 && cell.column2 < int(m_columns.size());
    for (int column = cell.column1; measured && column <= cell.column2; ++column)
        measured = m_columns.at(column) >= 1.0;
    // Margins already set on the label are kept. Otherwise a caption set right gets the gap on
    // both sides, and any other on the right only.
    if (caption && !measured && caption->contentsMargins().isNull() && isCaptionText(caption->text()))
        caption->setContentsMargins(cell.horizontal == Align::End ? CAPTION_GAP : 0, 0, CAPTION_GAP, 0);
    // A heading straight under another row of widgets would read as part of it; one under a
    // spacer row, or at the form's own edge, already stands apart. Empty rows stand for nothing,
    // and a heading in pixel rows was measured for as it stands.
    bool measuredRows = cell.row1 <= cell.row2 && cell.row2 < int(m_rows.size());
    for (int row = cell.row1; measuredRows && row <= cell.row2; ++row)
        measuredRows = m_rows.at(row) >= 1.0;
    // A cell past the last row starts its search at the last row. The index ends at -1 when there
    // is no row above, or only empty ones.
    int above = std::min(cell.row1, int(m_rows.size())) - 1;
    while (above >= 0 && m_rows.at(above) == 0.0)
        --above;
    // The fill, preferred and minimum constants are negative, so such rows count as rows of
    // widgets, as do pixel rows lower than HEADING_GAP.
    const bool underWidgets = !measuredRows && above >= 0 && m_rows.at(above) < HEADING_GAP;
    if (caption && underWidgets && caption->contentsMargins().isNull() && isHeadingText(caption->text()))
        caption->setContentsMargins(0, HEADING_GAP, 0, 0);
    addChildWidget(widget);
    m_entries.push_back({new QWidgetItem(widget), cell});
    invalidate();
}

void TableLayout::insertColumn(int index, double size)
{
    insertLine(Axis::Horizontal, index, size);
}

void TableLayout::insertRow(int index, double size)
{
    insertLine(Axis::Vertical, index, size);
}

void TableLayout::deleteColumn(int index)
{
    deleteLine(Axis::Horizontal, index);
}

void TableLayout::deleteRow(int index)
{
    deleteLine(Axis::Vertical, index);
}

void TableLayout::setColumnSize(int index, double size)
{
    setLineSize(Axis::Horizontal, index, size);
}

void TableLayout::setRowSize(int index, double size)
{
    setLineSize(Axis::Vertical, index, size);
}

void TableLayout::addItem(QLayoutItem *item)
{
    // An item added through the plain QLayout call brings no cell, so it gets the default one.
    m_entries.push_back({item, Cell()});
    invalidate();
}

int TableLayout::count() const
{
    return int(m_entries.size());
}

QLayoutItem *TableLayout::itemAt(int index) const
{
    if (index < 0 || index >= count())
        return nullptr;
    return m_entries.at(std::size_t(index)).item;
}

QLayoutItem *TableLayout::takeAt(int index)
{
    // Null past the end is what lets a loop over takeAt(0) stop. An item that is returned belongs
    // to the caller from then on.
    if (index < 0 || index >= count())
        return nullptr;
    QLayoutItem *item = m_entries.at(std::size_t(index)).item;
    m_entries.erase(m_entries.begin() + index);
    invalidate();
    return item;
}

QSize TableLayout::sizeHint() const
{
    const QMargins margins = contentsMargins();
    // No column widths are passed here, so a wrapping widget counts with the height of its plain
    // size hint.
    return QSize(layoutExtent(Axis::Horizontal, Hint::Preferred),
                 layoutExtent(Axis::Vertical, Hint::Preferred))
        .grownBy(margins);
}

QSize TableLayout::minimumSize() const
{
    const QMargins margins = contentsMargins();
    // Hint::Minimum changes only what the stretching lines ask for. Preferred lines are measured
    // by sizeHint here as well, so the minimum size does not squeeze them.
    return QSize(layoutExtent(Axis::Horizontal, Hint::Minimum), layoutExtent(Axis::Vertical, Hint::Minimum))
        .grownBy(margins);
}

bool TableLayout::hasHeightForWidth() const
{
    // measuredSizes asks for a height at a given width only in preferred rows, so a wrapping
    // widget that touches no such row does not make the layout's height depend on its width.
    for (const Entry &entry : m_entries) {
        if (entry.item->isEmpty() || !entry.item->hasHeightForWidth())
            continue;
        const int last = std::min(entry.cell.row2, int(m_rows.size()) - 1);
        for (int row = entry.cell.row1; row <= last; ++row) {
            if (kindOf(m_rows.at(row)) == Kind::Preferred)
                return true;
        }
    }
    return false;
}

int TableLayout::heightForWidth(int width) const
{
    const QMargins margins = contentsMargins();
    // Columns come first, since the height of a wrapped text depends on the width of the columns
    // it covers.
    const std::vector<int> columnSizes
        = lineSizes(Axis::Horizontal, std::max(0, width - margins.left() - margins.right()));
    return layoutExtent(Axis::Vertical, Hint::Preferred, columnSizes) + margins.top() + margins.bottom();
}

void TableLayout::setGeometry(const QRect &rect)
{
    // contentsRect works from the rectangle that this call stores, so the base call must come
    // first.
    QLayout::setGeometry(rect);
    const QRect area = contentsRect();

    // Edge k of an axis is where line k begins; cells past the grid sit on its far edge.
    const auto edges = [](const std::vector<int> &lineSizes, int start) {
        // There is one more edge than there are lines: sizes 10 and 30 from a start of 5 give the
        // edges 5, 15 and 45.
        std::vector<int> result(1, start);
        for (int size : lineSizes)
            result.push_back(result.back() + size);
        return result;
    };
    const std::vector<int> columnSizes = lineSizes(Axis::Horizontal, area.width());
    const std::vector<int> xs = edges(columnSizes, area.x());
    const std::vector<int> ys = edges(lineSizes(Axis::Vertical, area.height(), columnSizes), area.y());
    const auto edge = [](const std::vector<int> &positions, int index) {
        // An index past the last edge gives the last edge, so a cell wholly outside the grid gets
        // no width or height.
        return positions.at(std::min(std::size_t(index), positions.size() - 1));
    };

    for (const Entry &entry : m_entries) {
        const Cell &cell = entry.cell;
        const int left = edge(xs, cell.column1);
        const int top = edge(ys, cell.row1);
        const int width = edge(xs, cell.column2 + 1) - left;
        const int height = edge(ys, cell.row2 + 1) - top;
        const QSize hint = entry.item->sizeHint();
        int x = 0;
        int y = 0;
        int w = 0;
        int h = 0;
        // The horizontal placing comes first, because the width it yields decides the height a
        // wrapping widget needs.
        placeAlong(cell.horizontal, left, width, hint.width(), x, w);
        const int tall = entry.item->hasHeightForWidth() ? entry.item->heightForWidth(w) : hint.height();
        placeAlong(cell.vertical, top, height, tall, y, h);
        entry.item->setGeometry(QRect(x, y, w, h));
    }
}

const QList<double> &TableLayout::sizes(Axis axis) const
{
    return axis == Axis::Horizontal ? m_columns : m_rows;
}

QList<double> &TableLayout::sizes(Axis axis)
{
    return axis == Axis::Horizontal ? m_columns : m_rows;
}

void TableLayout::insertLine(Axis axis, int index, double size)
{
    QList<double> &lines = sizes(axis);
    Q_ASSERT_X(index >= 0 && index <= lines.size(), "TableLayout", "insert index out of range");
    if (index < 0 || index > lines.size())
        return;
    lines.insert(index, checkedSize(size));
    // Lines at or after the index move on by one and a block that straddles it grows. Inserting at
    // 1 turns block 0 to 2 into 0 to 3 and block 1 to 1 into 2 to 2, and leaves 0 to 0 alone. An
    // index equal to the line count appends, which moves no block inside the grid.
    for (Entry &entry : m_entries) {
        int &first = axis == Axis::Horizontal ? entry.cell.column1 : entry.cell.row1;
        int &last = axis == Axis::Horizontal ? entry.cell.column2 : entry.cell.row2;
        if (first >= index)
            ++first;
        if (last >= index)
            ++last;
    }
    invalidate();
}

void TableLayout::deleteLine(Axis axis, int index)
{
    QList<double> &lines = sizes(axis);
    Q_ASSERT_X(index >= 0 && index < lines.size(), "TableLayout", "delete index out of range");
    if (index < 0 || index >= lines.size())
        return;
    lines.removeAt(index);
    for (Entry &entry : m_entries) {
        int &first = axis == Axis::Horizontal ? entry.cell.column1 : entry.cell.row1;
        int &last = axis == Axis::Horizontal ? entry.cell.column2 : entry.cell.row2;
        if (first > index)
            --first;
        if (last > index)
            --last;
    }
    invalidate();
}

void TableLayout::setLineSize(Axis axis, int index, double size)
{
    QList<double> &lines = sizes(axis);
    Q_ASSERT_X(index >= 0 && index < lines.size(), "TableLayout", "index out of range");
    if (index < 0 || index >= lines.size())
        return;
    lines[index] = checkedSize(size);
    invalidate();
}

// Fixed lines get their pixels and preferred and minimum lines the size of their widgets; the
// others stay 0. A widget spanning several lines counts towards the last preferred or minimum
// line of its block, with what the other lines of the block leave, and only when no line of the
// block stretches: a stretching line is sized by the space, not by its widgets.
int TableLayout::placedWidth(const Entry &entry, const std::vector<int> &columnSizes) const
{
    // Gives the width that setGeometry will give the item, so that its height is measured for the
    // right wrapping. Over columns of 40 and 60, a filling widget gets 100, and a left-aligned one
    // with a hint of 70 gets 70.
    int width = 0;
    const int last = std::min(entry.cell.column2, int(columnSizes.size()) - 1);
    for (int j = entry.cell.column1; j <= last; ++j)
        width += columnSizes[std::size_t(j)];
    return entry.cell.horizontal == Align::Fill ? width : std::min(entry.item->sizeHint().width(), width);
}

std::vector<int> TableLayout::measuredSizes(Axis axis, const std::vector<int> &columnSizes) const
{
    const QList<double> &lines = sizes(axis);
    const int lineCount = int(lines.size());
    std::vector<int> result(std::size_t(lineCount), 0);
    // Fixed lines are entered before anything is measured, so that the pass below can subtract
    // them whether they lie before or after line i.
    for (int i = 0; i < lineCount; ++i) {
        if (kindOf(lines.at(i)) == Kind::Fixed)
            result[std::size_t(i)] = roundedPixels(lines.at(i));
    }
    for (int i = 0; i < lineCount; ++i) {
        const Kind kind = kindOf(lines.at(i));
        if (!isMeasured(kind))
            continue;
        int largest = 0;
        for (const Entry &entry : m_entries) {
            // A hidden widget's item reports itself empty, so a preferred line that holds nothing
            // else shrinks to 0.
            if (entry.item->isEmpty())
                continue;
            const int first = axis == Axis::Horizontal ? entry.cell.column1 : entry.cell.row1;
            const int last
                = std::min(axis == Axis::Horizontal ? entry.cell.column2 : entry.cell.row2, lineCount - 1);
            if (first > i || last < i)
                continue;
            bool counts = true;
            int others = 0;
            for (int j = first; j <= last && counts; ++j) {
                const Kind other = kindOf(lines.at(j));
                // A later measured line in the block takes the widget instead; earlier ones are
                // already in result and are subtracted. For a widget of 100 over a fixed 20 and
                // two preferred lines, the first of them already at 30, the last one must hold 50.
                counts = !isStretched(other) && !(j > i && isMeasured(other));
                if (j != i)
                    others += result[std::size_t(j)];
            }
            if (!counts)
                continue;
            const QSize hint = kind == Kind::Preferred ? entry.item->sizeHint() : entry.item->minimumSize();
            int extent = axis == Axis::Horizontal ? hint.width() : hint.height();
            // Column widths are passed only by heightForWidth and setGeometry; without them the
            // plain hint stands.
            if (axis == Axis::Vertical && kind == Kind::Preferred && !columnSizes.empty()
                && entry.item->hasHeightForWidth())
                extent = entry.item->heightForWidth(placedWidth(entry, columnSizes));
            // As largest starts at 0, a widget that fits in the other lines of its block does not
            // make this one negative.
            largest = std::max(largest, extent - others);
        }
        result[std::size_t(i)] = largest;
    }
    return result;
}

std::vector<int> TableLayout::lineSizes(Axis axis, int available, const std::vector<int> &columnSizes) const
{
    const QList<double> &lines = sizes(axis);
    std::vector<int> result = measuredSizes(axis, columnSizes);
    int left = available;
    for (int size : result)
        left -= size;

    // Each share is taken from this same amount, not from what earlier shares leave, so two lines
    // of 0.5 come out equal. Measured lines are not shrunk when the extent is too small; the
    // stretching ones then get 0.
    const int shareSpace = std::max(left, 0);
    int fillCount = 0;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const Kind kind = kindOf(lines.at(i));
        if (kind == Kind::Share) {
            result[std::size_t(i)] = roundedPixels(lines.at(i) * shareSpace);
            left -= result[std::size_t(i)];
        } else if (kind == Kind::Fill) {
            ++fillCount;
        }
    }
    // Without a fill line, space that the shares do not claim stays unused after the last line.
    if (left <= 0 || fillCount == 0)
        return result;
    const int part = left / fillCount;
    qsizetype lastFill = -1;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (kindOf(lines.at(i)) == Kind::Fill) {
            result[std::size_t(i)] = part;
            lastFill = i;
        }
    }
    // The division drops a remainder, which goes to the last fill line so that the lines use up
    // the whole extent.
    result[std::size_t(lastFill)] += left - part * fillCount;
    return result;
}

// The measured lines plus the stretching space that lets every widget in a stretching line have
// its size: a share line holds its share of that space, each fill line an equal part of what the
// shares leave.
int TableLayout::layoutExtent(Axis axis, Hint hint, const std::vector<int> &columnSizes) const
{
    const QList<double> &lines = sizes(axis);
    const int lineCount = int(lines.size());
    const std::vector<int> measured = measuredSizes(axis, columnSizes);
    int total = 0;
    for (int size : measured)
        total += size;

    double shareSum = 0.0;
    int fillCount = 0;
    for (double size : lines) {
        const Kind kind = kindOf(size);
        if (kind == Kind::Share)
            shareSum += size;
        else if (kind == Kind::Fill)
            ++fillCount;
    }
    // Fill lines count as shares of what the real shares leave: beside a 0.25 line, a single fill
    // counts as 0.75 and two count as 0.375 each. Shares that reach 1 leave the fills nothing.
    const double fillShare = fillCount > 0 ? std::max(0.0, 1.0 - shareSum) / fillCount : 0.0;

    double space = 0.0;
    for (const Entry &entry : m_entries) {
        if (entry.item->isEmpty())
            continue;
        const int first = axis == Axis::Horizontal ? entry.cell.column1 : entry.cell.row1;
        const int last
            = std::min(axis == Axis::Horizontal ? entry.cell.column2 : entry.cell.row2, lineCount - 1);
        bool stretches = false;
        double shares = 0.0;
        int fixedPart = 0;
        for (int j = first; j <= last; ++j) {
            const Kind kind = kindOf(lines.at(j));
            stretches = stretches || isStretched(kind);
            shares += kind == Kind::Share ? lines.at(j) : kind == Kind::Fill ? fillShare : 0.0;
            fixedPart += measured[std::size_t(j)];
        }
        // A block without stretching lines is covered by the measured sizes. The check on shares
        // also keeps the division below from dividing by 0 when the fills are left with nothing.
        if (!stretches || shares <= 0.0)
            continue;
        const QSize size = hint == Hint::Preferred ? entry.item->sizeHint() : entry.item->minimumSize();
        const int extent = axis == Axis::Horizontal ? size.width() : size.height();
        // Turns the widget's need into the whole stretching space: 60 pixels in a 0.25 line need
        // 240, while 90 in a fill counted as 0.75 need only 120, so 240 wins. What the block's
        // measured lines hold comes off first.
        space = std::max(space, (extent - fixedPart) / shares);
    }
    // Rounded up, since a fraction cut off could leave the most demanding widget short.
    return total + int(std::ceil(space));
}

} // namespace orvella
