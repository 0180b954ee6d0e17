/*
 * Checks how service choices are stored, combined, filtered and written for an order. Services
 * travel as texts of ids joined by two hyphens and are kept at two levels: per print under image,
 * crop and size, and under a single key that is the image id alone or the image id followed by the
 * crop id. The cases fill one or both levels, apply a rule such as the master paper type or a
 * colour switch, and read the texts back or compare XML. The last case covers product groups that
 * exclude each other.
 */
#include "order/Order.h"

#include "lab/ProductGroup.h"
#include "lab/Service.h"
#include "base/XmlDocumentWriter.h"
#include "order/OrderServiceSwitch.h"

#include "support/EventWait.h"
#include "support/OrderDataBuilder.h"
#include "support/OrderTestProject.h"
#include "support/ScriptedUser.h"
#include "support/TempHomeTest.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <string>

namespace orvella {
namespace {

using test::OrderTestProject;

// Turns a parsed list into comparable text. An entry without a service gets a question mark after
// its id, so the unknown id 99 reads as 99? and an empty id as a lone question mark.
QStringList idsOf(const Order::ServiceList &services)
{
    QStringList ids;
    for (const auto &entry : services)
        ids.append(entry.first + (entry.second ? QString() : QStringLiteral("?")));
    return ids;
}

// Copies the node with its subtree into a document of its own, because saving a document writes
// all of it and the tests want one block on a single line.
std::string serialised(const pugi::xml_node &node)
{
    pugi::xml_document document;
    document.append_copy(node);
    std::ostringstream out;
    document.save(out, "", pugi::format_raw | pugi::format_no_declaration);
    return out.str();
}

// Holds one kit that a test may replace part-way. A reference taken from kit(), such as its order,
// is dead after the next remake.
class OrderServicesTest : public test::TempHomeTest
{
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        remake({});
    }

    void remake(const test::TestLabOptions &options)
    {
        // The old kit goes first; assigning the new one alone would build it while the old one
        // still existed.
        m_kit.reset();
        // The counter gives each kit a folder of its own, p1, p2 and so on, so an order file from
        // one round cannot be mistaken for the next round's.
        m_kit = std::make_unique<OrderTestProject>(
            pathInHome(QStringLiteral("Orvella/Projects/p") + QString::number(++m_count)), options);
    }

    OrderTestProject &kit() { return *m_kit; }

    std::unique_ptr<OrderTestProject> m_kit;
    int m_count = 0;
};

TEST_F(OrderServicesTest, ServicesTextsSplitAtEverySeparatorAndKeepUnknownIdsWithoutService)
{
    const OrvelLab *lab = kit().lab.get();
    struct Case
    {
        QString text;
        QStringList image;
        QStringList order;
    };
    // Null text gives no entries in either parser. Empty text differs: the image parser returns
    // one entry with an empty id, the order parser none. A trailing separator adds nothing, but
    // two in a row leave an empty id between them, as in 20----21.
    const Case cases[] = {
        {QString(), {}, {}},
        {QString(""), {"?"}, {}},
        {"50--20--", {"50", "20"}, {"50", "20"}},
        {"20----21", {"20", "?", "21"}, {"20", "?", "21"}},
        {"99--20", {"99?", "20"}, {"99?", "20"}},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(idsOf(Order::parseLabImageServices(c.text, lab)), c.image) << c.text.toStdString();
        EXPECT_EQ(idsOf(Order::parseLabOrderServices(c.text, lab)), c.order) << c.text.toStdString();
    }
    // Joining keeps the given order and puts separators only between ids. Order and image services
    // may be mixed in one list.
    EXPECT_EQ(Order::tokenizeServicesString({lab->getLabOrderService("20"), lab->getLabImageService("50")}),
              QStringLiteral("20--50"));
    EXPECT_EQ(Order::tokenizeServicesString({}), QStringLiteral(""));
}

TEST_F(OrderServicesTest, ServiceBlocksNameEachKnownServiceAndLeaveUnknownIdsOut)
{
    pugi::xml_document document;
    pugi::xml_node root = document.append_child("root");
    Order::imageServicesToXml(root, QStringLiteral("50--99"), kit().lab.get());
    // Empty text still writes the wrapper element, with nothing inside it.
    Order::imageCropServicesToXml(root, QString(""), kit().lab.get());
    EXPECT_EQ(serialised(root),
              std::string("<root><lab-image-services><image-service><id>50</id>"
                          "<description>Retouch</description></image-service>"
                          "</lab-image-services><lab-crop-services/></root>"));
}

TEST_F(OrderServicesTest, OrderLevelServicesPutTheMasterPaperTypeFirstAndSkipOtherPaperTypes)
{
    Order &order = kit().order();
    // Services 30 and 41 are chosen without sizes, which stands for the whole order: they are
    // written as order-level-only with all four lab sizes. Service 40 names one size, so its flag
    // is false and just 4x6 is listed.
    const OrderData plain
        = test::OrderDataBuilder(kit().lab, order).service("30").service("40", {"4x6"}).service("41").build();
    pugi::xml_document document;
    pugi::xml_node block = order.orderServicesToXml(document, plain.getSelectedServices(), kit().lab.get());
    EXPECT_EQ(serialised(block),
              std::string(
                  "<lab-order-services>"
                  "<order-service><id>30</id><description>Lustre</description>"
                  "<order-level-only>true</order-level-only><order-service-sizes>"
                  "<order-service-size>W</order-service-size><order-service-size>4x6</order-service-size>"
                  "<order-service-size>5x7</order-service-size><order-service-size>8x10</order-service-size>"
                  "</order-service-sizes></order-service>"
                  "<order-service><id>40</id><description>Coating</description>"
                  "<order-level-only>false</order-level-only><order-service-sizes>"
                  "<order-service-size>4x6</order-service-size></order-service-sizes></order-service>"
                  "<order-service><id>41</id><description>Rush</description>"
                  "<order-level-only>true</order-level-only><order-service-sizes>"
                  "<order-service-size>W</order-service-size><order-service-size>4x6</order-service-size>"
                  "<order-service-size>5x7</order-service-size><order-service-size>8x10</order-service-size>"
                  "</order-service-sizes></order-service></lab-order-services>"));

    // 31 is not among the selected services. As master it is written in front and the selected
    // paper type 30 is dropped, while 40 and 41 keep their order, so 30, 40, 41 becomes 31, 40,
    // 41.
    order.setMasterPaperTypeID(QStringLiteral("31"));
    pugi::xml_document withMaster;
    block = order.orderServicesToXml(withMaster, plain.getSelectedServices(), kit().lab.get());
    QStringList ids;
    for (pugi::xml_node service = block.child("order-service"); service; service = service.next_sibling())
        ids.append(QString::fromUtf8(service.child_value("id")));
    EXPECT_EQ(ids, (QStringList{"31", "40", "41"}));
    EXPECT_STREQ(block.child("order-service").child_value("order-level-only"), "true");
    int sizes = 0;
    for (pugi::xml_node size : block.child("order-service").child("order-service-sizes").children())
        sizes += size ? 1 : 0;
    EXPECT_EQ(sizes, 4) << "the master lists every lab size";
}

TEST_F(OrderServicesTest, AServiceSizeWithoutAnIdIsNamedByTheEmptyText)
{
    // A lab whose second print has no id: its zero-precision name 5x7 must not stand in for one.
    const std::shared_ptr<OrvelLab> lab = test::labFromCatalogueText(
        "<lab><print><width>4.0</width><height>6.0</height><price>1.0</price><id>4x6</id></print>"
        "<print><width>5.0</width><height>7.0</height><price>1.0</price></print>"
        "<order-service><id>31</id><description>Metallic</description><paper-type>true</paper-type>"
        "<master-paper-type>true</master-paper-type></order-service>"
        "<order-service><id>40</id><description>Coating</description></order-service></lab>");
    ASSERT_TRUE(lab);
    Order &order = kit().order();
    order.setMasterPaperTypeID(QStringLiteral("31"));
    // Index 1 is the print without an id. One size out of two keeps service 40 from being
    // order-level-only, while the master covers both sizes and so writes 4x6 followed by an empty
    // element.
    const std::vector<OrderData::SelectedService> selected{
        {lab->getLabOrderService("40"), {lab->getAvailableSizes().at(1)}}};
    pugi::xml_document document;
    const pugi::xml_node block = order.orderServicesToXml(document, selected, lab.get());
    EXPECT_EQ(serialised(block),
              std::string("<lab-order-services>"
                          "<order-service><id>31</id><description>Metallic</description>"
                          "<order-level-only>true</order-level-only><order-service-sizes>"
                          "<order-service-size>4x6</order-service-size><order-service-size></order-service-size>"
                          "</order-service-sizes></order-service>"
                          "<order-service><id>40</id><description>Coating</description>"
                          "<order-level-only>false</order-level-only><order-service-sizes>"
                          "<order-service-size></order-service-size></order-service-sizes></order-service>"
                          "</lab-order-services>"));
}

TEST_F(OrderServicesTest, APaperTypeChosenForSomeSizesIsNotOrderLevelOnly)
{
    // The same service 30 chosen without sizes is order-level-only; naming 5x7 is what turns the
    // flag to false.
    const OrderData data = test::OrderDataBuilder(kit().lab, kit().order()).service("30", {"5x7"}).build();
    pugi::xml_document document;
    const pugi::xml_node block
        = kit().order().orderServicesToXml(document, data.getSelectedServices(), kit().lab.get());
    EXPECT_STREQ(block.child("order-service").child_value("order-level-only"), "false");
}

TEST_F(OrderServicesTest, TheMasterPaperTypeRemovesOtherPaperTypesAndItsExclusiveServicesFromPrints)
{
    Order &order = kit().order();
    // The three prints cover three outcomes once 31 is master: an unrelated service stays, the
    // master itself stays, and a print can end up with no service.
    order.addPrintLevelServices("a", "1", "4x6", "30--20--40", false);
    order.addPrintLevelServices("a", "1", "5x7", "31--30", false);
    order.addPrintLevelServices("b", "2", "4x6", "30", false);

    order.removeNonMasterPaperTypes();
    EXPECT_EQ(order.getPrintLevelServices("a", "1", "4x6"), QStringLiteral("30--20--40"))
        << "no master: nothing";

    order.setMasterPaperTypeID("31");
    // From 30--20--40, 30 goes as another paper type and 40 as a service the master excludes,
    // which leaves 20. From 31--30 the master is left.
    order.removeNonMasterPaperTypes();
    EXPECT_EQ(order.getPrintLevelServices("a", "1", "4x6"), QStringLiteral("20"));
    EXPECT_EQ(order.getPrintLevelServices("a", "1", "5x7"), QStringLiteral("31"));
    EXPECT_EQ(order.getPrintLevelServices("b", "2", "4x6"), QStringLiteral(""))
        << "an empty text stays stored";
}

TEST_F(OrderServicesTest, CropAndPrintLevelServicesJoinBothLevels)
{
    Order &order = kit().order();
    order.addPrintLevelServices("a", "1", "4x6", "30", false);
    // The id of crop 12 contains the 1 of the other crop, which is why the lookup over all crop
    // sets below picks up both texts.
    order.addPrintLevelServices("a", "12", "5x7", "40", false);
    order.addLabImageServices("a1", "20");
    // The print's services come first, then the crop's: 30 from the print and 20 from the key a1.
    // The 5x7 print of crop 1 has no text of its own and gets just 20. Crop 7 has neither, and the
    // answer is null.
    EXPECT_EQ(order.getCropAndPrintLevelServices("a", "1", "4x6"), QStringLiteral("30--20"));
    EXPECT_EQ(order.getCropAndPrintLevelServices("a", "1", "5x7"), QStringLiteral("20"));
    EXPECT_TRUE(order.getCropAndPrintLevelServices("a", "7", "5x7").isNull());
    // Both keys hold "1"; their texts come in key order.
    EXPECT_EQ(order.getAllCropSetsPrintLevelServices("a", "1"), QStringLiteral("40--30"));
    EXPECT_TRUE(order.cropSetHasPrintServices("a", "12"));
    order.removeCropSetsPrintLevelServices("a", "12");
    EXPECT_FALSE(order.cropSetHasPrintServices("a", "12"));
}

TEST_F(OrderServicesTest, SwitchingAServiceStoresItWhereTheLabReadsItWhateverItsCropLevelSwitch)
{
    // Print-level services allowed: the print's own; otherwise the crop mask's. The lab's
    // bw-croplevel switch changes nothing of that.
    for (const bool printLevel : {true, false}) {
        for (const bool cropLevel : {true, false}) {
            SCOPED_TRACE(std::string(printLevel ? "print-level" : "no print-level")
                         + (cropLevel ? ", bw-croplevel" : ", no bw-croplevel"));
            test::TestLabOptions options;
            options.printLevelServices = printLevel;
            options.bwOnCropLevel = cropLevel;
            // The lab options are handed over when the kit is built, so each round needs a fresh
            // one, and image, crop and order have to be fetched after this call.
            remake(options);
            const auto image = kit().addImage(QStringLiteral("a.jpg"));
            const auto crop = kit().firstCrop(*image);
            const QString cropId = QString::number(crop->getId());
            const std::vector<std::shared_ptr<ImageSize>> sizes{kit().size("4x6"), kit().size("5x7")};
            Order &order = kit().order();
            // Sepia was chosen before; black-and-white excludes it.
            if (printLevel)
                order.addPrintLevelServices(image->getID(), cropId, "4x6", "21", false);
            else
                order.addLabImageServices(image->getID() + cropId, "21");

            // Switching on removes the excluded 21 and stores 20. With print-level services each
            // listed size gets it, 5x7 included although it had none, and the crop key stays
            // unused. Without them the crop key goes from 21 to 20 and the print map stays empty.
            kit().lab->orderBW(*image, *crop, sizes, order, true);
            if (printLevel) {
                EXPECT_EQ(order.getPrintLevelServices(image->getID(), cropId, "4x6"), QStringLiteral("20"));
                EXPECT_EQ(order.getPrintLevelServices(image->getID(), cropId, "5x7"), QStringLiteral("20"));
                EXPECT_FALSE(order.hasServices(image->getID() + cropId));
            } else {
                EXPECT_EQ(order.getLabImageService(image->getID() + cropId), QStringLiteral("20"));
                EXPECT_TRUE(order.getPrintLevelServicesMap().isEmpty());
            }

            // Switching off takes out the last service and the entry goes with it, so the texts
            // read as null. The master paper type rule differs: it leaves an empty text stored.
            kit().lab->orderBW(*image, *crop, sizes, order, false);
            EXPECT_FALSE(order.hasServices(image->getID() + cropId));
            EXPECT_TRUE(order.getPrintLevelServices(image->getID(), cropId, "4x6").isNull());
            EXPECT_TRUE(order.getPrintLevelServices(image->getID(), cropId, "5x7").isNull());
            EXPECT_TRUE(QFile::exists(kit().orderFile())) << "the order is saved";
        }
    }
}

TEST_F(OrderServicesTest, ALabWithoutAColourServiceIdLeavesThePrintsServicesAndSavesTheOrder)
{
    // The catalogue offers the services 20 and 21 but names neither as its black-and-white or
    // sepia service.
    const std::shared_ptr<OrvelLab> plainLab = test::labFromCatalogueText(
        "<lab><lab-id>1</lab-id><print><width>4.0</width><height>6.0</height><price>1.0</price><id>4x6</id>"
        "</print>"
        "<order-service><id>20</id><exclusive-id>21</exclusive-id></order-service>"
        "<order-service><id>21</id><exclusive-id>20</exclusive-id></order-service></lab>");
    ASSERT_TRUE(plainLab);
    using Switch = void (OrvelLab::*)(const ImageData &, const CropSet &,
                                      const std::vector<std::shared_ptr<ImageSize>> &, Order &, bool) const;
    // Member function pointers let one body run for both colour services, switched on and off.
    struct Case
    {
        const char *label;
        Switch colour;
        bool on;
    };
    const Case cases[] = {
        {"black-and-white on", &OrvelLab::orderBW, true},
        {"black-and-white off", &OrvelLab::orderBW, false},
        {"sepia on", &OrvelLab::orderSepia, true},
        {"sepia off", &OrvelLab::orderSepia, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        remake({});
        const auto image = kit().addImage(QStringLiteral("a.jpg"));
        const auto crop = kit().firstCrop(*image);
        const QString cropId = QString::number(crop->getId());
        Order &order = kit().order();
        // Both levels hold services beforehand, so a change at either one would show.
        order.addLabImageServices(image->getID() + cropId, "20--21");
        order.addPrintLevelServices(image->getID(), cropId, "4x6", "21", false);
        // Any file saved earlier is taken away, so finding one afterwards shows that the switch
        // itself saved the order although it changed no service.
        QFile::remove(kit().orderFile());

        (plainLab.get()->*c.colour)(*image, *crop, plainLab->getAvailableSizes(), order, c.on);
        EXPECT_EQ(order.getLabImageService(image->getID() + cropId), QStringLiteral("20--21"));
        EXPECT_EQ(order.getPrintLevelServices(image->getID(), cropId, "4x6"), QStringLiteral("21"));
        EXPECT_TRUE(QFile::exists(kit().orderFile())) << "the order is saved";
    }
}

TEST_F(OrderServicesTest, AnExclusiveGroupListsTheOrderedLinesOfTheGroupsItExcludesAndShowsThem)
{
    const auto image = kit().addImage(QStringLiteral("a.jpg"));
    // Quantity decides what counts as ordered: 4x6 with 2 is listed below, 5x7 with 0 is not.
    kit().order().updateQty(image, kit().firstCrop(*image), kit().size("4x6"), 2, false);
    kit().order().updateQty(image, kit().firstCrop(*image), kit().size("5x7"), 0, false);
    // A file name may hold markup characters; shown as HTML, they must read as the name.
    const auto marked = kit().addImage(QStringLiteral("<i>Ann & Tom</i>.jpg"));
    kit().order().updateQty(marked, kit().firstCrop(*marked), kit().size("5x7"), 1, false);

    pugi::xml_document document;
    ASSERT_TRUE(document.load_string("<product-group><description>Canvas</description>"
                                     "<exclusiveto>Standard Products</exclusiveto></product-group>"));
    const ProductGroup canvas(document.document_element());
    // Each ordered size gives one line: the file name escaped for HTML, then the size in bold.
    const QStringList lines = canvas.getExclusiveToOrderedProducts(
        ProductGroup(QStringLiteral("Standard Products")), *kit().project);
    EXPECT_EQ(lines,
              (QStringList{QStringLiteral("a.jpg <b>4x6</b>"),
                           QStringLiteral("&lt;i&gt;Ann &amp; Tom&lt;/i&gt;.jpg <b>5x7</b>")}));
    // Canvas does not name Albums as excluded, so the same orders give an empty list.
    EXPECT_TRUE(OrderServiceSwitch::getExclusiveToOrderedProducts(
                    canvas, ProductGroup(QStringLiteral("Albums")), *kit().project)
                    .isEmpty());

    // The scripted user may already have been shown messages, so the wait looks for a count above
    // the earlier one.
    test::ScriptedUser &user = test::ScriptedUser::current();
    const std::size_t before = user.shownCount();
    ProductGroup::showExclusiveToMessage(lines, nullptr);
    // Waiting allows for a message that appears after the call has returned. The check is fatal
    // because back needs at least one entry.
    ASSERT_TRUE(test::waitUntil([&] { return user.shownCount() > before; }));
    const test::ScriptedUser::Shown shown = user.shown().back();
    EXPECT_EQ(shown.message.title, QStringLiteral("Product Groups Are Exclusive"));
    // The lines go into the message as they are, each followed by a break, so file names must
    // already be escaped when the lines are made.
    EXPECT_EQ(
        shown.message.text,
        QStringLiteral("<html>This product group is exclusive to other <br>products that you have already "
                       "ordered. <br>Please first remove the following orders <br>before continuing:<p>"
                       "a.jpg <b>4x6</b><br>&lt;i&gt;Ann &amp; Tom&lt;/i&gt;.jpg <b>5x7</b><br>"));
    EXPECT_EQ(shown.buttons, QStringList{QStringLiteral("OK")});
}

} // namespace
} // namespace orvella
