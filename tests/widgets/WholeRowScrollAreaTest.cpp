/*
 * Puts panels of 22-pixel rows into a WholeRowScrollArea and checks the height of its viewport.
 * When the rows do not fit, the view must end at a row's lower edge and one step must move one
 * row; when they do fit, the view keeps its full height.
 */
#include "widgets/WholeRowScrollArea.h"

#include "framework/TableLayout.h"
#include "support/EventWait.h"
#include "support/TempHomeTest.h"

#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>

#include <gtest/gtest.h>

namespace orvella {
namespace {

using WholeRowScrollAreaTest = test::TempHomeTest;

constexpr int kRow = 22;
constexpr int kLead = 5;

// A panel of sizes as the set-up tables build it: a gap, then one field a row.
QWidget *sizeRows(int count)
{
    auto *panel = new QWidget;
    QList<double> rows{kLead};
    for (int row = 0; row < count; ++row)
        rows << kRow;
    // The last layout row takes up spare height, so the field rows stay 22 pixels high in a taller
    // pane.
    rows << TableLayout::FILL;
    auto *grid = new TableLayout({60, TableLayout::FILL}, rows, panel);
    for (int row = 0; row < count; ++row) {
        grid->addWidget(new QLabel(QStringLiteral("%1x10").arg(row + 4), panel), QStringLiteral("0,%1").arg(row + 1));
        grid->addWidget(new QLineEdit(QStringLiteral("0"), panel), QStringLiteral("1,%1").arg(row + 1));
    }
    // Without a minimum height the resizable area could squeeze the panel to the view instead of
    // scrolling it.
    panel->setMinimumHeight(kLead + count * kRow);
    return panel;
}

TEST_F(WholeRowScrollAreaTest, TheViewEndsUnderAWholeRowAndAStepMovesOneRow)
{
    struct Case
    {
        const char *name;
        int rows;
        int paneHeight;
        bool scrolls;
    };
    // With a frame of one pixel, the first pane has 128 inside, room for the gap and five rows: 5
    // + 110 = 115. The second has 114, one pixel too few for the fifth row, so it must drop to
    // four: 5 + 88 = 93.
    const Case cases[] = {
        {"rows cut by the pane's height", 12, 130, true},
        {"a pane a pixel short of a whole row", 12, 2 + kLead + 5 * kRow - 1, true},
        {"rows that all fit", 3, 130, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        WholeRowScrollArea pane(kRow, kLead);
        pane.setWidgetResizable(true);
        pane.setWidget(sizeRows(c.rows));
        pane.resize(200, c.paneHeight);
        pane.show();
        ASSERT_TRUE(test::waitUntil([&pane] { return pane.isVisible(); }));
        const int view = pane.viewport()->height();
        const int inside = c.paneHeight - 2 * pane.frameWidth();
        if (c.scrolls) {
            EXPECT_EQ((view - kLead) % kRow, 0) << view;
            // Less than one row may be cut off, which rules out a view that drops more rows than
            // it has to.
            EXPECT_GT(view, inside - kRow);
            EXPECT_EQ(pane.verticalScrollBar()->singleStep(), kRow);
            EXPECT_GT(pane.verticalScrollBar()->maximum(), 0);
        } else {
            EXPECT_EQ(view, inside) << "nothing to scroll, nothing cut";
        }
    }
}

} // namespace
} // namespace orvella
