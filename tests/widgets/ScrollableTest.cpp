/*
 * Checks ScrollablePanel and ScrollableToolBar through the Scrollable interface and then inside a
 * real QScrollArea. A table of cases makes a client and gives the increment expected of it; the
 * loop first asks the client directly, then hands it to the area and reads the scroll bars, so the
 * answers and their effect are held against the same number. The last test takes a panel with a
 * layout and no scroll area around it.
 */
#include "widgets/Scrollable.h"

#include "support/TempHomeTest.h"
#include "widgets/ScrollablePanel.h"
#include "widgets/ScrollableToolBar.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QScrollBar>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace orvella {
namespace {

using ScrollableTest = test::TempHomeTest;

TEST_F(ScrollableTest, PanelAndToolBarKeepTheirSizeAndStepByTheirIncrement)
{
    struct Case
    {
        const char *name;
        std::function<QWidget *()> make;
        int increment;
    };
    const std::vector<Case> cases = {
        {"panel", [] { return new ScrollablePanel; }, 20},
        {"panel with its own increment",
         [] {
             auto *panel = new ScrollablePanel;
             panel->setScrollIncrement(7);
             return panel;
         },
         7},
        {"tool bar", [] { return new ScrollableToolBar(33); }, 33},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QScrollArea area;
        area.setWidgetResizable(true);
        QWidget *client = c.make();
        // Larger than the 200 by 150 area in both directions, so both scroll bars have room to
        // move.
        client->setMinimumSize(600, 500);
        client->resize(600, 500);
        auto *scrollable = dynamic_cast<Scrollable *>(client);
        ASSERT_NE(scrollable, nullptr);
        const QRect visible(0, 0, 100, 100);
        for (const Qt::Orientation o : {Qt::Horizontal, Qt::Vertical}) {
            for (const int direction : {-1, 1}) {
                EXPECT_EQ(scrollable->getScrollableUnitIncrement(visible, o, direction), c.increment);
                EXPECT_EQ(scrollable->getScrollableBlockIncrement(visible, o, direction), c.increment);
            }
        }
        EXPECT_FALSE(scrollable->getScrollableTracksViewportWidth());
        EXPECT_FALSE(scrollable->getScrollableTracksViewportHeight());
        EXPECT_EQ(scrollable->getPreferredScrollableViewportSize(), client->sizeHint());

        area.setWidget(client);
        area.resize(200, 150);
        area.show();
        // The flag was set to true above, so false here shows that putting the client in the area
        // cleared it.
        EXPECT_FALSE(area.widgetResizable());
        EXPECT_EQ(client->size(), QSize(600, 500)) << "the viewport's size is not followed";
        EXPECT_EQ(area.horizontalScrollBar()->singleStep(), c.increment);
        EXPECT_EQ(area.verticalScrollBar()->singleStep(), c.increment);
        // The bar starts at 0, so one step lands on the increment itself, such as 7 in the second
        // case.
        area.verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        EXPECT_EQ(area.verticalScrollBar()->value(), c.increment);
    }
}

TEST_F(ScrollableTest, APanelOutsideAScrollAreaOrWithALayoutIsAPlainPanel)
{
    QWidget window;
    auto *layout = new QHBoxLayout;
    // Declared after the window, so it is destroyed first and the window does not try to delete a
    // child on the stack.
    ScrollablePanel panel(layout, &window);
    EXPECT_EQ(panel.layout(), layout);
    panel.setScrollIncrement(5);
    EXPECT_EQ(panel.getScrollIncrement(), 5);
}

} // namespace
} // namespace orvella
