/*
 * Checks how placing an image in an album opening turns into a print order, and how taking it out
 * undoes that. getOrderSize() chooses a print size from the opening's size; updateOrderQty() books
 * it in the order or counts it among the unordered images, and records that the album holds the
 * image. The fixture builds an album in a temporary home with one image and its crop, and the
 * parameterised suites run one rule per row. Several checks compare the state in memory with the
 * file written for it, since both must agree.
 */
#include "album/AlbumCompany.h"
#include "album/AlbumFiling.h"
#include "album/BuildAlbum.h"
#include "base/settings/DataHome.h"

#include "support/AlbumFixture.h"
#include "support/ScriptedUser.h"
#include "support/TempHomeTest.h"

#include <gtest/gtest.h>

namespace orvella {
namespace {

using test::AlbumFixture;

// The test lab sells 2.5x3.5, 4x6 (order multiple 2), 5x7 and 8x10; the lab correlates 5x3 with
// 8x10 and orders 11x14 as it is.
class AlbumOrderBookkeepingTest : public test::TempHomeTest
{
protected:
    // The base class goes first because it sets up the temporary home that the later paths lie in.
    // The two lab files must be written before BuildAlbum is created, so that the album starts
    // with their contents. AlbumCompany is one shared instance, so its mats are reset to keep
    // tests independent.
    void SetUp() override
    {
        TempHomeTest::SetUp();
        test::ScriptedUser::install();
        AlbumCompany::getInstance().resetAllMats();
        test::TestLabOptions lab;
        lab.orderMultiples = {{QStringLiteral("4x6"), 2}};
        m_albums = std::make_unique<AlbumFixture>(
            pathInHome(QStringLiteral("Project")), AlbumFixture::albumCompany(), lab);
        AlbumFixture::write(DataHome::getLabAlbumSizeCorrelationsFile(), "5x3=8x10\n");
        AlbumFixture::write(DataHome::getLabAlbumDoNotOrderSizeFile(), "11x14\n");
        const QString folder = m_albums->writeAlbum(AlbumFixture::record(), {});
        m_album = std::make_unique<BuildAlbum>(AlbumFixture::record(), folder, true);
        // A fatal failure in SetUp() makes GoogleTest skip the test body, so no test runs with
        // m_image and m_crop still null.
        ASSERT_TRUE(m_album->pageList().isOpened());
        m_image = m_albums->kit.addImage(QStringLiteral("a.jpg"));
        m_crop = m_albums->kit.firstCrop(*m_image);
    }
    // Works in reverse order: the album goes before the fixture whose folder it uses, and both go
    // before the base class ends the temporary home.
    void TearDown() override
    {
        m_album.reset();
        m_albums.reset();
        TempHomeTest::TearDown();
    }

    // Print-size id -> quantity of the image's crop mask in the current order.
    QMap<QString, int> orderLines() const { return cropOrderMap(m_albums->kit.order(), *m_image, *m_crop); }
    // Reads the file afresh, so it shows what was saved and not what the album holds in memory.
    AlbumFiling::UnorderedImages unorderedOnDisk() const
    {
        return AlbumFiling::openUnorderedImages(m_album->getUnorderedImagesFile());
    }

    std::unique_ptr<AlbumFixture> m_albums;
    std::unique_ptr<BuildAlbum> m_album;
    std::shared_ptr<ImageData> m_image;
    std::shared_ptr<CropSet> m_crop;
};

// Only the first x splits the text, so 1x2x3 is taken as 1 and 2x3. Text without an x gives a null
// string.
TEST_F(AlbumOrderBookkeepingTest, SizeInversesSwapTheTextsAroundTheFirstX)
{
    EXPECT_EQ(BuildAlbum::getSizeInverse("8x10"), "10x8");
    EXPECT_EQ(BuildAlbum::getSizeInverse("8.5x11"), "11x8.5");
    EXPECT_EQ(BuildAlbum::getSizeInverse("1x2x3"), "2x3x1");
    EXPECT_TRUE(BuildAlbum::getSizeInverse("Wallets").isNull());
}

// Null and empty strings differ here: a null remembered size means no entry, an empty one is an
// entry for an opening that was placed but not ordered. In the rows, {} gives the null string and
// "" the empty one.
struct OrderSizeCase
{
    const char *name;
    QString albumSize;
    QString matId;
    QString remembered; // null: the opening has no remembered size
    bool placedBefore;
    bool skipDuplicateTest;
    QString expected; // null: none
};

class OrderSizeTest : public AlbumOrderBookkeepingTest, public ::testing::WithParamInterface<OrderSizeCase>
{
};

// The duplicate test comes before the lab sizes, and a lab size comes before a remembered one. A
// swapped lab size is returned as it was asked for, so 7x5 stays 7x5 though the lab sells 5x7.
TEST_P(OrderSizeTest, TheFirstRuleThatAppliesGivesThePrintSize)
{
    const OrderSizeCase &c = GetParam();
    if (!c.remembered.isNull())
        m_album->addUnCorrelatedOrder(c.remembered, QStringLiteral("1"), c.matId);
    if (c.placedBefore)
        m_album->updateImagesInAlbum(m_image->getID());

    const QString size = m_album->getOrderSize(
        c.albumSize, c.matId, QStringLiteral("1"), m_image->getID(), c.skipDuplicateTest);

    EXPECT_EQ(size, c.expected);
    // QString's == treats null and empty as equal, so this check is what separates "no size found"
    // from "remembered as not ordered".
    EXPECT_EQ(size.isNull(), c.expected.isNull());
    // Without an image id there is no placement to find, so the rows that don't end in the
    // duplicate answer must give the same size again.
    if (c.expected != QLatin1String("AlreadyInAlbum")) {
        EXPECT_EQ(m_album->getOrderSize(c.albumSize, c.matId, QStringLiteral("1")), c.expected);
    }
}

// 3x5 has no correlation of its own, but its inverse 5x3 maps to 8x10, and the answer is swapped
// back to 10x8.
INSTANTIATE_TEST_SUITE_P(
    Rules,
    OrderSizeTest,
    ::testing::Values(OrderSizeCase{"LabSize", "5x7", "m1", {}, false, false, "5x7"},
                      OrderSizeCase{"InverseOfALabSizeGivesItself", "7x5", "m1", {}, false, false, "7x5"},
                      OrderSizeCase{"SecondPlacement", "5x7", "m1", {}, true, false, "AlreadyInAlbum"},
                      OrderSizeCase{"SecondPlacementWithoutTheTest", "5x7", "m1", {}, true, true, "5x7"},
                      OrderSizeCase{"LabSizeBeforeTheRememberedOne", "5x7", "m1", "", false, false, "5x7"},
                      OrderSizeCase{"RememberedPlacedButNotOrdered", "9x9", "m1", "", false, false, ""},
                      OrderSizeCase{"RememberedSize", "9x9", "m1", "8x10", false, false, "8x10"},
                      OrderSizeCase{"RememberedWithoutAMatId", "9x9", {}, "4x6", false, false, "4x6"},
                      OrderSizeCase{"Correlated", "5x3", "m1", {}, false, false, "8x10"},
                      OrderSizeCase{"InverseCorrelated", "3x5", "m1", {}, false, false, "10x8"},
                      OrderSizeCase{"DoNotOrderGivesItself", "11x14", "m1", {}, false, false, "11x14"},
                      OrderSizeCase{"DoNotOrderInverseGivesItself", "14x11", "m1", {}, false, false, "14x11"},
                      OrderSizeCase{"Unknown", "9x9", "m1", {}, false, false, QString()},
                      OrderSizeCase{"NoX", "Panorama", "m1", {}, false, false, QString()}),
    [](const auto &row) { return std::string(row.param.name); });

// lines, unordered and uncorrelated describe the state after one placement; after the removal all
// three must be empty. The uncorrelated keys join mat id and opening id, so m1 and 1 give m11.
struct BookingCase
{
    const char *name;
    QString albumSize;
    QString orderSize;
    QString remembered; // null: none
    QMap<QString, int> lines;
    AlbumFiling::UnorderedImages unordered;
    AlbumFiling::UncorrelatedOrders uncorrelated;
};

class BookingTest : public AlbumOrderBookkeepingTest, public ::testing::WithParamInterface<BookingCase>
{
};

TEST_P(BookingTest, APlacementBooksItsPrintAndTakingItOutUnbooksIt)
{
    const BookingCase &c = GetParam();
    if (!c.remembered.isNull())
        m_album->addUnCorrelatedOrder(c.remembered, QStringLiteral("1"), QStringLiteral("m1"));

    m_album->updateOrderQty(
        m_image, c.orderSize, 1, QStringLiteral("m1"), QStringLiteral("1"), m_crop, c.albumSize);

    EXPECT_EQ(orderLines(), c.lines);
    EXPECT_EQ(m_album->getUnOrderedImages(), c.unordered);
    EXPECT_EQ(unorderedOnDisk(), c.unordered);
    EXPECT_EQ(m_album->getUnCorrelatedOrders(), c.uncorrelated);
    EXPECT_EQ(AlbumFiling::openUncorrelatedOrders(m_album->getUnCorrelatedOrderFile()), c.uncorrelated);
    // The image counts as placed even when nothing was booked, as in the 12x12 row.
    EXPECT_EQ(m_album->orders().getImagesInAlbum(), QStringList{m_image->getID()});

    // The mark is set by hand so that the removal has something to clear.
    m_image->setInAlbum(true);
    m_album->updateOrderQty(
        m_image, c.orderSize, -1, QStringLiteral("m1"), QStringLiteral("1"), m_crop, c.albumSize);

    EXPECT_TRUE(orderLines().isEmpty());
    EXPECT_TRUE(m_album->getUnOrderedImages().isEmpty());
    EXPECT_TRUE(m_album->orders().getImagesInAlbum().isEmpty());
    EXPECT_FALSE(m_image->isInAlbum());
    // The opening's remembered size goes with its image.
    EXPECT_TRUE(m_album->getUnCorrelatedOrders().isEmpty());
}

// 7x5 is booked as the lab's 5x7, and one 4x6 counts as 2 because of its multiple. A remembered
// 8x10 overrides the 4x6 passed in, while an empty remembered size orders nothing and counts the
// passed size as unordered. 14x11 is counted under its listed form 11x14.
INSTANTIATE_TEST_SUITE_P(
    Rules,
    BookingTest,
    ::testing::Values(
        BookingCase{"InverseOfALabSizeBooksTheLabSize", "7x5", "7x5", {}, {{"5x7", 1}}, {}, {}},
        BookingCase{"OrderMultiple", "4x6", "4x6", {}, {{"4x6", 2}}, {}, {}},
        BookingCase{
            "CorrelatedIsRememberedForTheOpening", "3x5", "10x8", {}, {{"8x10", 1}}, {}, {{"m11", "10x8"}}},
        BookingCase{"RememberedSize", "9x9", "4x6", "8x10", {{"8x10", 1}}, {}, {{"m11", "8x10"}}},
        BookingCase{"RememberedPlacedButNotOrdered",
                    "9x9",
                    "8x10",
                    "",
                    {},
                    {{"id-a.jpg", {{"8x10", 1}}}},
                    {{"m11", ""}}},
        BookingCase{"DoNotOrder", "11x14", "11x14", {}, {}, {{"id-a.jpg", {{"11x14", 1}}}}, {}},
        BookingCase{"DoNotOrderInverse", "14x11", "14x11", {}, {}, {{"id-a.jpg", {{"11x14", 1}}}}, {}},
        BookingCase{"NotALabSize", "12x12", "12x12", {}, {}, {}, {}}),
    [](const auto &row) { return std::string(row.param.name); });

TEST_F(AlbumOrderBookkeepingTest, TheOrderMultipleScalesTheChangeAndNothingLeftRemovesTheMasksLines)
{
    const std::shared_ptr<ImageSize> fourBySix = m_albums->kit.size(QStringLiteral("4x6"));
    const std::shared_ptr<ImageSize> fiveBySeven = m_albums->kit.size(QStringLiteral("5x7"));
    m_albums->kit.order().updateQty(m_image, m_crop, fourBySix, 2, false);
    m_albums->kit.order().updateQty(m_image, m_crop, fiveBySeven, 3, false);

    // 5x7 has no multiple set, so 3 + 1 gives 4.
    m_album->updateOrderQty(m_image, m_crop, fiveBySeven, 1);
    EXPECT_EQ(orderLines(), (QMap<QString, int>{{"4x6", 2}, {"5x7", 4}}));

    // A change of -1 times the multiple 2 takes 4x6 from 2 to 0. Reaching zero removes the mask's
    // other lines too, including the four 5x7.
    m_album->updateOrderQty(m_image, m_crop, fourBySix, -1);
    EXPECT_TRUE(orderLines().isEmpty());

    // A call without a size or without an image changes nothing.
    m_album->updateOrderQty(m_image, m_crop, nullptr, 1);
    m_album->updateOrderQty(nullptr, m_crop, fourBySix, 1);
    EXPECT_TRUE(orderLines().isEmpty());
}

TEST_F(AlbumOrderBookkeepingTest, AnImageLeavesTheUnorderedImagesWhenOneOfItsCountsReachesNothing)
{
    m_album->updateUnorderedImages(*m_image, QStringLiteral("8x10"), 2);
    m_album->updateUnorderedImages(*m_image, QStringLiteral("11x14"), 1);
    // An empty size is not counted, so it must not show up in the file.
    m_album->updateUnorderedImages(*m_image, QString(), 1);
    EXPECT_EQ(unorderedOnDisk(), (AlbumFiling::UnorderedImages{{"id-a.jpg", {{"8x10", 2}, {"11x14", 1}}}}));

    // 11x14 falls from 1 to 0, which drops the image's whole entry, the 8x10 count of 2 included.
    m_album->updateUnorderedImages(*m_image, QStringLiteral("11x14"), -1);

    EXPECT_TRUE(m_album->getUnOrderedImages().isEmpty());
    EXPECT_TRUE(unorderedOnDisk().isEmpty());
}

// Placements are counted for the image: the count goes 2, 1, 0, and the mark is cleared only at 0.
TEST_F(AlbumOrderBookkeepingTest, AnImagePlacedTwiceKeepsItsMarkUntilItsLastCopyLeaves)
{
    m_image->setInAlbum(true);
    m_album->updateImagesInAlbum(m_image, 1);
    m_album->updateImagesInAlbum(m_image, 1);

    m_album->updateImagesInAlbum(m_image, -1);
    EXPECT_TRUE(m_image->isInAlbum());
    m_album->updateImagesInAlbum(m_image, -1);
    EXPECT_FALSE(m_image->isInAlbum());
}

TEST_F(AlbumOrderBookkeepingTest, CorrelationsAndTheDoNotOrderListAreReplacedAndWritten)
{
    EXPECT_EQ(m_album->getLabSizeCorrelations(), (QMap<QString, QString>{{"5x3", "8x10"}}));
    EXPECT_EQ(m_album->orders().getNoOrderList(), QStringList{"11x14"});

    // The given map replaces the old one whole, so 5x3 is no longer correlated; nullopt stands for
    // the part that gets no replacement.
    m_album->resetCorrelations(QMap<QString, QString>{{"6x4", "8x12"}}, std::nullopt);
    m_album->saveAlbumSizeCorrelations();
    m_album->saveLabSizeCorrelations();
    m_album->resetCorrelations(std::nullopt, QStringList{"12x12", "20x20"});
    m_album->saveNoOrderList();

    // 4x6 is the inverse of the correlated 6x4, but it is also a lab size and that rule applies
    // first, so the answer is 4x6 and not 12x8.
    EXPECT_EQ(m_album->getOrderSize("4x6", "m1", "1"), "4x6");
    EXPECT_EQ(m_album->getOrderSize("4x9", "m1", "1"), QString());
    EXPECT_EQ(m_album->openAlbumSizeCorrelations(), (QMap<QString, QString>{{"6x4", "8x12"}}));
    EXPECT_EQ(m_album->openLabSizeCorrelations(), (QMap<QString, QString>{{"6x4", "8x12"}}));
    EXPECT_EQ(m_album->openNoOrderList(), (QStringList{"12x12", "20x20"}));
    EXPECT_EQ(m_album->getOrderSize("20x20", "m1", "1"), "20x20");
}

} // namespace
} // namespace orvella
