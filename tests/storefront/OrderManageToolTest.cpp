/*
 * Drives the order tool through download, marking and import against a fake storefront, whose list
 * holds the five orders 57 to 61. A download fills the market order list and empties the marked
 * list; an import then books orders into the Smith and Jones projects and moves the booked ones
 * from Pass to Sent. Tests that start background work call waitForRuns before they look at the
 * outcome. Orders are fetched through byIden at the point of use, because a download can replace
 * the list they belong to.
 */
#include "storefront/OrderManageTool.h"
#include "storefront/OrderManageFixture.h"

#include "base/AppState.h"
#include "base/settings/PhotographerAccount.h"
#include "lab/OrvelLab.h"
#include "order/Order.h"
#include "project/ImageProject.h"
#include "project/ProjectLock.h"
#include "storefront/MarketOrder.h"
#include "storefront/MarketOrderList.h"
#include "storefront/WebAlbumPreferences.h"

#include "support/EventWait.h"
#include "support/FakeStorefront.h"
#include "support/LockHolder.h"
#include "support/LogCapture.h"
#include "support/MarketOrderListBuilder.h"
#include "support/OrderTestProject.h"
#include "support/ScriptedUser.h"
#include "support/StorefrontProjects.h"
#include "support/TempHomeTest.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QThread>

#include <gtest/gtest.h>

namespace orvella::test {
namespace {

using OrderManageToolTest = OrderManageFixture;

TEST_F(OrderManageToolTest, TheDownloadAsksForTheAccountsOrdersAndLogsTheFunctionOnly)
{
    std::string log;
    {
        const LogCapture capture;
        ASSERT_TRUE(tool->generateMarketOrderList());
        log = capture.text();
    }
    const QList<FakeWebServer::Request> requests = store.marketOrderRequests();
    ASSERT_EQ(requests.size(), 1);
    EXPECT_TRUE(requests.first().query.contains("function=market_order_query&parameters=acct+7|*|5f4dcc3b"))
        << requests.first().query.toStdString();
    EXPECT_NE(log.find("function=market_order_query"), std::string::npos) << log;
    // Account, digest, parameter key and the name Ann Lee must stay out of the log, so logging the
    // whole query would fail here even though the function name is wanted.
    for (const char *secret : {"acct", "5f4dcc3b", "parameters", "Ann", "Lee"})
        EXPECT_EQ(log.find(secret), std::string::npos) << secret << " in " << log;

    const QFileInfo file(OrderManageTool::marketOrderListFile());
    EXPECT_EQ(file.dir().dirName(), QStringLiteral("System Preferences"));
    // Exact equality also rules out group and other access. Qt reports the owner's rights a second
    // time as the current user's, which is why four flags stand for read and write by one person.
    EXPECT_EQ(file.permissions(),
              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser);
    EXPECT_EQ(tool->getMarketOrderList()->getOrders().size(), 5);
    EXPECT_TRUE(byIden(QStringLiteral("57"))->hasPassCondition());
    EXPECT_TRUE(byIden(QStringLiteral("59"))->hasWarnCondition());
}

TEST_F(OrderManageToolTest, ASuccessfulDownloadEmptiesTheMarkedListAndAFailedOneKeepsEverything)
{
    ASSERT_TRUE(tool->generateMarketOrderList());
    tool->putIntoMarkedList(byIden(QStringLiteral("57")));
    ASSERT_TRUE(tool->hasInMarkedList(*byIden(QStringLiteral("57"))));
    ASSERT_TRUE(tool->generateMarketOrderList());
    EXPECT_TRUE(tool->getMarkedList().isEmpty());

    tool->putIntoMarkedList(byIden(QStringLiteral("57")));
    const std::shared_ptr<MarketOrderList> before = tool->getMarketOrderList();
    // A cut-off document and an empty body both count as failed downloads, yet the call returns
    // true, so its result does not tell whether a new list arrived. Comparing the pointers shows
    // that the old list object itself was kept.
    for (const QByteArray &reply : {QByteArray("<market-order-list><market-order-item"), QByteArray()}) {
        store.serveMarketOrders(reply);
        ASSERT_TRUE(tool->generateMarketOrderList());
        EXPECT_EQ(tool->getMarketOrderList(), before);
        EXPECT_EQ(tool->getMarkedList().size(), 1);
    }
}

TEST_F(OrderManageToolTest, AnOldFileThatCannotBeDeletedStopsTheDownload)
{
    // A directory with something in it now stands at the file's path, and a plain file removal
    // cannot delete that. The empty request list shows that the removal is tried before the server
    // is asked.
    ASSERT_TRUE(QDir().mkpath(OrderManageTool::marketOrderListFile() + QStringLiteral("/kept")));
    EXPECT_FALSE(tool->generateMarketOrderList());
    EXPECT_TRUE(store.marketOrderRequests().isEmpty());
}

TEST_F(OrderManageToolTest, TheMarkedStatusIsTheLowestOfTheMarkedOrders)
{
    OrderManageTool::MarkedOrderList &marked = tool->getMarkedList();
    EXPECT_EQ(marked.getMarkedStatus(), MarketOrder::OrderStatusSent);
    ASSERT_TRUE(tool->generateMarketOrderList());
    EXPECT_FALSE(marked.isImportEnabled());
    tool->putIntoMarkedList(byIden(QStringLiteral("59")));
    EXPECT_TRUE(marked.isImportEnabled());
    EXPECT_FALSE(marked.isUploadEnabled());
    tool->rmvFromMarkedList(*byIden(QStringLiteral("59")));
    // Nothing is marked any more, yet Stop is expected here and not the Sent of the untouched
    // list, so the status cannot serve as a test for emptiness.
    EXPECT_EQ(marked.getMarkedStatus(), MarketOrder::OrderStatusStop);
    tool->putIntoMarkedList(byIden(QStringLiteral("57")));
    // Order 57 is Pass and 58 is now Sent, so the expected minimum is Pass, which ranks below
    // Sent. Upload is enabled for this mix, while the lone Warn order above allowed import only.
    byIden(QStringLiteral("58"))->setOrderStatusSent();
    tool->putIntoMarkedList(byIden(QStringLiteral("58")));
    EXPECT_TRUE(marked.isUploadEnabled());
    EXPECT_EQ(marked.getMarkedStatus(), MarketOrder::OrderStatusPass);
}

TEST_F(OrderManageToolTest, ImportingWithNothingMarkedWarnsAndStartsNothing)
{
    tool->importMarkedOrders();
    const auto shown = ScriptedUser::current().shownTitled(QStringLiteral("WARNING - Import Orders Warning !"));
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown.front().message.text, QStringLiteral("No Orders Selected"));
    EXPECT_EQ(tool->getImportHandler(), nullptr);
}

TEST_F(OrderManageToolTest, WithAutoImportOffTheBackgroundDownloadChangesNoProject)
{
    tool->loadSystemTool();
    waitForRuns();
    EXPECT_EQ(tool->getMarketOrderList()->getOrders().size(), 5);
    EXPECT_EQ(tool->getImportHandler(), nullptr);
    EXPECT_EQ(orderNames(smith), QStringList{QStringLiteral("Order1")});
}

TEST_F(OrderManageToolTest, AutoImportBooksEveryPassOrderIntoItsOwnProject)
{
    tool->getConfigData().setAutoImportEnabled(true);
    std::string errors;
    {
        // The capture spans waitForRuns as well, because the complaints about orders 60 and 61 may
        // be written after loadSystemTool has returned.
        const LogCapture capture(std::cerr);
        tool->loadSystemTool();
        waitForRuns();
        errors = capture.text();
    }
    EXPECT_TRUE(byIden(QStringLiteral("57"))->hasSentCondition());
    EXPECT_TRUE(byIden(QStringLiteral("58"))->hasSentCondition());
    EXPECT_TRUE(byIden(QStringLiteral("59"))->hasWarnCondition());
    // Incomplete: an image the project lacks, a size the lab lacks.
    EXPECT_TRUE(byIden(QStringLiteral("60"))->hasPassCondition());
    EXPECT_TRUE(byIden(QStringLiteral("61"))->hasPassCondition());
    EXPECT_NE(errors.find("order 60 is incomplete"), std::string::npos) << errors;
    EXPECT_NE(errors.find("order 61 is incomplete"), std::string::npos) << errors;
    EXPECT_EQ(orderNames(smith), (QStringList{QStringLiteral("Order1"), QStringLiteral("No. 57 Ann Lee")}));
    EXPECT_EQ(orderNames(jones), (QStringList{QStringLiteral("Order1"), QStringLiteral("No. 58 Ann Lee")}));
}

TEST_F(OrderManageToolTest, SavingTheSettingsReReadsTheLastDownload)
{
    ASSERT_TRUE(tool->generateMarketOrderList());
    tool->putIntoMarkedList(byIden(QStringLiteral("57")));
    // The downloaded list was first judged under the old threshold, where 57 passed. With 30.0 the
    // same order turns to Warn, without a second call to generateMarketOrderList.
    tool->getConfigData().setSubTotalThreshHold(30.0);
    ASSERT_TRUE(tool->getConfigData().saveOrderManagePreferences());
    ASSERT_TRUE(tool->updateConfiguration());
    EXPECT_TRUE(byIden(QStringLiteral("57"))->hasWarnCondition());
    EXPECT_TRUE(tool->getMarkedList().isEmpty());
}

// Where each order of the projects goes: the open project takes its order on the GUI thread and
// holds it itself; a project another installation holds is skipped and its order stays Pass.
TEST_F(OrderManageToolTest, EachOrderGoesIntoItsProjectAsItsLockAllows)
{
    ImageProject::OpenResult open = ImageProject::getProject(smith.projectDir(), nullptr, false);
    ASSERT_TRUE(open) << open.message.toStdString();
    AppState::setProject(open.project.get());
    ASSERT_TRUE(tool->generateMarketOrderList());
    ASSERT_TRUE(byIden(QStringLiteral("57"))->hasPassCondition());

    LockHolder other(ProjectLock::lockFilePath(jones.projectDir()));
    ASSERT_TRUE(other.holds());
    bool shownOnGuiThread = false;
    // The flag is overwritten on each call, so it ends true only if the last order shown was 57
    // and arrived on the GUI thread. It is captured by reference and must outlive the import.
    tool->setOrderShownListener([&shownOnGuiThread](Order &order) {
        shownOnGuiThread = QThread::currentThread() == QCoreApplication::instance()->thread()
                           && order.getOrderName() == QStringLiteral("No. 57 Ann Lee");
    });
    tool->putIntoMarkedList(byIden(QStringLiteral("57")));
    tool->putIntoMarkedList(byIden(QStringLiteral("58")));
    std::string errors;
    {
        const LogCapture capture(std::cerr);
        tool->importMarkedOrders();
        waitForRuns();
        errors = capture.text();
    }
    EXPECT_TRUE(shownOnGuiThread);
    EXPECT_NE(open.project->getOrder(QStringLiteral("No. 57 Ann Lee")), nullptr);
    EXPECT_TRUE(byIden(QStringLiteral("57"))->hasSentCondition());
    EXPECT_TRUE(byIden(QStringLiteral("58"))->hasPassCondition());
    EXPECT_NE(errors.find("project Jones is in use"), std::string::npos) << errors;
    // The app state was given a plain pointer, so it is cleared before the project is released.
    // The Jones lock is given up too before the order names are read back.
    AppState::setProject(nullptr);
    open.project.reset();
    other.end();
    EXPECT_EQ(orderNames(smith), (QStringList{QStringLiteral("Order1"), QStringLiteral("No. 57 Ann Lee")}));
    EXPECT_EQ(orderNames(jones), QStringList{QStringLiteral("Order1")});
}

} // namespace
} // namespace orvella::test
