/*
 * Checks how MarketOrderList turns the storefront's XML order list into orders with a status,
 * decoded attributes and a grouping by event. A test usually describes orders through the builder,
 * loads the resulting file and reads the orders or the flattened rows back. The status depends on
 * state made before the load, namely the current lab and a local project, so SetUp prepares both
 * ahead of the manager and the list. One test skips the file and drives updateStatus on a lone
 * order, to pin down how one status gives way to another.
 */
#include "storefront/MarketOrderList.h"

#include "base/AppState.h"
#include "lab/OrvelLab.h"
#include "proofing/ProjectManager.h"
#include "proofing/StudioProject.h"
#include "storefront/MarketOrder.h"

#include "support/MarketOrderListBuilder.h"
#include "support/OrderTestProject.h"
#include "support/StorefrontProjects.h"
#include "support/TempHomeTest.h"

#include <gtest/gtest.h>

namespace orvella::test {
namespace {

using Builder = MarketOrderListBuilder;

// The test lab (id "1", price threshold 20.00) and one local project, 1700000000001, whose
// IMG_2.JPG must be located.
class MarketOrderListTest : public TempHomeTest
{
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        // AppState is reached through static calls, so what an earlier test left there is cleared
        // before the lab is set, and again in TearDown.
        AppState::resetForTests();
        lab = makeTestLab();
        lab->setSubTotalThreshHold(20.0);
        AppState::setLab(lab, lab->getLabID(), lab->getLabName());
        StorefrontProject project{QStringLiteral("p1"), QStringLiteral("1700000000001"), QStringLiteral("Smith"),
                                  {QStringLiteral("IMG_1.JPG"), QStringLiteral("IMG_2.JPG"), QStringLiteral("IMG_3.JPG")}};
        // Without its original, IMG_2.JPG gets image flag 1 and stops an order that prints it.
        project.withoutOriginal = {QStringLiteral("IMG_2.JPG")};
        // The project is made before the manager, so it is there whenever the manager looks for
        // projects.
        ASSERT_TRUE(project.make());
        manager = std::make_unique<ProjectManager>();
        list = std::make_unique<MarketOrderList>(manager.get(), lab);
    }
    // The list was given a raw pointer to the manager, so it goes first.
    void TearDown() override
    {
        list.reset();
        manager.reset();
        AppState::resetForTests();
        TempHomeTest::TearDown();
    }

    // Writes over the same file each time. A successful load replaces the earlier orders, which
    // lets one test load many cases in turn.
    bool load(const Builder &builder)
    {
        return list->loadMarketOrderList(writeFile(QStringLiteral("market-order-list.xml"), builder.xml()));
    }
    // Call it only after a load that gave at least one order, as at(0) needs one. The list owns
    // the order, so don't keep the reference across another successful load.
    const MarketOrder &only() const { return *list->getOrders().at(0); }

    std::shared_ptr<OrvelLab> lab;
    std::unique_ptr<ProjectManager> manager;
    std::unique_ptr<MarketOrderList> list;
};

// Sets the optional print list even when it is empty. That is a different input from
// prints.reset(), which leaves the item without a list; both have to end as an incomplete order.
Builder::Item withPrints(QList<Builder::Print> prints)
{
    Builder::Item item;
    item.prints = std::move(prints);
    return item;
}

TEST_F(MarketOrderListTest, EachOrderGetsTheStatusOfItsChecks)
{
    struct Case
    {
        const char *what;
        Builder::Item item;
        int status;
        QString message;
        // Expected flags of the first print, compared only where the order has prints.
        int firstFlags = 0;
    };
    Builder::Item otherLab;
    otherLab.catalogIden = QStringLiteral("9");
    Builder::Item unknownProject;
    unknownProject.projectIden = QStringLiteral("404");
    // The prints are missing as well, so two reasons for Void apply; the expected message is the
    // one about the project.
    unknownProject.prints.reset();
    // Left at the builder's defaults, so it also serves as the control that passes each check.
    // With the threshold at 20.00, reaching it is enough and 19.99 is not.
    Builder::Item atThreshold;
    Builder::Item belowThreshold;
    belowThreshold.subtotal = QStringLiteral("19.99");
    Builder::Item noPrints;
    noPrints.prints.reset();
    const Builder::Item emptyPrints = withPrints({});
    const Builder::Item toLocate = withPrints({{QStringLiteral("IMG_2.JPG")}});
    Builder::Print custom{QStringLiteral("IMG_1.JPG")};
    // A custom size stops the order by itself: the image is complete and its flags stay 0.
    custom.customSize = QStringLiteral("1");
    const Builder::Item customSize = withPrints({custom});
    // An image the project lacks is no reason to stop at this stage: the order passes with flags
    // 0.
    const Builder::Item notInProject = withPrints({{QStringLiteral("IMG_9.JPG")}});
    // Both a Warn and a Stop reason apply. The graver Stop wins, and its message replaces the one
    // about the subtotal.
    Builder::Item warnWithIssues = toLocate;
    warnWithIssues.subtotal = QStringLiteral("10");
    // Void outranks the image issues. The expected flags are 0, though the same image gives 1 in
    // an order for the right lab.
    Builder::Item voidWithIssues = toLocate;
    voidWithIssues.catalogIden = QStringLiteral("2");

    const Case cases[] = {
        {"another lab", otherLab, MarketOrder::OrderStatusVoid, QStringLiteral("Unknown Catalog")},
        {"unknown project", unknownProject, MarketOrder::OrderStatusVoid, QStringLiteral("Unknown Project")},
        {"subtotal at the threshold", atThreshold, MarketOrder::OrderStatusPass, QStringLiteral("")},
        {"subtotal below", belowThreshold, MarketOrder::OrderStatusWarn,
         QStringLiteral("Subtotal does not pass price threshhold")},
        {"no prints", noPrints, MarketOrder::OrderStatusVoid, QStringLiteral("Incomplete Order")},
        {"empty prints", emptyPrints, MarketOrder::OrderStatusVoid, QStringLiteral("Incomplete Order")},
        {"image to locate", toLocate, MarketOrder::OrderStatusStop, QStringLiteral("Issues with the Images"), 1},
        {"custom size", customSize, MarketOrder::OrderStatusStop, QStringLiteral("Issues with the Images")},
        {"image not in the project", notInProject, MarketOrder::OrderStatusPass, QStringLiteral("")},
        {"warn with image issues", warnWithIssues, MarketOrder::OrderStatusStop,
         QStringLiteral("Issues with the Images"), 1},
        {"void with image issues", voidWithIssues, MarketOrder::OrderStatusVoid, QStringLiteral("Unknown Catalog")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(load(Builder().add(c.item)));
        const MarketOrder &order = only();
        EXPECT_EQ(order.getStatus(), c.status);
        EXPECT_EQ(order.getStatusMessage(), c.message);
        // Orders without prints, or with an empty list, have no first print to look at.
        if (order.getOrderPrints() && !order.getPrintList().isEmpty()) {
            EXPECT_EQ(order.getPrintList().first().first().getImageFlags(), c.firstFlags);
        }
        // An order gets its project only if both the lab and the project are known. One that is
        // void for lack of prints still has it.
        const bool projectKnown = c.item.catalogIden == QLatin1String("1") && c.item.projectIden != QLatin1String("404");
        EXPECT_EQ(order.getStudioProject() != nullptr, projectKnown);
    }
}

TEST_F(MarketOrderListTest, AGoodPrintKeepsItsProxyAndAPrintOfAnUnknownProjectIsNotChecked)
{
    // IMG_2.JPG would be flagged under the local project, so flags of 0 show that the check was
    // not made.
    Builder::Item unknown = withPrints({{QStringLiteral("IMG_2.JPG")}});
    unknown.projectIden = QStringLiteral("404");
    unknown.orderIden = QStringLiteral("58");
    ASSERT_TRUE(load(Builder().add(withPrints({{QStringLiteral("IMG_1.JPG")}})).add(unknown)));
    const MarketOrder::OrderPrint &good = list->getOrders().at(0)->getPrintList().first().first();
    EXPECT_FALSE(good.getLowResImageFile().isNull());
    const MarketOrder::OrderPrint &unchecked = list->getOrders().at(1)->getPrintList().first().first();
    EXPECT_EQ(unchecked.getImageFlags(), 0);
    EXPECT_TRUE(unchecked.getLowResImageFile().isNull());
}

TEST_F(MarketOrderListTest, SeverityOnlyGrowsAndSentKeepsTheMessage)
{
    MarketOrder order(QStringLiteral("1"), QStringLiteral("ev"));
    order.updateStatus(MarketOrder::ErrorStatus::ErrorStatusFailSubTotal);
    // A null status after a warning must not bring the order back to Pass.
    order.updateStatus(MarketOrder::ErrorStatus::ErrorStatusNull);
    EXPECT_TRUE(order.hasWarnCondition());
    order.updateStatus(MarketOrder::ErrorStatus::ErrorStatusHasImageIssues);
    EXPECT_TRUE(order.hasStopCondition());
    order.updateStatus(MarketOrder::ErrorStatus::ErrorStatusUnknownProject);
    // Equal or lower severity changes nothing: this is Void as well, yet the message stays with
    // the first Void reason, and the image issues after it cannot lower the status.
    order.updateStatus(MarketOrder::ErrorStatus::ErrorStatusIncompleteOrder);
    order.updateStatus(MarketOrder::ErrorStatus::ErrorStatusHasImageIssues);
    EXPECT_TRUE(order.hasVoidCondition());
    EXPECT_EQ(order.getStatusMessage(), QStringLiteral("Unknown Project"));
    // Sent is set directly, past the severity rule: even a void order then counts as safe and no
    // longer as failed, while its old message remains.
    order.setOrderStatusSent();
    EXPECT_TRUE(order.hasSentCondition());
    EXPECT_TRUE(order.hasSafeCondition());
    EXPECT_FALSE(order.hasFailCondition());
    EXPECT_EQ(order.getStatusMessage(), QStringLiteral("Unknown Project"));
}

TEST_F(MarketOrderListTest, ReadsDatesNamesAndTotals)
{
    Builder::Item dated;
    Builder::Item undated;
    undated.orderIden = QStringLiteral("58");
    undated.orderDate = QString();
    // A first name of blanks counts as none, so the order name reads "No. 58 Lee" without a gap.
    // With no billing block at all, only "No. 59" is left.
    undated.bill->fname = QStringLiteral("  ");
    undated.ship.reset();
    Builder::Item unbilled;
    unbilled.orderIden = QStringLiteral("59");
    unbilled.bill.reset();
    ASSERT_TRUE(load(Builder().add(dated).add(undated).add(unbilled)));
    const MarketOrder &first = *list->getOrders().at(0);
    EXPECT_EQ(first.getOrderDate(), 1700000000000);
    EXPECT_EQ(first.getOrderName(), QStringLiteral("No. 57 Ann Lee"));
    EXPECT_DOUBLE_EQ(first.getOrderTotalDue(), 25.5);
    ASSERT_TRUE(first.getShipToInfo());
    EXPECT_EQ(first.getShipToInfo()->getCountry(), QStringLiteral("US"));
    EXPECT_EQ(first.getBillToInfo()->getEmail(), QStringLiteral("ann@example.com"));
    const MarketOrder &second = *list->getOrders().at(1);
    // A missing date reads as 0 and does not fail the load.
    EXPECT_EQ(second.getOrderDate(), 0);
    EXPECT_EQ(second.getOrderName(), QStringLiteral("No. 58 Lee"));
    EXPECT_FALSE(second.getShipToInfo());
    EXPECT_EQ(list->getOrders().at(2)->getOrderName(), QStringLiteral("No. 59"));
}

TEST_F(MarketOrderListTest, DecodesTheTextAttributesAndIgnoresAStrayService)
{
    Builder::Print print{QStringLiteral("IMG_1.JPG"), QStringLiteral("5x7")};
    print.services = {QStringLiteral("A1"), QStringLiteral("B 2")};
    // Empty numbers read as 0, unlike a word such as "two", which makes the whole file fail.
    print.qty = QString();
    print.cost = QString();
    print.customSize = QString();
    Builder::Item item = withPrints({print});
    // A service that belongs to no print must not turn up among the services of the print.
    item.strayServices = {QStringLiteral("X9")};
    item.bill->fname = QStringLiteral("René Marie");
    const Builder builder = Builder().add(item);
    // Confirms that the file really holds encoded text, with é as its two UTF-8 bytes and the
    // space as a plus sign; otherwise the decoding below would prove nothing.
    ASSERT_TRUE(builder.xml().contains("Ren%C3%A9+Marie"));
    ASSERT_TRUE(load(builder));
    const MarketOrder &order = only();
    EXPECT_EQ(order.getBillToInfo()->fname, QStringLiteral("René Marie"));
    // Copied into a local object, because value() returns a temporary list.
    const MarketOrder::OrderPrint read = order.getPrintList().value(QStringLiteral("IMG_1.JPG")).first();
    EXPECT_EQ(read.getPrintSize(), QStringLiteral("5x7"));
    EXPECT_EQ(read.getServices(), (QStringList{QStringLiteral("A1"), QStringLiteral("B 2")}));
    EXPECT_EQ(read.getQuantity(), 0);
    EXPECT_EQ(read.getCost(), 0.0);
    EXPECT_EQ(read.getCustomSize(), 0);
}

TEST_F(MarketOrderListTest, GroupsOrdersByEventInFileOrder)
{
    Builder builder;
    const QStringList events = {QStringLiteral("ev1"), QStringLiteral("ev2"), QStringLiteral("ev1"),
                                QStringLiteral("ev1")};
    for (int i = 0; i < events.size(); ++i) {
        Builder::Item item;
        item.orderIden = QString::number(60 + i);
        item.eventIden = events.at(i);
        // Name and home differ from order to order, which shows that an event keeps those of its
        // first order: "Name 0" and "home-0".
        item.eventName = QStringLiteral("Name %1").arg(i);
        item.eventHome = QStringLiteral("home-%1").arg(i);
        builder.add(item);
    }
    ASSERT_TRUE(load(builder));
    ASSERT_EQ(list->getEvents().size(), 2u);
    const MarketOrderList::MarketEventItem &first = *list->getEvents().at(0);
    EXPECT_EQ(first.getEventIden(), QStringLiteral("ev1"));
    EXPECT_EQ(first.getEventName(), QStringLiteral("Name 0"));
    EXPECT_EQ(first.getEventHome(), QStringLiteral("home-0"));
    ASSERT_EQ(first.getOrders().size(), 3);
    EXPECT_EQ(first.getOrders().at(2)->getOrderID(), QStringLiteral("63"));
    EXPECT_EQ(list->getEvents().at(1)->getEventIden(), QStringLiteral("ev2"));
    // Rows are flattened with each event ahead of its orders: 0 is ev1, 1 to 3 are orders 60, 62
    // and 63, 4 is ev2 and 5 is order 61. Two events and four orders make 6.
    EXPECT_EQ(list->getSize(), 6);
    EXPECT_EQ(list->getElementAt(0).event, &first);
    EXPECT_EQ(list->getElementAt(0).order, nullptr);
    EXPECT_EQ(list->getElementAt(1).order->getOrderID(), QStringLiteral("60"));
    EXPECT_EQ(list->getElementAt(4).event->getEventIden(), QStringLiteral("ev2"));
    EXPECT_EQ(list->getElementAt(5).order->getOrderID(), QStringLiteral("61"));
    // An index past either end gives an element with null pointers, not a failure.
    EXPECT_EQ(list->getElementAt(6).event, nullptr);
    EXPECT_EQ(list->getElementAt(-1).event, nullptr);
}

TEST_F(MarketOrderListTest, AFileThatDoesNotReadChangesNothing)
{
    // This one good order has to survive each failed load below.
    ASSERT_TRUE(load(Builder().add({})));
    Builder::Item noCatalog;
    noCatalog.catalogIden = QString();
    Builder::Item wordTotal;
    wordTotal.subtotal = QStringLiteral("twenty");
    Builder::Item wordIden;
    wordIden.orderIden = QStringLiteral("5x");
    Builder::Item farDate;
    // Still fits a signed 64-bit integer, so it has to be refused for its range and not for
    // overflow.
    farDate.orderDate = QStringLiteral("1700000000000000000");
    Builder::Print badQty{QStringLiteral("IMG_1.JPG")};
    badQty.qty = QStringLiteral("two");
    // Two orders against the one already loaded, so taking over part of a file would show in the
    // count.
    QByteArray cut = Builder().add({}).add({}).xml();
    cut.chop(40);
    // The whole list read, then content after its end.
    const QByteArray trailing = Builder().add({}).add({}).xml() + "h";
    const QByteArray files[] = {cut, trailing, Builder().add(noCatalog).xml(), Builder().add(wordTotal).xml(),
                                Builder().add(wordIden).xml(), Builder().add(farDate).xml(),
                                Builder().add(withPrints({badQty})).xml()};
    for (const QByteArray &file : files) {
        SCOPED_TRACE(file.toStdString());
        EXPECT_FALSE(list->loadMarketOrderList(writeFile(QStringLiteral("bad.xml"), file)));
        ASSERT_EQ(list->getOrders().size(), 1);
        EXPECT_EQ(only().getOrderID(), QStringLiteral("57"));
    }
    EXPECT_FALSE(list->loadMarketOrderList(pathInHome(QStringLiteral("none.xml"))));
    EXPECT_EQ(list->getOrders().size(), 1);
}

TEST_F(MarketOrderListTest, TellsItsListenersOfANewList)
{
    struct Counter : MarketOrderList::TreeModelListener
    {
        int changes = 0;
        void treeStructureChanged(const MarketOrderList &) override { ++changes; }
    } counter;
    list->addTreeModelListener(&counter);
    ASSERT_TRUE(load(Builder().add({})));
    // A failed load must not notify, so the count stays at the 1 from the good load.
    EXPECT_FALSE(list->loadMarketOrderList(pathInHome(QStringLiteral("none.xml"))));
    EXPECT_EQ(counter.changes, 1);
    // The list outlives this local listener and holds its address, so it has to be removed before
    // the test ends. The reload then shows that it is no longer called.
    list->removeTreeModelListener(&counter);
    list->reload();
    EXPECT_EQ(counter.changes, 1);
}

} // namespace
} // namespace orvella::test
