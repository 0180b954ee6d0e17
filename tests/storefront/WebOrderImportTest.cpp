/*
 * Runs whole imports from a fake storefront into a project and checks both what is booked and what
 * is left alone when a stage fails. An import splits the id text, downloads and checks images,
 * sizes, albums and addresses, then writes the order and its album groups, and marks the orders as
 * processed at the very end. Most failure tests lean on that order: they compare every project
 * file byte for byte before and after, and expect no order to be marked. The fixture's store must
 * be loaded with its orders before import() is called, and later settings on it override single
 * replies.
 */
#include "storefront/WebOrder.h"

#include "base/FileUtils.h"
#include "project/group/ImageGroup.h"
#include "storefront/WebOrderFixture.h"
#include "support/CreationModes.h"
#include "support/EventWait.h"
#include "support/OutsideTool.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace orvella::test {
namespace {

using Image = WebOrderReplies::Image;
using Album = WebOrderReplies::Album;
using StoreOrder = WebOrderReplies::StoreOrder;

// Gives the tests a project with three published images that is already saved, along with short
// ways to import and to read the outcome.
class WebOrderImportTest : public WebOrderFixture
{
protected:
    void SetUp() override
    {
        // The base goes first, since it makes the project that the images are added to.
        WebOrderFixture::SetUp();
        for (const char *name : {"IMG_1.JPG", "IMG_2.JPG", "IMG_3.JPG"})
            publishedImage(QString::fromLatin1(name));
        // Saved now, so that the file snapshots of the tests start from a written project and a
        // difference can be laid to the import.
        project().saveProjectNow();
    }

    WebOrder::ImportResult import(const QString &ids, const QString &name = QStringLiteral("Web order"))
    {
        return WebOrder::importOrders(project(), ids, name, kEvent);
    }

    // Folds the three outcomes into one text, so that a single comparison tells success from
    // failure and shows the reason. A plain I/O failure gets a prefix and so cannot pass for an
    // order text of the same wording.
    static QString failureText(const WebOrder::ImportResult &result)
    {
        if (const WebOrder::OrderIncomplete *incomplete = result.orderIncomplete())
            return incomplete->getMessage();
        if (const IoStatus *failure = result.ioFailure())
            return QStringLiteral("plain failure: ") + failure->errorMessage();
        return QStringLiteral("imported");
    }

    // The test project's image ids are the file name with id- in front.
    std::shared_ptr<ImageData> image(const char *name) const { return lab->project->getImageData(QStringLiteral("id-") + QLatin1String(name)); }

    // The quantity of the image's web masks in the order, in the size.
    int webQuantity(const char *name, const Order &order, const char *size) const
    {
        // Summed over the masks, since prints of one size may be spread over several, for example
        // when some carry services.
        int total = 0;
        for (const std::shared_ptr<CropSet> &crop : webMasks(*image(name), order))
            total += order.getQty(*image(name), *crop, *lab->size(QString::fromLatin1(size)));
        return total;
    }
};

TEST_F(WebOrderImportTest, TheOrderIdTextSplitsAtTheWholeSeparatorOnly)
{
    // The three characters split only as a unit, so 12|34 and 1*2 stay whole, and a separator at
    // the end adds no empty id.
    EXPECT_EQ(WebOrder::getOrderIDs(QStringLiteral("12|*|34")), QStringList({"12", "34"}));
    EXPECT_EQ(WebOrder::getOrderIDs(QStringLiteral("12|34")), QStringList({"12|34"}));
    EXPECT_EQ(WebOrder::getOrderIDs(QStringLiteral("12|*|")), QStringList({"12"}));
    EXPECT_EQ(WebOrder::getOrderIDs(QStringLiteral("1*2|*|3|4")), QStringList({"1*2", "3|4"}));
    // As a link's address reaches the page action: decoded once, then split.
    EXPECT_EQ(WebOrder::getOrderIDs(QStringLiteral("6001%7C*%7C6002")), QStringList({"6001", "6002"}));
    // Lower-case hex digits and an encoded star decode to the same separator.
    EXPECT_EQ(WebOrder::getOrderIDs(QStringLiteral("6001%7c%2A%7c6002%7C*%7C")),
              QStringList({"6001", "6002"}));
    // After one decoding %257C is %7C, which is no separator, so this remains a single id. A
    // second decoding would wrongly split it.
    EXPECT_EQ(WebOrder::getOrderIDs(QStringLiteral("6001%257C*%257C6002")), QStringList({"6001%7C*%7C6002"}));
}

TEST_F(WebOrderImportTest, SizeLinesBookTheirQuantitiesAndServices)
{
    struct Case
    {
        // A size line as the storefront sends it: the size, the quantity, then any services, each
        // after an equals sign.
        const char *line;
        const char *outcome;
        int quantity;
        const char *services;
    };
    // 8x10=1=X=Y books one print with the services X--Y, and 10x8 is booked under the lab's 8x10.
    // A quantity that is absent, no number or negative gives the general text, while a size name
    // the lab does not have gives the one about sizes.
    const Case cases[] = {
        {"8x10=2", "imported", 2, nullptr},
        {"8x10=1=X=Y", "imported", 1, "X--Y"},
        {"10x8=1", "imported", 1, nullptr},
        {"8x10", WebOrder::PROBLEM_GENERATING_ORDER, 0, nullptr},
        {"8x10=two", WebOrder::PROBLEM_GENERATING_ORDER, 0, nullptr},
        {"8x10=-3", WebOrder::PROBLEM_GENERATING_ORDER, 0, nullptr},
        {"3.50x5=1", WebOrder::SIZES_NOT_FOUND, 0, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line);
        store.serveWebOrders({StoreOrder{"12", {Image{"IMG_1.JPG", {QString::fromLatin1(c.line)}}}, {}}});
        // Taken after the storefront is loaded and right before the import, so that only the
        // import lies between the two snapshots.
        const QMap<QString, QByteArray> before = projectFiles();
        const WebOrder::ImportResult result = import(QStringLiteral("12"), QStringLiteral("Order ") + c.line);
        EXPECT_EQ(failureText(result), QString::fromLatin1(c.outcome));
        if (!result.ok()) {
            EXPECT_EQ(projectFiles(), before) << "nothing is written before every check passed";
            continue;
        }
        // A named import creates an order and makes it current, so the order has to be fetched
        // after the import.
        Order &order = *project().getCurrentOrder();
        EXPECT_EQ(order.getOrderName(), QStringLiteral("Order ") + c.line);
        // Asked for as 8x10 in every case, as 10x8=1 also ends up under that size.
        EXPECT_EQ(webQuantity("IMG_1.JPG", order, "8x10"), c.quantity);
        if (c.services) {
            const std::shared_ptr<CropSet> crop = webMasks(*image("IMG_1.JPG"), order).first();
            EXPECT_EQ(order.getPrintLevelServices(QStringLiteral("id-IMG_1.JPG"), QString::number(crop->getId()),
                                                  QStringLiteral("8x10")),
                      QString::fromLatin1(c.services));
        }
    }
}

TEST_F(WebOrderImportTest, EachStageEndsWithItsOwnTextAndLeavesTheProjectAsItWas)
{
    // Passes every stage as it stands. Each case copies it and spoils one thing, so the text
    // returned belongs to that stage.
    const StoreOrder good{"12",
                          {Image{"IMG_1.JPG", {"8x10=1"}}},
                          {Album{"3", {"IMG_2.JPG|*|1", "IMG_3.JPG|*|2"}}}};
    struct Case
    {
        const char *name;
        // Alters the order before the storefront is loaded with it; empty where the case leaves
        // the order as it is.
        std::function<void(StoreOrder &)> change;
        // Alters single replies of the storefront after loading, for mismatches that a consistent
        // order cannot produce.
        std::function<void(FakeStorefront &)> serve;
        QString text;
    };
    // The cases follow the import from the image count to the addresses. Album positions 0 and
    // 10001 lie just outside the accepted range, and a line without a position gets the same text.
    // The billing case fails last, with images and albums already checked, and still nothing may
    // have been written.
    const Case cases[] = {
        {"an image count of -1", [](StoreOrder &o) { o.imageCount = -1; }, {},
         "Could not validate number of images in order."},
        {"counts and lists differ", [](StoreOrder &o) { o.imageCount = 2; }, {},
         "Could not validate number of images in order."},
        {"the name list fails", {}, [](FakeStorefront &s) { s.failWebOrderFunction("get_ordered_image_names"); },
         "Could not validate number of images in order."},
        {"an image the project lacks", [](StoreOrder &o) { o.images.append(Image{"IMG_9.JPG", {"8x10=1"}}); }, {},
         "Image is not in this project: IMG_9.JPG"},
        {"sizes and their count differ", [](StoreOrder &o) { o.images[0].count = 2; }, {},
         "Could not download image's order."},
        {"album ids and their count differ", {},
         [](FakeStorefront &s) { s.setWebOrderReplies("get_num_web_albums", {{"2"}}); },
         "Error while downloading albums:  mismatch in number of albums downloaded"},
        {"album images and their count differ", [](StoreOrder &o) { o.albums[0].count = 3; }, {},
         "Error while downloading images for an album:  mismatch in number of images downloaded"},
        {"an album image the project lacks", [](StoreOrder &o) { o.albums[0].lines.append("IMG_8.JPG|*|3"); }, {},
         "Could not find image from album in project: IMG_8.JPG"},
        {"position 0", [](StoreOrder &o) { o.albums[0].lines[1] = "IMG_3.JPG|*|0"; }, {},
         "Invalid sequence number for image in album: IMG_3.JPG"},
        {"position 10001", [](StoreOrder &o) { o.albums[0].lines[1] = "IMG_3.JPG|*|10001"; }, {},
         "Invalid sequence number for image in album: IMG_3.JPG"},
        {"no position", [](StoreOrder &o) { o.albums[0].lines[1] = "IMG_3.JPG"; }, {},
         "Invalid sequence number for image in album: IMG_3.JPG"},
        {"a size the lab lacks", [](StoreOrder &o) { o.images[0].sizeLines = {"3.50x5=1"}; }, {},
         QLatin1String(WebOrder::SIZES_NOT_FOUND)},
        {"fewer than 15 billing lines", {},
         [](FakeStorefront &s) { s.setWebOrderReplies("get_order_shipping_billing_info", {{"email=a@b.c"}}); },
         "There was a problem downloading the orders billing and shipping information"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        StoreOrder order = good;
        if (c.change)
            c.change(order);
        store.serveWebOrders({order});
        // Has to come after serveWebOrders(), which sets the regular replies that are replaced
        // here.
        if (c.serve)
            c.serve(store);
        const QMap<QString, QByteArray> before = projectFiles();
        const std::size_t groups = project().getGroups().size();
        EXPECT_EQ(failureText(import(QStringLiteral("12"))), c.text);
        EXPECT_EQ(projectFiles(), before);
        EXPECT_EQ(project().getGroups().size(), groups);
        // The one order is the one the project had from the start.
        EXPECT_EQ(project().getNumberOfOrders(), 1);
        EXPECT_TRUE(store.processedOrders().isEmpty());
    }
}

TEST_F(WebOrderImportTest, AnImageWithoutPublishedMaskEndsTheImportBeforeWriting)
{
    // Added straight to the lab and not through publishedImage(), so the image is known to the
    // project but has no mask for the event. It passes the check for missing images and fails when
    // its print is to be booked.
    lab->addImage(QStringLiteral("IMG_4.JPG"));
    store.serveWebOrders({StoreOrder{"12", {Image{"IMG_4.JPG", {"8x10=1"}}}, {}}});
    const QMap<QString, QByteArray> before = projectFiles();
    EXPECT_EQ(failureText(import(QStringLiteral("12"))), QLatin1String(WebOrder::PROBLEM_GENERATING_ORDER));
    EXPECT_EQ(projectFiles(), before);
    EXPECT_TRUE(store.processedOrders().isEmpty());
}

TEST_F(WebOrderImportTest, AlbumsBecomeGroupsInPageOrderAndServicesAreReported)
{
    // An album line holds the image, its position and, if given, a service field. The positions
    // start at 3, which leaves two places free in front.
    store.serveWebOrders({StoreOrder{"12",
                                     {Image{"IMG_1.JPG", {"8x10=1"}}},
                                     {Album{"3", {"IMG_2.JPG|*|3", "IMG_3.JPG|*|4|*|50", "IMG_1.JPG|*|5|*|"}}}}});
    const WebOrder::ImportResult result = import(QStringLiteral("12"));
    ASSERT_EQ(failureText(result), QStringLiteral("imported"));
    // Only IMG_3.JPG is reported: its third field holds a value, while that of IMG_1.JPG is empty
    // and IMG_2.JPG has none. Position 4 is named as page 2.
    EXPECT_EQ(result.getAlbumServices(), QStringList({"Album 3, Page 2: IMG_3.JPG"}));
    ImageGroup *group = project().getGroupObjectByName(QStringLiteral("Album - Smith (Order 12, Album 3)"));
    ASSERT_NE(group, nullptr);
    const auto images = group->getImageDataList();
    // The group is as long as the highest position, 5, and the places without an image hold null,
    // so index 2 is position 3. Code that walks through such a group has to expect null entries.
    ASSERT_EQ(images.size(), 5u);
    EXPECT_EQ(images[0], nullptr);
    EXPECT_EQ(images[1], nullptr);
    EXPECT_EQ(images[2], image("IMG_2.JPG"));
    EXPECT_EQ(images[3], image("IMG_3.JPG"));
    EXPECT_EQ(images[4], image("IMG_1.JPG"));
    EXPECT_EQ(webQuantity("IMG_2.JPG", *project().getCurrentOrder(), "8x10"), 0) << "album images are not booked";

    // The same order again keeps the one group of that name and books its prints once more.
    store.serveWebOrders({StoreOrder{"12", {Image{"IMG_1.JPG", {"8x10=1"}}}, {Album{"3", {"IMG_2.JPG|*|1"}}}}});
    const std::size_t groups = project().getGroups().size();
    // A null name books into the current order instead of making a new one, so the quantity of
    // IMG_1.JPG rises from 1 to 2.
    ASSERT_EQ(failureText(WebOrder::importOrders(project(), QStringLiteral("12"), QString(), kEvent)),
              QStringLiteral("imported"));
    EXPECT_EQ(project().getGroups().size(), groups);
    EXPECT_EQ(project().getGroupObjectByName(QStringLiteral("Album - Smith (Order 12, Album 3)")), group);
    // The existing group is left as it was: the second album has one image at position 1, yet the
    // five places remain.
    EXPECT_EQ(group->getImageDataList().size(), 5u);
    EXPECT_EQ(webQuantity("IMG_1.JPG", *project().getCurrentOrder(), "8x10"), 2);
}

TEST_F(WebOrderImportTest, AMissingLastNameLineGivesTheEmptyLastName)
{
    // The order has an album and no prints, which is enough for an import.
    StoreOrder order{"12", {}, {Album{"3", {"IMG_2.JPG|*|1"}}}};
    // A null last name stands for the absent line. The name part of the group name is then empty,
    // which leaves two blanks in a row.
    order.lastName = QString();
    store.serveWebOrders({order});
    ASSERT_EQ(failureText(import(QStringLiteral("12"))), QStringLiteral("imported"));
    EXPECT_NE(project().getGroupObjectByName(QStringLiteral("Album -  (Order 12, Album 3)")), nullptr);
}

TEST_F(WebOrderImportTest, TwoOrdersGetTheFirstOrdersDropShipDataAndAreMarkedProcessedLast)
{
    store.serveWebOrders({StoreOrder{"12", {Image{"IMG_1.JPG", {"8x10=1"}}}, {}},
                          StoreOrder{"34", {Image{"IMG_2.JPG", {"5x7=2"}}}, {}}});
    ASSERT_EQ(failureText(import(QStringLiteral("12|*|34"), QStringLiteral("Two"))), QStringLiteral("imported"));
    EXPECT_EQ(store.processedOrders(), QStringList({"12", "34"}));
    const QStringList calls = store.eventCalls();
    // Marking must be the last call: an order marked earlier could count as processed although a
    // later stage failed.
    EXPECT_TRUE(calls.last().startsWith("set_order_to_processed")) << calls.join("\n").toStdString();
    // Addresses are asked for once, although there are two orders, and the imported order has one
    // recipient.
    EXPECT_EQ(store.functionRequests(FakeStorefront::kEventScript, "get_order_shipping_billing_info").size(), 1);

    Order &order = *project().getCurrentOrder();
    EXPECT_EQ(order.getOrderName(), QStringLiteral("Two"));
    EXPECT_EQ(webQuantity("IMG_1.JPG", order, "8x10"), 1);
    EXPECT_EQ(webQuantity("IMG_2.JPG", order, "5x7"), 2);
    ASSERT_EQ(order.recipients().all().size(), 1u);
    const Order::Recipient &recipient = order.recipients().all().front();
    // A default object holds the same addresses the fake storefront serves, so the values need not
    // be repeated here.
    const FakeStorefront::OrderAddresses addresses;
    EXPECT_EQ(recipient.value("drop-ship-type"), QStringLiteral("storefront"));
    EXPECT_EQ(recipient.value("drop-ship-email"), addresses.email);
    EXPECT_EQ(recipient.value("drop-ship-first-name"), addresses.shippingFirstName);
    EXPECT_EQ(recipient.value("drop-ship-last-name"), addresses.shippingLastName);
    EXPECT_EQ(recipient.value("drop-ship-address-1"), addresses.shippingStreet);
    EXPECT_EQ(recipient.value("drop-ship-city"), addresses.shippingCity);
    EXPECT_EQ(recipient.value("drop-ship-state"), addresses.shippingState);
    EXPECT_EQ(recipient.value("drop-ship-zip"), addresses.shippingZip);
    EXPECT_EQ(recipient.value("drop-ship-phone"), addresses.shippingPhone);

    // Saving may still be going on when the import returns, so the file is read only after the
    // saves have ended.
    project().waitForSaves();
    const QString file = project().getOrderFile(order.getOrderNumber());
    // Read with an outside tool, so that the file's structure is checked independently of the
    // program's own reader.
    const OutsideToolRun type = runOutsideTool(
        QStringLiteral("xmllint"),
        {"--xpath", "string(//drop-shipping-info/drop-shipping-recipient/drop-ship-type)", file});
    EXPECT_EQ(type.exitCode, 0) << type.output.toStdString();
    EXPECT_EQ(type.output.trimmed(), QStringLiteral("storefront"));
}

TEST_F(WebOrderImportTest, AnImportedOrderNamingItsBuyerIsTheOwnersAloneFromItsFirstByte)
{
    store.serveWebOrders({StoreOrder{"12", {Image{"IMG_1.JPG", {"8x10=1"}}}, {}}});
    // Set up before the import, like the watcher below, because the rights count from the moment
    // the file is created.
    const NoUmask noUmask;
    // The next order's number is the count plus one. Working out the path beforehand lets the
    // watcher wait for a file that does not exist yet, and the path is compared with the real one
    // after the import.
    const QString file = project().getOrderFile(project().getNumberOfOrders() + 1);
    CreationModes modes(file);
    ASSERT_EQ(failureText(import(QStringLiteral("12"), QStringLiteral("Private"))), QStringLiteral("imported"));
    project().waitForSaves();
    // Stopped after the saves have ended, so that the whole writing has been watched.
    const std::vector<mode_t> seen = modes.stop();

    ASSERT_EQ(project().getOrderFile(project().getCurrentOrder()->getOrderNumber()), file);
    // Without this, a watcher that saw nothing would let the loop below pass.
    EXPECT_FALSE(seen.empty());
    for (const mode_t mode : seen)
        EXPECT_EQ(mode, mode_t(0600)) << "an order file made open to others";
    // Qt reports the rights of the owner and of the current user separately, so read and write of
    // both are taken out. What remains, execute rights or rights of group and others, must be
    // nothing.
    EXPECT_EQ(QFileInfo(file).permissions() & ~(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser
                                                | QFileDevice::WriteUser),
              QFileDevice::Permissions());
    // Makes sure that the file does hold the buyer's address, as the rights would otherwise prove
    // little.
    EXPECT_TRUE(FileUtils::readFileBytes(file).value().contains(FakeStorefront::OrderAddresses().email.toUtf8()));
}

TEST_F(WebOrderImportTest, AnEncodedOrderListImportsEveryOrderOfIt)
{
    store.serveWebOrders({StoreOrder{"6001", {Image{"IMG_1.JPG", {"8x10=1"}}}, {}},
                          StoreOrder{"6002", {Image{"IMG_2.JPG", {"5x7=2"}}}, {}}});
    ASSERT_EQ(failureText(import(QStringLiteral("6001%7C*%7C6002"))), QStringLiteral("imported"));
    EXPECT_EQ(store.processedOrders(), QStringList({"6001", "6002"}));
    // The requests are looked at as well as the result: each id must have been asked for singly,
    // not the encoded list as one id.
    QStringList asked;
    for (const FakeWebServer::Request &request :
         store.functionRequests(FakeStorefront::kEventScript, "get_ordered_image_names"))
        asked.append(request.queryValue(QStringLiteral("parameters")));
    EXPECT_EQ(asked, QStringList({"6001", "6002"}));
    EXPECT_EQ(webQuantity("IMG_2.JPG", *project().getCurrentOrder(), "5x7"), 2);
}

TEST_F(WebOrderImportTest, OrdersWithNothingOnTheStorefrontImportAndMarkNothing)
{
    const QString nothing = QStringLiteral(
        "The storefront holds no images or albums for these orders, so nothing was downloaded.");
    // The encoded and the plain list lead to the same answer, and so does a lone separator, which
    // holds no id at all.
    for (const QString &ids :
         {QStringLiteral("6001%7C*%7C6002"), QStringLiteral("6001|*|6002"), QStringLiteral("|*|")}) {
        SCOPED_TRACE(ids.toStdString());
        // What the storefront answers for ids it does not know: no images, no albums.
        store.serveWebOrders({StoreOrder{"6001", {}, {}}, StoreOrder{"6002", {}, {}}});
        const QMap<QString, QByteArray> before = projectFiles();
        EXPECT_EQ(failureText(import(ids)), nothing);
        EXPECT_EQ(projectFiles(), before);
        EXPECT_EQ(project().getNumberOfOrders(), 1);
        EXPECT_TRUE(store.processedOrders().isEmpty());
    }
}

TEST_F(WebOrderImportTest, AFailedMarkingIsReportedAfterTheWriting)
{
    store.serveWebOrders({StoreOrder{"12", {Image{"IMG_1.JPG", {"8x10=1"}}}, {}}});
    store.failWebOrderFunction(QStringLiteral("set_order_to_processed"));
    // The text comes without the plain failure prefix, so the import reports it as an incomplete
    // order and not as an I/O failure.
    EXPECT_EQ(failureText(import(QStringLiteral("12"))), QStringLiteral("Server connection problem."));
    // The new order stays in the project, because the marking comes after the writing and nothing
    // is rolled back.
    EXPECT_EQ(project().getNumberOfOrders(), 2);
}

// The project tells its listeners on the thread that changes its group list.
class GroupListThreads : public ImageProject::ImageGroupListChanged
{
public:
    // Runs on the thread that changes the groups, while the test reads the results on another,
    // hence the atomic members. The flag is only ever set, so one call from the wrong thread is
    // enough to show.
    void imageGroupListChanged(ImageProject &) override
    {
        if (QThread::currentThread() != QCoreApplication::instance()->thread())
            offGuiThread = true;
        ++changes;
    }
    // Stays false as long as the calls come from the application's own thread.
    std::atomic<bool> offGuiThread{false};
    std::atomic<int> changes{0};
};

TEST_F(WebOrderImportTest, TheRequestsRunOnTheCallersThreadAndTheWritingOnTheGuiThread)
{
    store.serveWebOrders({StoreOrder{"12", {Image{"IMG_1.JPG", {"8x10=1"}}}, {Album{"3", {"IMG_2.JPG|*|1"}}}}});
    GroupListThreads listener;
    project().addListener(&listener);
    std::atomic<bool> done{false};
    QString outcome;
    // The import runs on a thread of its own and hands its writing to the GUI thread, which is the
    // one this test runs on.
    std::thread page([&] {
        outcome = failureText(import(QStringLiteral("12")));
        done = true;
    });
    // The waiting has to keep the GUI thread's events going. A bare join() here would block the
    // very thread that the import needs for its writing.
    const bool finished = waitUntil([&] { return done.load(); });
    // Joined before the outcome is read, since that string is plain shared data, and before the
    // assertion, since leaving the test with a running thread object would end the program.
    page.join();
    // The listener is a local object, so it must be taken out before it goes out of scope.
    project().removeListener(&listener);
    ASSERT_TRUE(finished);
    EXPECT_EQ(outcome, QStringLiteral("imported"));
    // Shows that the listener was called at all; the thread check below would otherwise hold
    // without any change having been seen.
    EXPECT_GT(listener.changes.load(), 0);
    EXPECT_FALSE(listener.offGuiThread.load());
    EXPECT_EQ(store.processedOrders(), QStringList({"12"}));
}

} // namespace
} // namespace orvella::test
