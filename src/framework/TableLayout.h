#pragma once

#include <QLayout>
#include <QList>
#include <QString>

#include <optional>
#include <vector>

namespace orvella {

// The grid every form is laid out on. Columns and rows are lists of sizes:
//   FILL (-1)       an equal part of what is left after every other column (the last fill column
//                   also takes the pixels the equal parts leave over),
//   PREFERRED (-2)  the largest preferred size of the widgets in that column,
//   MINIMUM (-3)    the largest minimum size of the widgets in that column,
//   0 < size < 1    that share of the space left after the fixed, preferred and minimum columns,
//   size >= 1       that many pixels (0 gives an empty column).
// A widget occupies a cell named by a text of column and row ("1,3") or a block from its first to
// its last cell ("1,3,5,3"), optionally followed by a horizontal letter (l, c, r, f) and a vertical
// letter (t, c, b, f), in either case; without letters a widget fills its cell. Along an axis
// whose letter is not f a widget takes its preferred size, capped at the cell. Columns
// and rows may change while the form lives; widgets keep their cells, renumbered as a table does.
// Cells beyond the last column or row have no size. The layout has no gaps and no margins of its
// own, except that a caption label keeps a small gap to the control it names (CAPTION_GAP) and a
// heading keeps one to what stands above it (HEADING_GAP). Used on the GUI thread only, like the
// widgets it places.
class TableLayout : public QLayout
{
public:
    static constexpr double FILL = -1.0;
    static constexpr double PREFERRED = -2.0;
    static constexpr double MINIMUM = -3.0;
    // What a caption label (its text ends in ":") keeps clear between itself and its control,
    // unless its cell spans fixed pixel columns only.
    static constexpr int CAPTION_GAP = 6;
    // What a heading label (bold markup, not a caption) keeps clear above itself when the row
    // above it is a row of widgets rather than a spacer of at least that many pixels.
    static constexpr int HEADING_GAP = 8;

    enum class Align { Start, Centre, End, Fill }; // left or top, centre, right or bottom, fill

    // A block of cells with its alignment, the record a cell text stands for.
    struct Cell
    {
        int column1 = 0;
        int row1 = 0;
        int column2 = 0;
        int row2 = 0;
        Align horizontal = Align::Fill;
        Align vertical = Align::Fill;
    };

    explicit TableLayout(QWidget *parent = nullptr);
    TableLayout(const QList<double> &columns, const QList<double> &rows, QWidget *parent = nullptr);
    ~TableLayout() override;

    // Nothing for a text that names no cell, a block whose last cell comes before its first, or an
    // unknown letter.
    static std::optional<Cell> parseCell(const QString &text);
    // A new panel holding the content at a fixed width in the middle of its row, half of the rest
    // on either side.
    static QWidget *centred(QWidget *content, int width);
    // Whether a label's text, markup left out, ends in ":", as a caption of a control does.
    static bool isCaptionText(const QString &text);
    // Whether a label's text is set in bold markup and is not a caption, as a heading is.
    static bool isHeadingText(const QString &text);

    // The layout takes over the widget as its parent's child. A cell text that does not parse is a
    // programming error; the widget then goes to "0,0".
    void addWidget(QWidget *widget, const QString &cell);
    void addWidget(QWidget *widget, const Cell &cell);

    int columnCount() const { return int(m_columns.size()); }
    int rowCount() const { return int(m_rows.size()); }
    double columnSize(int index) const { return m_columns.at(index); }
    double rowSize(int index) const { return m_rows.at(index); }

    // Inserting at an index moves every cell edge at or after it one further; deleting moves the
    // edges after it one back, so a block loses the deleted column and a widget in it alone moves
    // into its right-hand neighbour. Index ranges are programming errors (0..count on insert).
    void insertColumn(int index, double size);
    void insertRow(int index, double size);
    void deleteColumn(int index);
    void deleteRow(int index);
    void setColumnSize(int index, double size);
    void setRowSize(int index, double size);

    // Items added without a cell (through QLayout) go to "0,0".
    void addItem(QLayoutItem *item) override;
    int count() const override;
    QLayoutItem *itemAt(int index) const override;
    QLayoutItem *takeAt(int index) override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    // A word-wrapped label in a preferred row makes the layout's height depend on its width.
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
    void setGeometry(const QRect &rect) override;

private:
    struct Entry
    {
        QLayoutItem *item; // owned
        Cell cell;
    };
    enum class Axis { Horizontal, Vertical };
    enum class Hint { Preferred, Minimum };

    const QList<double> &sizes(Axis axis) const;
    QList<double> &sizes(Axis axis);
    void insertLine(Axis axis, int index, double size);
    void deleteLine(Axis axis, int index);
    void setLineSize(Axis axis, int index, double size);
    // With the columns' sizes given, a preferred row takes the height that a widget whose height
    // depends on its width (a word-wrapped label) needs at the width it gets.
    std::vector<int> lineSizes(Axis axis, int available, const std::vector<int> &columnSizes = {}) const;
    std::vector<int> measuredSizes(Axis axis, const std::vector<int> &columnSizes = {}) const;
    int placedWidth(const Entry &entry, const std::vector<int> &columnSizes) const;
    int layoutExtent(Axis axis, Hint hint, const std::vector<int> &columnSizes = {}) const;

    QList<double> m_columns;
    QList<double> m_rows;
    std::vector<Entry> m_entries;
};

} // namespace orvella
