/*
 * Books customer orders into a test project and checks which lab size, crop mask, quantity,
 * services and recipient come out. The path is the same in most tests: a MarketOrder is filled
 * with prints, WebOrder::addMarketOrder() takes it over if the project has its images, and
 * addToCurrentOrder() or addAsNewOrder() then turns the prints into masks and quantities. The two
 * steps fail differently: the first returns false for a missing image, the second returns an
 * OrderIncomplete for a missing size or published mask. Project and lab come from the fixture, and
 * makeProject() replaces both.
 */
#include "storefront/WebOrder.h"

#include "storefront/MarketOrder.h"
#include "storefront/WebOrderFixture.h"

#include <gtest/gtest.h>

namespace orvella::test {
namespace {

using WebOrderBookingTest = WebOrderFixture;

TEST_F(WebOrderBookingTest, TheSizeMapTakesTheLabsLaterSizeAndBothOrientations)
{
    struct Case
    {
        const char *name;
        // Print elements added to the lab's catalogue, made by print(); a null string leaves the
        // catalogue as it is.
        QString extraPrints;
        const char *storefrontSize;
        const char *labSize; // null: not found
    };
    // A lab print is entered under its own name and under the turned one, and a later print
    // overwrites both. With 8x10 followed by 10x8, the name 8x10 therefore leads to the 10x8
    // print. Names are compared as text, so 3.50x5 and a leading blank find nothing although the
    // numbers would fit.
    const Case cases[] = {
        {"8x10 then 10x8: 8x10 is the later one's", print("10.0", "8.0", "10x8"), "8x10", "10x8"},
        {"8x10 then 10x8: 10x8 as well", print("10.0", "8.0", "10x8"), "10x8", "10x8"},
        {"only 8x10: 10x8 books 8x10", QString(), "10x8", "8x10"},
        {"3.5x5 as it is", print("3.5", "5.0", "3.5x5"), "3.5x5", "3.5x5"},
        {"3.5x5 turned", print("3.5", "5.0", "3.5x5"), "5x3.5", "3.5x5"},
        {"3.50x5 is not its name", print("3.5", "5.0", "3.5x5"), "3.50x5", nullptr},
        {"names are taken exactly", QString(), " 8x10", nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TestLabOptions options;
        options.extraPrints = c.extraPrints;
        // A new lab for each case, as the catalogue differs. The order has to be built after it,
        // because it takes its sizes from this project.
        makeProject(options);
        const WebOrder order(QStringLiteral("Web"), kEvent, project());
        const std::shared_ptr<ImageSize> size = order.sizeOf(QString::fromLatin1(c.storefrontSize));
        // The shared pointers are compared, so the result must be the lab's own size object and
        // not one with equal measures.
        if (!c.labSize)
            EXPECT_EQ(size, nullptr);
        else
            EXPECT_EQ(size, lab->size(QString::fromLatin1(c.labSize)));
    }
    // The parts around the x change places, which leaves a square name as it is. Without an x
    // there is nothing to turn and the result is null.
    EXPECT_EQ(WebOrder::getSizeInverse(QStringLiteral("8x8")), QStringLiteral("8x8"));
    EXPECT_EQ(WebOrder::getSizeInverse(QStringLiteral("5x3.5")), QStringLiteral("3.5x5"));
    EXPECT_TRUE(WebOrder::getSizeInverse(QStringLiteral("810")).isNull());
}

TEST_F(WebOrderBookingTest, ASquareSizeMakesASquareMaskAndAPublishedSquareFollowsTheImage)
{
    struct Case
    {
        const char *name;
        // The type number written into the published mask line; it differs from the type the
        // order's mask may end up with.
        int publishedType;
        const char *size;
        QSize highRes;
        int type;
    };
    // The ordered size decides first: a square size gives a square mask whatever was published.
    // For type 3 on 4x6 the image decides: 2000x3000 gives vertical, while 3000x2000 and the even
    // 2000x2000 give horizontal. Type 2 stays vertical even on a wide image.
    const Case cases[] = {
        {"type 1 on 5x5", 1, "5x5", QSize(3000, 2000), CropSet::CROP_SQUARE},
        {"type 2 on 5x5", 2, "5x5", QSize(3000, 2000), CropSet::CROP_SQUARE},
        {"type 3 on 4x6, tall image", 3, "4x6", QSize(2000, 3000), CropSet::CROP_VERTICAL},
        {"type 3 on 4x6, wide image", 3, "4x6", QSize(3000, 2000), CropSet::CROP_HORIZONTAL},
        {"type 3 on 4x6, square image", 3, "4x6", QSize(2000, 2000), CropSet::CROP_HORIZONTAL},
        {"type 2 on 4x6 stays", 2, "4x6", QSize(3000, 2000), CropSet::CROP_VERTICAL},
    };
    TestLabOptions options;
    options.extraPrints = print("5.0", "5.0", "5x5");
    makeProject(options);
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // One project serves the whole loop, so each case publishes an image under a new name and
        // does not meet the mask of the case before.
        const std::shared_ptr<ImageData> image = publishedImage(
            QStringLiteral("IMG_%1.JPG").arg(++n), QStringLiteral("55 0.2 0.2 0.6 0.6 %1 4 0.0 -1 -1").arg(c.publishedType),
            c.highRes);
        WebOrder order(QStringLiteral("Web"), kEvent, project());
        const std::shared_ptr<CropSet> crop
            = order.getOrderCropSet(lab->order(), image, *lab->size(QString::fromLatin1(c.size)), true);
        ASSERT_NE(crop, nullptr);
        EXPECT_EQ(crop->getCropType(), c.type);
        EXPECT_EQ(crop->getParent(), CropSet::PARENT_WEB);
    }
}

// A market order of one image with the prints given.
MarketOrder marketOrder(const QString &imageName, const QList<MarketOrder::OrderPrint> &prints)
{
    MarketOrder order(QStringLiteral("12"), QStringLiteral("ev1"));
    for (const MarketOrder::OrderPrint &print : prints)
        order.addPrint(imageName, print);
    return order;
}

TEST_F(WebOrderBookingTest, ThePrintImportedTwiceIntoTheCurrentOrderDoublesOneWebMask)
{
    const std::shared_ptr<ImageData> image = publishedImage(QStringLiteral("IMG_1.JPG"));
    // Each round builds its own WebOrder, as two separate imports would. The second has to find
    // the mask the first left in the lab's order and raise its quantity from 1 to 2, not add
    // another mask.
    for (int round = 0; round < 2; ++round) {
        WebOrder order(QString(""), kEvent, project());
        ASSERT_TRUE(order.addMarketOrder(marketOrder(image->getName(), {{QStringLiteral("4x6"), 1}})));
        // addToCurrentOrder() returns the failure, if there is one, so false means success here,
        // the opposite of addMarketOrder() above.
        ASSERT_FALSE(order.addToCurrentOrder());
    }
    const QList<std::shared_ptr<CropSet>> masks = webMasks(*image, lab->order());
    ASSERT_EQ(masks.size(), 1);
    EXPECT_EQ(lab->order().getQty(*image, *masks.first(), *lab->size(QStringLiteral("4x6"))), 2);
    // Refitted to 4x6 at the published mask's place: a centred box 2:3 of the wide image.
    EXPECT_NEAR(masks.first()->getCropSetLocation()->center().x(), 0.5, 1e-9);
}

TEST_F(WebOrderBookingTest, APrintWithServicesGetsItsOwnMaskCarryingEveryService)
{
    struct Case
    {
        const char *name;
        bool printLevel;
    };
    // The lab's options decide where services are stored: with the print of a size, or with the
    // image. The text stored is the same.
    for (const Case &c : {Case{"print-level services", true}, Case{"image-level services", false}}) {
        SCOPED_TRACE(c.name);
        TestLabOptions options;
        options.printLevelServices = c.printLevel;
        makeProject(options);
        const std::shared_ptr<ImageData> image = publishedImage(QStringLiteral("IMG_1.JPG"));
        WebOrder order(QString(""), kEvent, project());
        // Two prints of the same size, the first plain and the second with services, so that size
        // alone could merge them.
        ASSERT_TRUE(order.addMarketOrder(marketOrder(
            image->getName(),
            {{QStringLiteral("4x6"), 1}, {QStringLiteral("4x6"), 1, {QStringLiteral("X"), QStringLiteral("Y%2BZ")}}})));
        ASSERT_FALSE(order.addToCurrentOrder());

        const QList<std::shared_ptr<CropSet>> masks = webMasks(*image, lab->order());
        ASSERT_EQ(masks.size(), 2) << "the print with services does not share the plain print's mask";
        // The plain print was added first, so the last mask belongs to the print with services.
        // Both lie at the same place, since both are fitted from the one published mask.
        const std::shared_ptr<CropSet> &withServices = masks.last();
        EXPECT_EQ(*withServices->getCropSetLocation(), *masks.first()->getCropSetLocation());
        const QString cropId = QString::number(withServices->getId());
        // Each service is decoded, Y%2BZ giving Y+Z, and the services are then joined with two
        // hyphens.
        const QString expected = QStringLiteral("X--Y+Z");
        // Print-level services are looked up by image, mask and size. Image-level ones have a
        // single key, the image id with the mask id appended directly.
        if (c.printLevel)
            EXPECT_EQ(lab->order().getPrintLevelServices(image->getID(), cropId, QStringLiteral("4x6")), expected);
        else
            EXPECT_EQ(lab->order().getLabImageService(image->getID() + cropId), expected);
        EXPECT_EQ(lab->order().getQty(*image, *withServices, *lab->size(QStringLiteral("4x6"))), 1);
    }
}

TEST_F(WebOrderBookingTest, ANewOrderIsNumberedCurrentAndOwnsItsMasks)
{
    const std::shared_ptr<ImageData> image = publishedImage(QStringLiteral("IMG_1.JPG"));
    // An empty name is allowed too and still makes a new order.
    for (const QString &name : {QStringLiteral("Smith prints"), QStringLiteral("")}) {
        SCOPED_TRACE(name.toStdString());
        auto order = std::make_unique<WebOrder>(name, kEvent, project());
        ASSERT_TRUE(order->addMarketOrder(marketOrder(image->getName(), {{QStringLiteral("5x7"), 3}})));
        // Ownership of the order passes to the call, so from here on it is reached through the
        // returned pointer, which is not to be deleted here.
        const std::variant<Order *, WebOrder::OrderIncomplete> added = WebOrder::addAsNewOrder(std::move(order));
        ASSERT_TRUE(std::holds_alternative<Order *>(added));
        Order *created = std::get<Order *>(added);
        EXPECT_EQ(project().getCurrentOrder(), created);
        EXPECT_EQ(created->getOrderName(), name);
        EXPECT_EQ(created->getOrderNumber(), project().getNumberOfOrders());
        // The second round uses the same image, which still has the first order's mask. webMasks()
        // filters by order number, so one mask is expected in both rounds.
        const QList<std::shared_ptr<CropSet>> masks = webMasks(*image, *created);
        ASSERT_EQ(masks.size(), 1) << "the new order's mask carries its number";
        EXPECT_EQ(created->getQty(*image, *masks.first(), *lab->size(QStringLiteral("5x7"))), 3);
        EXPECT_TRUE(QFile::exists(project().getOrderFile(created->getOrderNumber())));
    }
}

TEST_F(WebOrderBookingTest, AMarketOrderMissingAnImageBooksNothing)
{
    publishedImage(QStringLiteral("IMG_1.JPG"));
    MarketOrder market = marketOrder(QStringLiteral("IMG_1.JPG"), {{QStringLiteral("4x6"), 1}});
    // The first image is in the project and this one is not, so the booking would be half
    // possible.
    market.addPrint(QStringLiteral("IMG_9.JPG"), {QStringLiteral("4x6"), 1});
    market.setShipToInfo(MarketOrder::ShipToInfo{"Bob", "Ray", "9 Oak Ave", "Dayton", "OH", "45402", "555", "US"});
    WebOrder order(market.getOrderName(), kEvent, project());
    // The order is taken whole or not at all: neither the print of the image that exists nor the
    // recipient may remain.
    EXPECT_FALSE(order.addMarketOrder(market));
    EXPECT_TRUE(order.getImageList().empty());
    EXPECT_TRUE(order.recipients().all().empty());
}

TEST_F(WebOrderBookingTest, AMarketOrdersShipToDataGoesOnWithTheBillToEmail)
{
    publishedImage(QStringLiteral("IMG_1.JPG"));
    MarketOrder market = marketOrder(QStringLiteral("IMG_1.JPG"), {{QStringLiteral("4x6"), 1}});
    MarketOrder::BillToInfo bill;
    bill.fname = QStringLiteral("Ann");
    bill.lname = QStringLiteral("Lee");
    bill.email = QStringLiteral("ann@example.com");
    market.setBillToInfo(bill);
    market.setShipToInfo(MarketOrder::ShipToInfo{"Bob", "Ray", "9 Oak Ave", "Dayton", "OH", "45402", "555", "US"});
    // The name is put together from the order number and the bill-to name, and it is also what the
    // image entries below carry as their order id.
    EXPECT_EQ(market.getOrderName(), QStringLiteral("No. 12 Ann Lee"));
    WebOrder order(market.getOrderName(), kEvent, project());
    ASSERT_TRUE(order.addMarketOrder(market));
    ASSERT_EQ(order.getImageList().size(), 1u);
    EXPECT_EQ(order.getImageList().front().getOrderID(), QStringLiteral("No. 12 Ann Lee"));
    ASSERT_EQ(order.recipients().all().size(), 1u);
    const Order::Recipient &recipient = order.recipients().all().front();
    EXPECT_EQ(recipient.value("drop-ship-type"), QStringLiteral("storefront"));
    EXPECT_EQ(recipient.value("drop-ship-first-name"), QStringLiteral("Bob"));
    EXPECT_EQ(recipient.value("drop-ship-zip"), QStringLiteral("45402"));
    // The ship-to data has no email of its own, so the recipient gets the one from the bill-to
    // data.
    EXPECT_EQ(recipient.value("drop-ship-email"), QStringLiteral("ann@example.com"));
}

TEST_F(WebOrderBookingTest, APrintWithoutPublishedMaskOrLabSizeStopsTheBooking)
{
    const std::shared_ptr<ImageData> unpublished = publishedImage(QStringLiteral("IMG_1.JPG"), QString());
    WebOrder order(QString(""), kEvent, project());
    // Accepting the order only needs the image to be in the project. The absent mask shows when
    // the print is booked.
    ASSERT_TRUE(order.addMarketOrder(marketOrder(unpublished->getName(), {{QStringLiteral("4x6"), 1}})));
    const std::optional<WebOrder::OrderIncomplete> failure = order.addToCurrentOrder();
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->getMessage(), QLatin1String(WebOrder::PROBLEM_GENERATING_ORDER));
    // The failed booking leaves no quantity behind in the current order.
    EXPECT_FALSE(lab->order().hasOrders(*unpublished));

    // This image has no published mask either, yet the answer is the one about sizes: the size is
    // looked up before the mask.
    WebOrder unknownSize(QString(""), kEvent, project());
    ASSERT_TRUE(unknownSize.addMarketOrder(marketOrder(unpublished->getName(), {{QStringLiteral("3x3"), 1}})));
    const std::optional<WebOrder::OrderIncomplete> sizeFailure = unknownSize.addToCurrentOrder();
    ASSERT_TRUE(sizeFailure);
    EXPECT_EQ(sizeFailure->getMessage(), QLatin1String(WebOrder::SIZES_NOT_FOUND));
}

} // namespace
} // namespace orvella::test
