/*
 * Checks how an image record answers the question which crop masks belong to an order. A record is
 * filled with masks of given parent kinds and order numbers, the order is looked up, and the list
 * is compared before and after, because a lookup without a match adds masks and saves the record.
 * A second test reads orders of several versions from XML and shows when an ordered quantity ties
 * a mask with a foreign order number to the order.
 */
#include "image/ImageData.h"

#include "image/CropSet.h"
#include "order/Order.h"
#include "order/OrderFormFile.h"

#include "support/OrderTestProject.h"
#include "support/TempHomeTest.h"
#include "support/TestFileReading.h"

#include <gtest/gtest.h>

#include <vector>

namespace orvella {
namespace {

using test::OrderTestProject;

class ImageDataCropSetsTest : public test::TempHomeTest
{
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        // The kit is created after the base class's SetUp, since its folder lies in the home that
        // the base class provides.
        m_kit = std::make_unique<OrderTestProject>(
            pathInHome(QStringLiteral("Orvella/Projects/01022024101010")));
    }

    // A record of the kit's project with the given masks: (parent kind, order number) each.
    std::shared_ptr<ImageData> imageWith(const std::vector<std::pair<int, int>> &crops)
    {
        auto image = std::make_shared<ImageData>(m_kit->project->getProjectDir(), "IMG_0001.jpg", QString(), 1,
                                                 m_kit->project.get());
        image->setImageID(QStringLiteral("id-IMG_0001"));
        image->setHighResSize(QSize(3000, 2000));
        m_kit->project->addImage(image, false);
        for (const auto &[parent, orderNumber] : crops) {
            image->addCropSet(std::make_shared<CropSet>(CropSet::getNewId(), std::make_shared<QRectF>(0.1, 0.1, 0.8, 0.8),
                                                        CropSet::CROP_HORIZONTAL, parent, 0.0, orderNumber),
                              false);
        }
        return image;
    }

    // The masks the record's file holds.
    static int savedCropCount(ImageData &image)
    {
        return test::fileBytes(image.getDataFile()).count("<crop-set>");
    }

    std::unique_ptr<OrderTestProject> m_kit;
};

TEST_F(ImageDataCropSetsTest, TheOrdersMasksAreFoundOrOneIsAddedAndSaved)
{
    const int kind1 = CropSet::PARENT_EDIT_ORDER;
    const int album = CropSet::PARENT_ALBUM;
    const struct
    {
        const char *name;
        std::vector<std::pair<int, int>> crops;
        int askedParent; // 0: getCropSets (order)
        std::vector<int> answer; // indexes into the list afterwards
        // New masks are expected at the end of the list in this sequence. With one mask of kind 1
        // and the album kind asked for, the default lands at index 1 and the album copy at index
        // 2, which is the answer. The default is added there although a mask of kind 1 for order 1
        // already exists.
        std::vector<std::pair<int, int>> added; // (parent, order number) of the masks added
    } cases[] = {
        {"a mask of the order answers alone", {{kind1, 2}, {kind1, 1}}, 0, {1}, {}},
        {"masks of the order, in list order", {{kind1, 1}, {album, 1}}, 0, {0, 1}, {}},
        {"none of the order: a copy of the first", {{album, 2}}, 0, {1}, {{kind1, 1}}},
        {"no masks: the default", {}, 0, {0}, {{kind1, 1}}},
        {"of a kind: only that kind", {{kind1, 1}, {album, 1}}, album, {1}, {}},
        {"none of the kind: the default and a copy of that kind", {{kind1, 1}}, album, {2}, {{kind1, 1}, {album, 1}}},
        {"none of kind 1: the default alone", {{album, 1}}, kind1, {1}, {{kind1, 1}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const std::shared_ptr<ImageData> image = imageWith(c.crops);
        // A copy taken before the lookup, because the lookup itself can lengthen the record's
        // list.
        const QList<std::shared_ptr<CropSet>> before = image->getCropSets();
        const QList<std::shared_ptr<CropSet>> answer = c.askedParent == 0
                                                           ? image->getCropSets(m_kit->order())
                                                           : image->getCropSets(m_kit->order(), c.askedParent);
        const QList<std::shared_ptr<CropSet>> &after = image->getCropSets();
        ASSERT_EQ(after.size(), before.size() + qsizetype(c.added.size()));
        ASSERT_EQ(answer.size(), qsizetype(c.answer.size()));
        for (std::size_t i = 0; i < c.answer.size(); ++i)
            EXPECT_EQ(answer[qsizetype(i)], after[c.answer[i]]);
        for (std::size_t i = 0; i < c.added.size(); ++i) {
            const CropSet &made = *after[before.size() + qsizetype(i)];
            EXPECT_EQ(made.getParent(), c.added[i].first);
            EXPECT_EQ(made.getOrderNumber(), c.added[i].second);
            // The new mask must also be found by its id, as the very same object and not as an
            // equal copy.
            EXPECT_EQ(image->getCropSet(made.getId()).get(), &made);
        }
        if (!c.added.empty()) {
            EXPECT_EQ(savedCropCount(*image), after.size());
            if (!before.isEmpty() && c.askedParent == 0) { // a copy shares the first mask's rectangle
                EXPECT_EQ(after.last()->getCropSetLocation(), before.first()->getCropSetLocation());
            }
        }
        if (c.added.size() == 2) {
            // The default and its copy differ in id but point to one rectangle object, so a change
            // made in place to that rectangle shows in both.
            EXPECT_NE(after[before.size()]->getId(), after[before.size() + 1]->getId());
            EXPECT_EQ(after[before.size()]->getCropSetLocation(), after[before.size() + 1]->getCropSetLocation());
        }
    }
}

TEST_F(ImageDataCropSetsTest, AQuantityMakesAMaskOfAnotherNumberTheOrdersOnlyInOrdersBelow212)
{
    const struct
    {
        // The expected results fit versions read as decimal numbers: 2.11 is below 2.12, but 2.4
        // is above it. Compared part by part, 4 would be less than 12 and the last case would turn
        // out the other way.
        const char *version; // none: the bare order of a file without one
        bool byQuantity;
    } cases[] = {{nullptr, true}, {"2.11", true}, {"2.4", false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.version ? c.version : "bare");
        const QString file = writeFile(QStringLiteral("order.xml"),
                                       QByteArray("<?xml version=\"1.0\"?><orvella-order><order-number>1</order-number>")
                                           + (c.version ? QByteArray("<order-version>") + c.version + "</order-version>"
                                                        : QByteArray())
                                           + "</orvella-order>");
        IoResult<std::unique_ptr<Order>> read = OrderFormFile::read(file, m_kit->project.get());
        ASSERT_TRUE(read.ok()) << read.errorMessage().toStdString();
        Order &order = *read.value();
        // The order in the file has number 1, so the first mask matches by number and the second,
        // with 7, can belong to the order only through a quantity.
        const std::shared_ptr<ImageData> image
            = imageWith({{CropSet::PARENT_EDIT_ORDER, 1}, {CropSet::PARENT_EDIT_ORDER, 7}});
        const std::shared_ptr<CropSet> first = image->getCropSets()[0];
        const std::shared_ptr<CropSet> ordered = image->getCropSets()[1];
        EXPECT_EQ(image->getDefaultCropSet(order), first);

        ASSERT_TRUE(order.updateQty(image, ordered, m_kit->size("4x6"), 2, false));
        const QList<std::shared_ptr<CropSet>> expected
            = c.byQuantity ? QList<std::shared_ptr<CropSet>>{first, ordered} : QList<std::shared_ptr<CropSet>>{first};
        EXPECT_EQ(image->getCropSets(order), expected);
        // Once a quantity counts, the mask that carries it takes precedence as default over the
        // one that matches by number.
        EXPECT_EQ(image->getDefaultCropSet(order), c.byQuantity ? ordered : first);
        // A match was found in each case, so the lookups must not have added a mask.
        EXPECT_EQ(image->getCropSets().size(), 2);
    }
}

} // namespace
} // namespace orvella
