/*
 * Checks the booking of one quantity of a print size for many images at once. For each image the
 * booking takes the first crop mask, picks the rectangular or square size by its crop type, and
 * puts the order line on a separate batch mask fitted inside it. Later runs find that mask again,
 * set its quantity or remove it, and saveChangedRecords() then writes the image records whose
 * masks changed. The tests look at the masks, the order's quantities and the files on disk.
 */
#include "order/BatchOrderBooking.h"

#include "image/CropSet.h"
#include "image/ImageData.h"
#include "image/ImageSize.h"
#include "order/Order.h"
#include "project/ImageProject.h"

#include "support/OrderTestProject.h"
#include "support/TempHomeTest.h"
#include "support/WriteCounter.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace orvella {
namespace {

using test::OrderTestProject;

// The size expected for the images when a mask is fitted: a print ratio in inches has to be turned
// into fractions of width and height, which depends on the pixels.
const QSize kHighRes(3000, 2000);

class BatchOrderBookingTest : public test::TempHomeTest
{
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        test::TestLabOptions options;
        options.squarePrint = true;
        m_kit = std::make_unique<OrderTestProject>(
            pathInHome(QStringLiteral("Orvella/Projects/01022024101010")), options);
    }

    OrderTestProject &kit() { return *m_kit; }
    // A null name leaves that shape without a size, and images of that shape are then skipped by
    // the booking.
    BatchOrderBooking::Sizes sizes(const char *rectangular, const char *square = nullptr)
    {
        return {rectangular ? kit().size(QString::fromLatin1(rectangular)) : nullptr,
                square ? kit().size(QString::fromLatin1(square)) : nullptr};
    }

    // Books the quantity for every image in order; answers the images skipped.
    int
    run(const std::vector<std::shared_ptr<ImageData>> &images, const BatchOrderBooking::Sizes &chosen, int q)
    {
        // Each run uses a new booking, so anything a later run finds again comes from the images
        // and the order, not from the booking object. Records are saved after the last image, as
        // one step for the whole batch.
        BatchOrderBooking booking(*kit().project, kit().order(), chosen, q);
        for (const auto &image : images)
            booking.book(image);
        booking.saveChangedRecords();
        return booking.skippedCount();
    }

    // A batch mask is told from the image's other masks by its parent value alone. The result
    // keeps the order of the image's list and shares the masks, so tests can compare them by
    // identity.
    static std::vector<std::shared_ptr<CropSet>> batchMasks(const ImageData &image)
    {
        std::vector<std::shared_ptr<CropSet>> masks;
        for (const auto &crop : image.getCropSets()) {
            if (crop->getParent() == CropSet::PARENT_PROOF)
                masks.push_back(crop);
        }
        return masks;
    }

    std::unique_ptr<OrderTestProject> m_kit;
};

TEST_F(BatchOrderBookingTest, TheBatchMaskIsFittedToTheFirstCropMaskAndTurnedWithIt)
{
    // As fractions of 3000 by 2000 this is 1500 by 1200 pixels, a ratio of 1.25. A lying 4x6 needs
    // 1.5, so the width limits it to 1500 by 1000; a standing one becomes 800 by 1200, and a
    // square 1200 by 1200.
    const QRectF base(0.1, 0.2, 0.5, 0.6);
    const struct
    {
        const char *name;
        int baseType;
        double rotation;
        int maskType;
        QRectF expected;
    } cases[] = {
        {"horizontal: width-limited, 4x6 lying",
         CropSet::CROP_HORIZONTAL,
         0.0,
         CropSet::CROP_HORIZONTAL,
         CropSet::getWidthRect(base, 1.5, kHighRes)},
        {"vertical: height-limited, 4x6 standing",
         CropSet::CROP_VERTICAL,
         0.0,
         CropSet::CROP_VERTICAL,
         CropSet::getHeightRect(base, 4.0 / 6.0, kHighRes)},
        {"square: height-limited square",
         CropSet::CROP_SQUARE,
         0.0,
         CropSet::CROP_SQUARE,
         CropSet::getHeightRect(base, 1.0, kHighRes)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const std::shared_ptr<ImageData> image = kit().addImage(QString::fromLatin1(c.name));
        const std::shared_ptr<CropSet> first = kit().firstCrop(*image);
        first->setCropType(c.baseType);
        *first->getCropSetLocation() = base;
        // This line sits on the crop mask itself and must survive the batch booking unchanged.
        kit().orderPrint(image, QStringLiteral("5x7"), 1);

        // Both sizes are offered in every case, so it is the crop type of the first mask that
        // decides between 4x6 and 8x8.
        EXPECT_EQ(run({image}, sizes("4x6", "8x8"), 2), 0);

        const auto masks = batchMasks(*image);
        ASSERT_EQ(masks.size(), 1u);
        const CropSet &mask = *masks.front();
        EXPECT_EQ(mask.getCropType(), c.maskType);
        EXPECT_EQ(mask.getOrderNumber(), 1);
        EXPECT_EQ(*mask.getCropSetLocation(), c.expected);
        EXPECT_NE(mask.getCropSetLocation(), first->getCropSetLocation()) << "a rectangle of its own";
        const char *sizeId = c.maskType == CropSet::CROP_SQUARE ? "8x8" : "4x6";
        EXPECT_EQ(kit().order().getQty(*image, mask, *kit().size(QString::fromLatin1(sizeId))), 2);
        EXPECT_EQ(kit().order().getQty(*image, *first, *kit().size(QStringLiteral("5x7"))), 1)
            << "the crop mask's own line stays";
        // The batch mask is added behind the crop mask. The crop mask has to stay first, since
        // later runs fit to the first one.
        EXPECT_EQ(image->getCropSets().first(), first);
    }
}

// The batch mask takes over the rotation of its base, and the base must keep its own value instead
// of being turned by the booking.
TEST_F(BatchOrderBookingTest, ARotatedBaseTurnsTheBatchMaskByItsRotation)
{
    const std::shared_ptr<ImageData> image = kit().addImage(QStringLiteral("turned"));
    const std::shared_ptr<CropSet> first = kit().firstCrop(*image);
    *first->getCropSetLocation() = QRectF(0.3, 0.3, 0.4, 0.4);
    first->setCropSetRotation(0.1);

    run({image}, sizes("4x6"), 1);

    const auto masks = batchMasks(*image);
    ASSERT_EQ(masks.size(), 1u);
    EXPECT_DOUBLE_EQ(masks.front()->getCropSetRotation(), 0.1);
    EXPECT_DOUBLE_EQ(first->getCropSetRotation(), 0.1);
}

// A quantity is set, not added: two images with two prints each stay at 4 after the same run
// twice, where adding would give 8. Setting 3 gives 6, and 0 removes the lines together with the
// batch masks, leaving each image its crop mask.
TEST_F(BatchOrderBookingTest, ASecondRunSetsTheQuantityOnTheSameMaskAndZeroRemovesIt)
{
    std::vector<std::shared_ptr<ImageData>> images{kit().addImage(QStringLiteral("a")),
                                                   kit().addImage(QStringLiteral("b"))};
    const std::shared_ptr<ImageSize> four = kit().size(QStringLiteral("4x6"));

    run(images, sizes("4x6"), 2);
    // Keeps the masks of the first run so that the second can be shown to reuse the same objects
    // and not equal copies.
    std::vector<std::shared_ptr<CropSet>> first;
    for (const auto &image : images)
        first.push_back(batchMasks(*image).front());
    run(images, sizes("4x6"), 2);
    for (std::size_t i = 0; i < images.size(); ++i) {
        ASSERT_EQ(batchMasks(*images[i]).size(), 1u);
        EXPECT_EQ(batchMasks(*images[i]).front(), first[i]);
        EXPECT_EQ(kit().order().getQty(*images[i], *first[i], *four), 2);
    }
    EXPECT_EQ(kit().order().getTotalNumOrderedPrints(), 4) << "two images, two prints each, billed once";

    run(images, sizes("4x6"), 3);
    EXPECT_EQ(kit().order().getTotalNumOrderedPrints(), 6);

    run(images, sizes("4x6"), 0);
    for (const auto &image : images) {
        EXPECT_TRUE(batchMasks(*image).empty());
        EXPECT_EQ(image->getCropSets().size(), 1);
    }
    EXPECT_EQ(kit().order().getTotalNumOrderedPrints(), 0);
}

// A mask may be removed once no line refers to it in any order. One image keeps a 5x7 line in the
// same order, the other a 4x6 line in a second order, so both masks must stay although their 4x6
// lines in the current order go.
TEST_F(BatchOrderBookingTest, ZeroKeepsAMaskThatStillHasLines)
{
    const std::shared_ptr<ImageData> otherSize = kit().addImage(QStringLiteral("other size"));
    const std::shared_ptr<ImageData> otherOrder = kit().addImage(QStringLiteral("other order"));
    run({otherSize, otherOrder}, sizes("4x6"), 1);
    const std::shared_ptr<CropSet> first = batchMasks(*otherSize).front();
    const std::shared_ptr<CropSet> second = batchMasks(*otherOrder).front();
    kit().order().updateQty(otherSize, first, kit().size(QStringLiteral("5x7")), 1, false);
    // Held from before the second order is added, so that the first can be made current again and
    // checked afterwards.
    Order &current = kit().order();
    kit().project->addOrder(std::make_unique<Order>(2, QStringLiteral("Order2"), kit().project.get()));
    kit().project->getCurrentOrder()->updateQty(
        otherOrder, second, kit().size(QStringLiteral("4x6")), 1, false);
    // The second order was current while its line was booked; the run below has to work on the
    // first one.
    kit().project->setCurrentOrder(&current);

    // A negative quantity acts like zero and removes the line.
    run({otherSize, otherOrder}, sizes("4x6"), -3);

    EXPECT_EQ(batchMasks(*otherSize).size(), 1u);
    EXPECT_EQ(current.getQty(*otherSize, *first, *kit().size(QStringLiteral("4x6"))), 0);
    EXPECT_EQ(current.getQty(*otherSize, *first, *kit().size(QStringLiteral("5x7"))), 1);
    EXPECT_EQ(batchMasks(*otherOrder).size(), 1u) << "the other order still bills it";
    EXPECT_EQ(current.getQty(*otherOrder, *second, *kit().size(QStringLiteral("4x6"))), 0);
}

// 4x6 and 8x10 have different ratios, 1.5 and 1.25, so one rectangle cannot serve both and the
// second run makes a second mask. The third run must find the mask of the first: 5 prints of 4x6
// and 1 of 8x10 make 6.
TEST_F(BatchOrderBookingTest, ANewShapeGetsAMaskOfItsOwn)
{
    const std::shared_ptr<ImageData> image = kit().addImage(QStringLiteral("a"));
    run({image}, sizes("4x6"), 1);
    run({image}, sizes("8x10"), 1);
    EXPECT_EQ(batchMasks(*image).size(), 2u);
    run({image}, sizes("4x6"), 5);
    EXPECT_EQ(batchMasks(*image).size(), 2u);
    EXPECT_EQ(kit().order().getTotalNumOrderedPrints(), 6);
}

// An image whose shape has no chosen size counts as skipped and gets neither a mask nor a line,
// while the rest of the batch is still booked.
TEST_F(BatchOrderBookingTest, WithOneSizeTheImagesOfTheOtherCropTypeAreSkipped)
{
    const std::shared_ptr<ImageData> wide = kit().addImage(QStringLiteral("wide"));
    const std::shared_ptr<ImageData> square = kit().addImage(QStringLiteral("square"));
    kit().firstCrop(*square)->setCropType(CropSet::CROP_SQUARE);
    const struct
    {
        const char *name;
        BatchOrderBooking::Sizes chosen;
        std::shared_ptr<ImageData> booked;
        std::shared_ptr<ImageData> skipped;
    } cases[] = {
        {"rectangular only", sizes("4x6"), wide, square},
        {"square only", sizes(nullptr, "8x8"), square, wide},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const int before = int(c.skipped->getCropSets().size());
        EXPECT_EQ(run({wide, square}, c.chosen, 2), 1);
        EXPECT_EQ(int(c.skipped->getCropSets().size()), before) << "no mask";
        EXPECT_FALSE(kit().order().hasOrders(*c.skipped)) << "no booking";
        EXPECT_EQ(batchMasks(*c.booked).size(), 1u);
        // Removes this case's lines and masks. The images swap roles in the next case, where a
        // line left on the skipped image would fail the check for no booking.
        run({wide, square}, c.chosen, 0);
    }
}

TEST_F(BatchOrderBookingTest, AnImageWithoutAMaskOfTheOrderIsFittedToItsDefaultMask)
{
    // Built by hand and not through addImage() of the kit, so that the image starts without a crop
    // mask for the order.
    auto image = std::make_shared<ImageData>(
        kit().project->getProjectDir(), QStringLiteral("bare"), QString(), 1, kit().project.get());
    image->setImageID(QStringLiteral("id-bare"));
    image->setHighResSize(kHighRes);
    kit().project->addImage(image, false);

    run({image}, sizes("4x6"), 1);

    // Two masks come from one booking: the default mask is created first, as the base to fit to,
    // and the batch mask follows it.
    ASSERT_EQ(image->getCropSets().size(), 2);
    EXPECT_EQ(image->getCropSets().at(0)->getParent(), CropSet::PARENT_EDIT_ORDER);
    EXPECT_EQ(image->getCropSets().at(1)->getParent(), CropSet::PARENT_PROOF);
    EXPECT_EQ(kit().order().getTotalNumOrderedPrints(), 1);
}

// Both conditions are needed. The 4x6 line fails because it lies on the crop mask, and the 5x7
// line on the batch mask does not count while other sizes are chosen.
TEST_F(BatchOrderBookingTest, ABatchLineIsOneOfAChosenSizeOnABatchMask)
{
    const std::shared_ptr<ImageData> image = kit().addImage(QStringLiteral("a"));
    kit().orderPrint(image, QStringLiteral("4x6"), 1);
    EXPECT_FALSE(BatchOrderBooking::hasBatchLine(*image, kit().order(), sizes("4x6", "8x8")))
        << "a line of the crop mask is none";
    run({image}, sizes("5x7"), 1);
    EXPECT_FALSE(BatchOrderBooking::hasBatchLine(*image, kit().order(), sizes("4x6", "8x8")));
    EXPECT_TRUE(BatchOrderBooking::hasBatchLine(*image, kit().order(), sizes("5x7")));
    // The size counts in either slot: 5x7 is found here although it stands in the place of the
    // square size.
    EXPECT_TRUE(BatchOrderBooking::hasBatchLine(*image, kit().order(), sizes(nullptr, "5x7")));
}

// Quantities belong to the order, so setting a new one on an existing mask leaves the image
// records alone. Making or removing a mask changes all five records, and a second removal has
// nothing left to write.
TEST_F(BatchOrderBookingTest, EachRecordWhoseMasksChangedIsWrittenOnceWithItsBatchMask)
{
    std::vector<std::shared_ptr<ImageData>> images;
    for (const char *name : {"a", "b", "c", "d", "e"})
        images.push_back(kit().addImage(QString::fromLatin1(name)));
    // Asking for the file gives every record a first file to watch.
    const QString records = QFileInfo(images.front()->getDataFile()).absolutePath();
    // These first files must exist before a counter is made, or their creation would be counted as
    // a write of the booking.
    for (const auto &image : images)
        image->getDataFile();
    const struct
    {
        const char *name;
        const char *size;
        int quantity;
        int files;
    } cases[] = {
        {"masks made", "4x6", 2, 5},
        {"quantities set again on the same masks", "4x6", 3, 0},
        {"masks removed", "4x6", 0, 5},
        {"nothing to remove", "4x6", 0, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A new counter for each case starts from zero and must exist before the run, so that it
        // sees every write.
        test::WriteCounter writes({records});
        run(images, sizes(c.size), c.quantity);
        writes.drain();
        // Five files with five writes means once each; more writes than files would mean that a
        // record was saved again for the same batch.
        EXPECT_EQ(writes.files(), c.files);
        EXPECT_EQ(writes.writes(), c.files) << "once each";
        for (const auto &image : images) {
            QFile record(image->getDataFile());
            ASSERT_TRUE(record.open(QIODevice::ReadOnly)) << record.fileName().toStdString();
            pugi::xml_document written;
            const QByteArray bytes = record.readAll();
            ASSERT_TRUE(written.load_buffer(bytes.constData(), std::size_t(bytes.size())));
            // The masks in the file are counted and compared with those in memory: two after the
            // masks are made, one after they are removed. This holds in the cases without a write
            // as well, so a skipped save cannot hide a change.
            const std::size_t masks
                = std::size_t(std::distance(written.document_element().child("crop-sets").children().begin(),
                                            written.document_element().child("crop-sets").children().end()));
            EXPECT_EQ(masks, image->getCropSets().size() + 0u);
        }
    }
}

} // namespace
} // namespace orvella
