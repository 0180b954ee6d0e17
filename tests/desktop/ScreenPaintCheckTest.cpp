// The desktop tier's own check: the screen's pixels of a widget against what it paints now. A
// change made while the widget takes no repaint stays off the screen, and the check says so by
// the widget's name.

#include "support/desktop/ScreenPaintCheck.h"
#include "support/desktop/XServerView.h"

#include <QLabel>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

namespace orvella::test {
namespace {

TEST(ScreenPaintCheckTest, AChangeTheScreenNeverGetsFailsByTheWidgetsName)
{
    struct Case
    {
        bool repainted;
        bool holds;
    };
    for (const Case c : {Case{true, true}, Case{false, false}}) {
        SCOPED_TRACE(c.repainted ? "repainted" : "repaint dropped");
        XServerView screen;
        ASSERT_TRUE(screen.isConnected());
        QWidget window;
        window.setWindowTitle(QStringLiteral("Paint Check"));
        auto *layout = new QVBoxLayout(&window);
        auto *label = new QLabel(QStringLiteral("Ungrouped (19)"), &window);
        label->setObjectName(QStringLiteral("countLabel"));
        QFont large = label->font();
        large.setPointSize(24);
        label->setFont(large);
        layout->addWidget(label);
        window.resize(400, 120);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, 60000));
        ASSERT_TRUE(showsWhatItPaints(screen, *label));

        label->setUpdatesEnabled(c.repainted);
        label->setText(QStringLiteral("Ungrouped (18)"));
        const ::testing::AssertionResult shown = showsWhatItPaints(screen, *label, c.holds ? 30000 : 3000);
        EXPECT_EQ(bool(shown), c.holds) << shown.message();
        if (!c.holds) {
            EXPECT_NE(
                std::string(shown.message()).find("QLabel \"countLabel\" in the window \"Paint Check\""),
                std::string::npos)
                << shown.message();
        }
    }
}

} // namespace
} // namespace orvella::test
