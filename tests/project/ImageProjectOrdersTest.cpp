/*
 * Checks two things about a project's orders: which orders hold a given crop mask, and how order
 * listeners are told of changes while the set of listeners itself changes. The crop test fills two
 * orders through updateQty and compares the lookups with a table. The listener tests use one
 * listener that counts and one that runs an action, so a test can stop a telling midway or alter
 * the listeners from inside it. The listeners are local objects that the project knows by pointer,
 * so they must be removed before they go out of scope.
 */
#include "project/ImageProject.h"

#include "image/CropSet.h"
#include "image/ImageData.h"
#include "order/Order.h"

#include "project/ProjectOrders.h"
#include "support/EventWait.h"
#include "support/OrderTestProject.h"
#include "support/TempHomeTest.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <latch>
#include <vector>

namespace orvella {
namespace {

// Counts its calls, and those that came after the test marked it removed.
class OrdersTestCountingListener : public ImageProject::OrderListener
{
public:
    void orderChanged(Order * /*order*/) override
    {
        // Counted first and judged second: a call that comes after the removal is marked raises
        // both counters.
        ++calls;
        if (removed)
            ++callsAfterRemoval;
    }

    // Atomic, because worker threads change these values while others may read them.
    std::atomic<int> calls{0};
    std::atomic<bool> removed{false};
    std::atomic<int> callsAfterRemoval{0};
};

// Runs the action when told.
class OrdersTestActingListener : public ImageProject::OrderListener
{
public:
    // The action runs on whichever thread tells the listeners, so what it captures by reference
    // must outlive the telling.
    explicit OrdersTestActingListener(std::function<void()> action)
        : m_action(std::move(action))
    {}
    void orderChanged(Order * /*order*/) override { m_action(); }

private:
    std::function<void()> m_action;
};

class ImageProjectOrdersTest : public test::TempHomeTest
{
protected:
    void SetUp() override
    {
        // The base class goes first, since the path for the project lies in the home folder it
        // prepares.
        TempHomeTest::SetUp();
        m_kit
            = std::make_unique<test::OrderTestProject>(pathInHome(QStringLiteral("Orvella/Projects/orders")));
    }

    std::unique_ptr<test::OrderTestProject> m_kit;
};

TEST_F(ImageProjectOrdersTest, TheOrdersHoldingACropMaskAreThoseWithAQuantityOnIt)
{
    test::OrderTestProject &kit = *m_kit;
    const auto image = kit.addImage(QStringLiteral("a.jpg"));
    const auto other = kit.addImage(QStringLiteral("b.jpg"));
    const std::shared_ptr<CropSet> ordered = kit.firstCrop(*image);
    const std::shared_ptr<CropSet> cleared = kit.addCrop(*image, CropSet::PARENT_EDIT_ORDER);
    const std::shared_ptr<CropSet> second = kit.addCrop(*image, CropSet::PARENT_EDIT_ORDER);
    Order *first = kit.project->getCurrentOrder();
    first->updateQty(image, ordered, kit.size("4x6"), 2, false);
    first->updateQty(image, cleared, kit.size("5x7"), 1, false);
    // Setting the quantity from 1 back to 0 must count as not ordered, even though the order once
    // had an entry for this mask.
    first->updateQty(image, cleared, kit.size("5x7"), 0, false);
    kit.project->addOrder(QStringLiteral("Order2"));
    Order *next = kit.project->getCurrentOrder();
    // addOrder makes the new order the current one; without that, the quantities below would land
    // in the first order.
    ASSERT_NE(next, first);
    next->updateQty(image, ordered, kit.size("5x7"), 1, false);
    next->updateQty(image, second, kit.size("4x6"), 3, false);

    const struct
    {
        const char *label;
        std::shared_ptr<CropSet> crop;
        std::shared_ptr<ImageData> image;
        // Keyed by order number, so an order missing from the result or filed under the wrong
        // number fails the comparison.
        std::map<int, Order *> orders;
        QStringList sizes;
    } cases[] = {
        {"in both orders", ordered, image, {{1, first}, {2, next}}, {"4x6", "5x7"}},
        {"its quantity set back to 0", cleared, image, {}, {}},
        {"in the second order only", second, image, {{2, next}}, {"4x6"}},
        {"another image's mask", ordered, other, {}, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(ProjectOrders::getOrdersHoldingCropSet(kit.project->getAllOrders(), *c.crop, *c.image),
                  c.orders);
        // The sizes are joined over both orders: the first mask has 4x6 in order 1 and 5x7 in
        // order 2, which gives both.
        EXPECT_EQ(kit.project->getCropOrdersInAllOrders(*c.crop, *c.image).keys(), c.sizes);
    }
}

// The strip that listens may be freed on the GUI thread while a worker's order change tells the
// listeners: once its removal returns it must never be told again.
TEST_F(ImageProjectOrdersTest, AListenerRemovedFromAnotherThreadIsNeverToldAfterItsRemovalReturns)
{
    ImageProject &project = *m_kit->project;
    Order *order = project.getCurrentOrder();
    // Each round holds the telling inside the first listener while the second is removed; the
    // order in which the removal and the rest of the telling then run varies from round to round.
    for (int round = 0; round < 200; ++round) {
        SCOPED_TRACE(round);
        std::latch entered(1);
        std::latch open(1);
        OrdersTestActingListener gate([&] {
            entered.count_down();
            open.wait();
        });
        OrdersTestCountingListener removedOne;
        // The gate must be added first, so that it is told first and holds the telling before it
        // reaches the second listener.
        project.addOrderChangedListener(&gate);
        project.addOrderChangedListener(&removedOne);
        {
            test::Worker teller([&] { project.setCurrentOrder(order); });
            // From here on the telling is known to be under way and parked inside the gate.
            entered.wait();
            std::latch removing(1);
            test::Worker remover([&] {
                removing.count_down();
                project.removeOrderChangedListener(&removedOne);
                // Set after the removal has returned, so a call that sees it is one that came too
                // late.
                removedOne.removed = true;
            });
            // Waits until the remover is running, then opens the gate, so that the removal and the
            // rest of the telling overlap.
            removing.wait();
            open.count_down();
        }
        // Read after the block, because the workers and the latch they use end with it.
        EXPECT_EQ(removedOne.callsAfterRemoval, 0);
        EXPECT_TRUE(removedOne.removed);
        project.removeOrderChangedListener(&gate);
    }
}

TEST_F(ImageProjectOrdersTest, ListenersMayChangeTheListenersWhileTheyAreTold)
{
    ImageProject &project = *m_kit->project;
    OrdersTestCountingListener removedByFirst;
    OrdersTestCountingListener addedByFirst;
    // Takes out a listener further down the list and adds another, both in the middle of a
    // telling.
    OrdersTestActingListener first([&] {
        project.removeOrderChangedListener(&removedByFirst);
        project.addOrderChangedListener(&addedByFirst);
    });
    OrdersTestCountingListener last;
    project.addOrderChangedListener(&first);
    project.addOrderChangedListener(&removedByFirst);
    project.addOrderChangedListener(&last);

    project.orderChanged();
    // It was still in the list when the telling began, yet must be passed over once removed.
    EXPECT_EQ(removedByFirst.calls, 0);
    EXPECT_EQ(last.calls, 1);
    EXPECT_EQ(addedByFirst.calls, 0) << "told from the next change on";
    // The action runs again, removing a listener already gone and adding one already there; the
    // added one must still be told just once this time.
    project.orderChanged();
    EXPECT_EQ(addedByFirst.calls, 1);
    EXPECT_EQ(last.calls, 2);
    // These are destroyed before the project, which would otherwise keep pointers to them.
    for (ImageProject::OrderListener *listener :
         std::vector<ImageProject::OrderListener *>{&first, &last, &addedByFirst})
        project.removeOrderChangedListener(listener);
}

} // namespace
} // namespace orvella
