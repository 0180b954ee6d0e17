#include "project/ImageProject.h"

#include "image/CropSet.h"
#include "image/ImageData.h"
#include "order/Order.h"

#include "support/OrderTestProject.h"
#include "support/TempHomeTest.h"

#include <gtest/gtest.h>

#include <vector>

namespace orvella {
namespace {

class ImageProjectOrdersTest : public test::TempHomeTest
{
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        m_kit = std::make_unique<test::OrderTestProject>(pathInHome(QStringLiteral("Orvella/Projects/orders")));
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
    first->updateQty(image, cleared, kit.size("5x7"), 0, false);
    kit.project->addOrder(QStringLiteral("Order2"));
    Order *next = kit.project->getCurrentOrder();
    ASSERT_NE(next, first);
    next->updateQty(image, ordered, kit.size("5x7"), 1, false);
    next->updateQty(image, second, kit.size("4x6"), 3, false);

    const struct
    {
        const char *label;
        std::shared_ptr<CropSet> crop;
        std::shared_ptr<ImageData> image;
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
        EXPECT_EQ(kit.project->getOrdersHoldingCropSet(*c.crop, *c.image), c.orders);
        EXPECT_EQ(kit.project->getCropOrdersInAllOrders(*c.crop, *c.image).keys(), c.sizes);
    }
}

} // namespace
} // namespace orvella
