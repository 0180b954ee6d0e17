#pragma once

#include <QWidget>

#include <functional>

namespace orvella {

// The white thumbnail panel of the template and composite browsers: cells of 140 x 140 pixels laid
// out left to right, 5 pixels apart and from the edges, wrapping at the panel's width. Only the
// cells that a paint exposes are drawn, by the owner's painter, so a panel of thousands of cells
// costs no more to paint than the screen holds. Mouse events on the panel are reported with the
// cell under the pointer (-1 between cells).
//
// GUI thread.
class ThumbFlowPanel : public QWidget
{
    Q_OBJECT

public:
    static constexpr int CELL = 140;
    static constexpr int GAP = 5;

    using CellPainter = std::function<void(QPainter &g, int index, const QRect &cell)>;
    using CellTip = std::function<QString(int index)>;

    ThumbFlowPanel(CellPainter painter, QWidget *parent);

    void setCellCount(int count);
    // The tool tip over a cell: its whole name, which the cell may show cut.
    void setCellTip(CellTip tip) { m_tip = std::move(tip); }
    int getCellCount() const { return m_count; }
    QRect cellRect(int index) const;
    // The cell under the point, or -1.
    int cellAt(const QPoint &point) const;
    // The first and last cell touching the rectangle; last < first when none does.
    std::pair<int, int> cellsIn(const QRect &area) const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

Q_SIGNALS:
    void cellPressed(int index, QMouseEvent *event);
    void cellReleased(int index, QMouseEvent *event);
    void cellDoubleClicked(int index);
    // A paint asked for these cells (the visible ones first).
    void cellsShown(int first, int last);

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    int columns(int width) const;

    CellPainter m_painter;
    CellTip m_tip;
    int m_count = 0;
};

} // namespace orvella
