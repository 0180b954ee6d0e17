/*
 * Checks the QuillEx customer file made from an order: its element order, running detail numbers,
 * product ids, notes and shipping fields, and when it is written to disk. Two cases build the
 * document in memory from an order, its project and an OrderData and then walk the XML. The last
 * goes through getLabOrderXml, which also writes the file when the studio preference is on.
 * Product ids, the QuillEx folder and the preference are set through static calls, so they are
 * shared state that has to be put back.
 */
#include "order/Order.h"
#include "order/QuillExOrderDocument.h"

#include "project/ProjectPreferences.h"
#include "order/QuillEx.h"
#include "base/settings/StudioPreferences.h"

#include "support/OrderDataBuilder.h"
#include "support/OrderTestProject.h"
#include "support/TempHomeTest.h"
#include "support/TestFileReading.h"

#include <QDir>
#include <QRegularExpression>

#include <gtest/gtest.h>
#include <pugixml.hpp>

namespace orvella {
namespace {

using test::childNames;

using test::OrderTestProject;

class OrderQuillExTest : public test::TempHomeTest
{
protected:
    // Static QuillEx settings can outlive a test, so they are reset both before and after each
    // one. The base set-up comes first because the project path is taken from its temporary home.
    void SetUp() override
    {
        TempHomeTest::SetUp();
        QuillEx::resetForTests();
        m_kit = std::make_unique<OrderTestProject>(pathInHome(QStringLiteral("Orvella/Projects/p1")));
        // The slash matters: the order texts checked below read LeePortraits, without it.
        m_kit->project->setName(QStringLiteral("Lee/Portraits"));
    }
    void TearDown() override
    {
        QuillEx::resetForTests();
        TempHomeTest::TearDown();
    }

    OrderTestProject &kit() { return *m_kit; }
    std::unique_ptr<OrderTestProject> m_kit;
};

TEST_F(OrderQuillExTest, TheFileNamesTheOrderCountsDetailsAcrossImagesAndHasNoShippingWithoutRecipients)
{
    StudioPreferences::setUserStudioName(QStringLiteral("North Studio"));
    QuillEx::setQuillExID(QStringLiteral("4x6"), QStringLiteral("Q46"));
    const auto package
        = kit().addPackage(QStringLiteral("Family"), QStringLiteral("1700000000010"), {{"4x6", 2}});
    // A package is looked up by its own id, not by the 4x6 prints it contains, which have a
    // separate QuillEx id.
    QuillEx::setQuillExID(QStringLiteral("1700000000010"), QStringLiteral("QFAM"));
    const auto a = kit().addImage(QStringLiteral("a.jpg"));
    const auto b = kit().addImage(QStringLiteral("b.jpg"));
    Order &order = kit().order();
    const auto cropA = kit().firstCrop(*a);
    order.updateQty(a, cropA, kit().size("4x6"), 2, false);
    order.updateQty(a, cropA, kit().size("5x7"), 1, false);
    order.updateQty(b, kit().firstCrop(*b), package, 3, false);
    order.setImageNotes(a->getID(), QStringLiteral("Warm"));
    // These services belong to the 4x6 print alone, while 50 below is stored for the whole image.
    // That is why the 4x6 notes list both and the 5x7 notes carry just the retouching.
    order.addPrintLevelServices(
        a->getID(), QString::number(cropA->getId()), QStringLiteral("4x6"), QStringLiteral("40--30"), false);
    order.addLabImageServices(a->getID(), QStringLiteral("50"));

    OrderData data = test::OrderDataBuilder(kit().lab, order).orderId("77").notes("Gloss").build();
    const std::unique_ptr<pugi::xml_document> document
        = QuillExOrderDocument::build(order, *kit().project, data);
    const pugi::xml_node root = document->document_element();
    EXPECT_STREQ(root.name(), "Customer");
    EXPECT_EQ(childNames(root), (QStringList{"Customerid", "Phone_1", "Studio", "Studio_id", "Orders"}));
    EXPECT_STREQ(root.child_value("Studio"), "North Studio");
    const pugi::xml_node quillOrder = root.child("Orders").child("Order");
    EXPECT_EQ(childNames(quillOrder),
              (QStringList{"Order_Notes", "Order_ID", "Order_Status", "OrderDetails"}));
    EXPECT_STREQ(quillOrder.child_value("Order_ID"), "Job: LeePortraits Order: Order1 ID: 77");
    EXPECT_STREQ(quillOrder.child_value("Order_Notes"),
                 "Job: LeePortraits Order: Order1 ID: 77 Order Notes: Gloss");
    EXPECT_STREQ(quillOrder.child_value("Order_Status"), "Submitted");

    // The list keeps document order, and the map finds a detail by its description. Insert
    // replaces an earlier value, so this relies on the three descriptions being different.
    QStringList ids;
    QMap<QString, pugi::xml_node> byProduct;
    for (pugi::xml_node detail : quillOrder.child("OrderDetails").children("OrderDetail")) {
        ids.append(QString::fromUtf8(detail.child_value("OrderDetailID")));
        byProduct.insert(QString::fromUtf8(detail.child_value("description")), detail);
    }
    EXPECT_EQ(ids, (QStringList{"1", "2", "3"})) << "one running number over every image";
    EXPECT_STREQ(byProduct.value("4x6").child_value("Product_ID"), "Q46");
    EXPECT_STREQ(byProduct.value("4x6").child_value("Image_ID"), "a");
    EXPECT_STREQ(byProduct.value("4x6").child_value("Notes"),
                 "Image Notes To Lab: Warm  Services for this print: Coating, Lustre  "
                 "Retouching for this print: Retouch  ");
    // No QuillEx id was set for 5x7, and its product id is then empty.
    EXPECT_STREQ(byProduct.value("5x7").child_value("Product_ID"), "");
    EXPECT_STREQ(byProduct.value("5x7").child_value("Notes"),
                 "Image Notes To Lab: Warm  Retouching for this print: Retouch  ");
    EXPECT_STREQ(byProduct.value("Family").child_value("Product_ID"), "QFAM");
    EXPECT_STREQ(byProduct.value("Family").child_value("Quantity"), "3");
    // Image b has neither notes nor services, and those of image a must not run on into it.
    EXPECT_STREQ(byProduct.value("Family").child_value("Notes"), "");
}

TEST_F(OrderQuillExTest, TheFirstRecipientGivesTheShippingElementsThatItHas)
{
    // The first recipient lacks a first name and the second has one, so a Ship_Name could come
    // only from mixing the two or from a last name alone.
    kit().order().addBillingShippingInfo(
        {{"drop-ship-last-name", "Lee"}, {"drop-ship-city", "Oslo"}, {"drop-ship-zip", "0150"}});
    kit().order().addBillingShippingInfo({{"drop-ship-first-name", "Second"}});
    OrderData data;
    auto document = QuillExOrderDocument::build(kit().order(), *kit().project, data);
    // Shipping elements stand at the front of the order, so comparing the first two names also
    // catches an extra element before or between them.
    EXPECT_EQ(childNames(document->document_element().child("Orders").child("Order")).mid(0, 2),
              (QStringList{"Ship_City", "Ship_Zip"}))
        << "no Ship_Name without a first name";

    // Setting replaces the whole list, which makes Ann Lee the first recipient; adding would have
    // put her third.
    kit().order().setBillingShippingInfo({{{"drop-ship-first-name", "Ann"}, {"drop-ship-last-name", "Lee"}}});
    document = QuillExOrderDocument::build(kit().order(), *kit().project, data);
    EXPECT_STREQ(document->document_element().child("Orders").child("Order").child_value("Ship_Name"),
                 "Ann Lee");
}

TEST_F(OrderQuillExTest, TheLabOrderDocumentAlsoWritesTheFileIntoTheQuillExFolderWhenAsked)
{
    const QString folder = pathInHome(QStringLiteral("QuillEx"));
    QDir().mkpath(folder);
    QuillEx::setQuillExPath(folder);
    OrderData data;
    // The same call is made twice with the preference as the one difference, so the empty folder
    // here and the single file later are down to that setting.
    kit().order().getLabOrderXml(*kit().project, data, QStringLiteral(""));
    EXPECT_TRUE(QDir(folder).entryList(QDir::Files).isEmpty()) << "off by default";

    StudioPreferences::setOutputToQuillEx(true);
    kit().order().getLabOrderXml(*kit().project, data, QStringLiteral(""));
    const QStringList files = QDir(folder).entryList(QDir::Files);
    // Fatal, because first must not be called on an empty list.
    ASSERT_EQ(files.size(), 1);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d+\\.xml$")).match(files.first()).hasMatch());
    StudioPreferences::setOutputToQuillEx(false);
}

} // namespace
} // namespace orvella
