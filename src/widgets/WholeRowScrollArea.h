#pragma once

#include <QScrollArea>

namespace orvella {

// A scroll pane over a table of rows of one height: its view shows whole rows only, so the last
// row in view is never cut at the bottom, and a step of the scroll bar moves by one row. The rows
// start `lead` pixels below the top of the scrolled panel; what is left under the last whole row
// stays empty, below the view. GUI thread.
class WholeRowScrollArea : public QScrollArea
{
public:
    explicit WholeRowScrollArea(int rowHeight, int lead = 0, QWidget *parent = nullptr);

    // The height of a view of the rows that fits in `height`: the lead and whole rows.
    static int wholeRowsHeight(int height, int rowHeight, int lead);

    // Fits the view again; called after the scrolled panel was replaced or changed its rows.
    void fitView();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:

    int m_rowHeight;
    int m_lead;
};

} // namespace orvella
