/*
 * Checks what the ordered-images group, the Trash and the lab order document show once quantities
 * change. Every test starts with three images, each holding one crop, and two orders of which the
 * first is current. Quantities go in through one helper, and results are read back from the group,
 * from the order files on disk or from the lab XML. Trashing runs on a worker and may ask a
 * question, so its scripted answer is queued before the call and the test waits for the worker.
 */
#include "project/group/OrderedImagesGroup.h"
#include "project/group/TrashGroup.h"
#include "image/CropSet.h"
#include "image/ImageSize.h"
#include "base/settings/StudioPreferences.h"
#include "order/Order.h"
#include "order/OrderData.h"

#include "project/group/GroupProjectFixture.h"

#include <QFile>
#include <QRectF>

#include <pugixml.hpp>

namespace orvella {
namespace {

// Orders of a new project (Order1 and Order2) and the groups that follow them.
class OrderedImagesTrashTest : public test::GroupProjectTest
{
protected:
    void SetUp() override
    {
        // Has to come first, because the project and addImage are used below. A fatal failure in
        // SetUp keeps the test body from running.
        GroupProjectTest::SetUp();
        ASSERT_TRUE(m_project);
        m_a = withCrop(addImage(QStringLiteral("a.jpg")));
        m_b = withCrop(addImage(QStringLiteral("b.jpg")));
        m_c = withCrop(addImage(QStringLiteral("c.jpg")));
        // Read before addOrder, which makes the new order current; read later, both pointers would
        // name the same order.
        m_first = m_project->getCurrentOrder();
        m_project->addOrder(QStringLiteral("Reprints"));
        m_second = m_project->getCurrentOrder();
        m_project->setCurrentOrder(m_first);
    }

    ImagePtr withCrop(const ImagePtr &image)
    {
        image->addCropSet(std::make_shared<CropSet>(std::make_shared<QRectF>(0, 0, 1, 1), 1, 1), false);
        return image;
    }

    void order(Order *order, const ImagePtr &image, int qty)
    {
        // Needs at least one crop set on the image, which withCrop provides. A quantity of 0 takes
        // the image out of the order.
        order->updateQty(image, image->getCropSets().front(), m_size, qty);
    }

    // A file that cannot be opened reads as empty, so a check for a name's presence fails, while a
    // check for its absence holds.
    QByteArray orderFile(int number) const
    {
        QFile file(m_project->getOrderFile(number));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    std::shared_ptr<ImageSize> m_size = std::make_shared<ImageSize>(
        4.0, 6.0, 1.0, QStringLiteral("4x6"), 1, QStringLiteral("4x6"), true, QString());
    ImagePtr m_a;
    ImagePtr m_b;
    ImagePtr m_c;
    // Both orders belong to the project; nothing here deletes them.
    Order *m_first = nullptr;
    Order *m_second = nullptr;
};

TEST_F(OrderedImagesTrashTest, OrderedImagesFollowTheCurrentOrderInAllImagesOrder)
{
    test::CountingGroupListener listener;
    OrderedImagesGroup &ordered = *m_project->getOrderedImagesGroup();
    ordered.addListener(&listener);
    // c is ordered before a, yet the list below reads a, c, the sequence in which SetUp added
    // them. b is missing because only the other order has it.
    order(m_first, m_c, 1);
    order(m_first, m_a, 2);
    order(m_second, m_b, 1);

    EXPECT_EQ(names(ordered.getImageDataList()), (QStringList{"a.jpg", "c.jpg"}));
    // A lower bound: the two changes to the current order must each be announced, and further
    // notifications are allowed.
    EXPECT_GE(listener.count(QString::fromLatin1(OrderedImagesGroup::ORDERED_IMAGES_NAME)), 2);

    order(m_first, m_a, 0);
    EXPECT_EQ(names(ordered.getImageDataList()), QStringList{"c.jpg"});
    m_project->setCurrentOrder(m_second);
    EXPECT_EQ(names(ordered.getImageDataList()), QStringList{"b.jpg"});
    ordered.removeListener(&listener);
}

TEST_F(OrderedImagesTrashTest, TrashingAnOrderedImageAsksAndRemovesItsLinesFromEveryOrderFile)
{
    order(m_first, m_a, 2);
    order(m_second, m_a, 3);
    order(m_second, m_b, 1);
    // The baseline for the later absence checks: the second order reached its file without an
    // explicit save, under the image's identifier rather than its file name.
    ASSERT_TRUE(orderFile(2).contains("<name>id-a_jpg</name>"));

    // reply takes a button position, so 1 is Cancel and 0 is Trash Image.
    user().answer(QStringLiteral("Trash image and remove orders?"), reply(1));
    ASSERT_TRUE(waitFor(m_project->getTrash().addImageT(m_a)));
    EXPECT_FALSE(m_a->isTrash()) << "Cancel keeps the image and its orders";
    EXPECT_TRUE(m_first->hasOrders(*m_a));
    ASSERT_EQ(user().shownCount(), 1u);
    const test::ScriptedUser::Shown asked = user().shown().front();
    EXPECT_EQ(asked.buttons, (QStringList{"Trash Image", "Cancel"}));
    EXPECT_EQ(asked.message.text,
              QStringLiteral(
                  "<html>The image :<p><p><b>a.jpg</b><p><p>has orders associated with it. Pressing "
                  "\"Trash Image\" will <p>put this image in the trash and remove its orders. Pressing "
                  "<p>\"Cancel\" will not put the image in the trash, and will not <p>remove its orders."));

    freshUser().answer(QStringLiteral("Trash image and remove orders?"), reply(0));
    ASSERT_TRUE(waitFor(m_project->getTrash().addImageT(m_a)));
    EXPECT_TRUE(m_a->isTrash());
    EXPECT_FALSE(m_first->hasOrders(*m_a));
    EXPECT_FALSE(m_second->hasOrders(*m_a));
    EXPECT_TRUE(m_second->hasOrders(*m_b));
    EXPECT_FALSE(orderFile(1).contains("id-a_jpg"));
    EXPECT_FALSE(orderFile(2).contains("id-a_jpg")) << "the order that is not current is written too";
    EXPECT_TRUE(orderFile(2).contains("<name>id-b_jpg</name>"));
    EXPECT_TRUE(m_project->getOrderedImagesGroup()->getImageDataList().empty());
}

TEST_F(OrderedImagesTrashTest, TheLabOrderDocumentFollowsOrderedImagesWhenTheSortSettingSaysSo)
{
    // Added last but first by name, so the two sort settings must give opposite results for c and
    // 0.
    const ImagePtr first = withCrop(addImage(QStringLiteral("0.jpg")));
    order(m_first, m_c, 1);
    order(m_first, first, 1);
    // Builds a new document on each call, so it reflects the sort setting in force at that moment,
    // and returns the names in document order.
    auto namesIn = [this](const QString &jobType) {
        OrderData data;
        const auto document = m_first->getLabOrderXml(*m_project, data, jobType);
        QStringList keys;
        for (pugi::xml_node info : document->document_element().children("image-info"))
            keys.append(QString::fromUtf8(info.child_value("name")));
        return keys;
    };
    StudioPreferences::setSortOptionCurrentlySelected(QString::fromLatin1(Order::SORT_VIA_ORDERED_IMAGES));
    EXPECT_EQ(namesIn(QStringLiteral("portrait")), (QStringList{"id-c_jpg", "id-0_jpg"}));
    StudioPreferences::setSortOptionCurrentlySelected(QStringLiteral("sort_images_by_name"));
    EXPECT_EQ(namesIn(QStringLiteral("portrait")), (QStringList{"id-0_jpg", "id-c_jpg"}));
}

} // namespace
} // namespace orvella
