/*
 * Gives tests of OrderManageTool a complete setting without a real server: a fake storefront, a
 * test lab and two local projects that the served orders refer to. SetUp fills in the address,
 * lab, account, projects and order list before it creates the tool. A test can then start a run on
 * the tool, wait for it with waitForRuns, and look at the orders in memory through byIden or at
 * the saved ones through orderNames.
 */
#pragma once

#include "base/AppState.h"
#include "base/settings/PhotographerAccount.h"
#include "lab/OrvelLab.h"
#include "order/Order.h"
#include "project/ImageProject.h"
#include "storefront/MarketOrder.h"
#include "storefront/MarketOrderList.h"
#include "storefront/OrderManageTool.h"
#include "storefront/WebAlbumPreferences.h"

#include "support/EventWait.h"
#include "support/FakeStorefront.h"
#include "support/MarketOrderListBuilder.h"
#include "support/OrderTestProject.h"
#include "support/StorefrontProjects.h"
#include "support/TempHomeTest.h"
#include "base/settings/ServiceAddresses.h"

#include <gtest/gtest.h>

namespace orvella::test {

using Builder = MarketOrderListBuilder;

// Used both for the local project and for the orders' projectIden; the two must agree for an order
// to find its project.
inline const QString kSmith = QStringLiteral("1700000000001");
inline const QString kJones = QStringLiteral("1700000000002");

// Two local projects of the test lab (threshold 20.00) and the storefront's order list for them:
// 57 Pass for Smith, 58 Pass for Jones, 59 Warn for Smith, 60 Pass for Smith of an image Smith
// lacks, 61 Pass for Smith in a size the lab lacks.
class OrderManageFixture : public TempHomeTest
{
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        AppState::resetForTests();
        ServiceAddresses::setStorefrontAddress(store.server.url(QStringLiteral("/")));
        lab = makeTestLab();
        lab->setSubTotalThreshHold(20.0);
        AppState::setLab(lab, lab->getLabID(), lab->getLabName());
        PhotographerAccount::setPhotographerID(QStringLiteral("acct 7"));
        WebAlbumPreferences::setUserPassword(QStringLiteral("5f933566e6a228758725650790720349"));
        smith = {QStringLiteral("p1"), kSmith, QStringLiteral("Smith"), {QStringLiteral("IMG_1.JPG"), QStringLiteral("IMG_2.JPG")}};
        jones = {QStringLiteral("p2"), kJones, QStringLiteral("Jones"), {QStringLiteral("IMG_A.JPG")}};
        ASSERT_TRUE(smith.make());
        ASSERT_TRUE(jones.make());
        store.serveMarketOrders(orders().xml());
        tool = OrderManageTool::create();
    }
    // The tool goes first, while the lab state it was created under is still in place.
    void TearDown() override
    {
        tool.reset();
        AppState::resetForTests();
        TempHomeTest::TearDown();
    }

    static Builder::Item order(const char *iden, const QString &project, const QString &image)
    {
        Builder::Item item;
        item.orderIden = QLatin1String(iden);
        item.projectIden = project;
        item.prints = QList<Builder::Print>{Builder::Print{image}};
        return item;
    }
    static Builder orders()
    {
        Builder::Item warn = order("59", kSmith, QStringLiteral("IMG_2.JPG"));
        // 5 lies under the lab's threshold of 20.00, which gives the Warn.
        warn.subtotal = QStringLiteral("5");
        Builder::Item bigSize = order("61", kSmith, QStringLiteral("IMG_2.JPG"));
        // Safe to reach into, because order() has put exactly one print in the list.
        bigSize.prints->first().size = QStringLiteral("11x14");
        return Builder()
            .add(order("57", kSmith, QStringLiteral("IMG_1.JPG")))
            .add(order("58", kJones, QStringLiteral("IMG_A.JPG")))
            .add(warn)
            .add(order("60", kSmith, QStringLiteral("IMG_9.JPG")))
            .add(bigSize);
    }

    // Searches the list the tool holds at this moment and returns null if the id is not there, so
    // check the result before using it.
    std::shared_ptr<MarketOrder> byIden(const QString &iden) const
    {
        for (const std::shared_ptr<MarketOrder> &order : tool->getMarketOrderList()->getOrders()) {
            if (order->getOrderID() == iden)
                return order;
        }
        return nullptr;
    }
    // The names of the orders the project's folder holds now.
    static QStringList orderNames(const StorefrontProject &project)
    {
        // Opens the project anew from its folder, so only saved orders count. If that fails, the
        // test is marked as failed and the list comes back empty.
        ImageProject::OpenResult opened = ImageProject::getProject(project.projectDir(), nullptr, false);
        EXPECT_TRUE(opened) << opened.message.toStdString();
        QStringList names;
        if (opened) {
            for (const Order *order : opened.project->getAllOrders())
                names.append(order->getOrderName());
        }
        return names;
    }
    void waitForRuns() const
    {
        // A handler that does not exist counts as finished, so call this after the run has been
        // started, or it returns at once. The handlers are fetched anew on each check. A failed
        // ASSERT leaves only this method; the calling test goes on.
        ASSERT_TRUE(waitUntil([this] {
            const auto update = tool->getUpdateHandler();
            const auto import = tool->getImportHandler();
            return (!update || !update->isActive()) && (!import || !import->isActive());
        }));
    }

    // Declared first and so destroyed last: the server outlives the tool that talks to it.
    FakeStorefront store;
    std::shared_ptr<OrvelLab> lab;
    StorefrontProject smith;
    StorefrontProject jones;
    std::shared_ptr<OrderManageTool> tool;
};

} // namespace orvella::test
