// Order Management on a real desktop: opened from the main window's Tools menu by real input, it
// stays above the main window when the pointer then clicks the main window, as the window manager
// stacks them, so the order list and its buttons stay in reach.

#include "storefront/OrderManageTool.h"
#include "storefront/ui/OrderManagePane.h"

#include "desktop/DesktopFixture.h"
#include "shell/ImageMainTools.h"
#include "support/desktop/RealClick.h"
#include "support/desktop/RealInput.h"
#include "support/desktop/XServerView.h"

#include <QTest>

#include <gtest/gtest.h>

namespace orvella::test {
namespace {

// Every wait of the road; it only guards against a hang, so a loaded machine passes.
constexpr int orderManageDeadlineMs = 120000;

class OrderManageStackingDesktopTest : public DesktopFixture
{
protected:
    void SetUp() override
    {
        DesktopFixture::SetUp();
        ASSERT_TRUE(startOnDesktop(orderManageDeadlineMs));
        ASSERT_TRUE(showForRealInput(orderManageDeadlineMs));
    }

    OrderManagePane *pane() const
    {
        const std::shared_ptr<OrderManageTool> tool = window().tools().orderManageTool();
        return tool ? dynamic_cast<OrderManagePane *>(tool->getWindow()) : nullptr;
    }
};

TEST_F(OrderManageStackingDesktopTest, AClickOnTheMainWindowLeavesOrderManagementAboveIt)
{
    ASSERT_TRUE(realMenuChoice(m_input, window(), {QStringLiteral("Tools"), QStringLiteral("Manage Orders")},
                               orderManageDeadlineMs));
    ASSERT_TRUE(test::waitUntil([this] { return pane() && m_screen.isManaged(pane()->winId()); },
                                orderManageDeadlineMs))
        << "Tools > Manage Orders opened no managed window";
    OrderManagePane &orders = *pane();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&orders, orderManageDeadlineMs));
    // Over the main window's middle; the click lands beside it, on the main window's own part.
    ASSERT_TRUE(test::waitUntil([&] { return m_screen.isStackedAbove(orders.winId(), window().winId()); },
                                orderManageDeadlineMs));
    QWidget *central = window().centralWidget();
    ASSERT_NE(central, nullptr);
    const QPoint beside(central->mapFromGlobal(orders.frameGeometry().topLeft()).x() - 60,
                        central->mapFromGlobal(orders.frameGeometry().center()).y());
    ASSERT_GE(beside.x(), 0) << "the order window covers the main window's left side";
    ASSERT_TRUE(realClick(m_input, *central, orderManageDeadlineMs, beside));
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window(), orderManageDeadlineMs));
    EXPECT_EQ(m_screen.transientFor(orders.winId()), window().winId())
        << "the window manager is told whose window Order Management is";
    EXPECT_TRUE(m_screen.isStackedAbove(orders.winId(), window().winId()))
        << "the click on the main window raised it over Order Management";
    EXPECT_TRUE(orders.isVisible());
}

} // namespace
} // namespace orvella::test
