/*
 * Checks how an order takes quantities, services, notes, overlays and recipients, and how it
 * survives being written to XML and read back. Tests change the order of a temporary project
 * through the kit, then either inspect the XML with written() or compare a second order from
 * roundTrip(). Others edit the XML, or take away a package or the lab, before reading, to see
 * which lines are dropped and how that is reported. The order read back belongs to the same
 * project as the first, so both refer to the same images and crop masks.
 */
#include "order/Order.h"
#include "order/OrderFormFile.h"

#include "base/XmlDocumentWriter.h"
#include "base/XmlUtils.h"
#include "order/ImageOrder.h"
#include "order/ImageOrderProducts.h"
#include "order/OrderOverlays.h"

#include "support/LogCapture.h"
#include "support/OrderTestProject.h"
#include "support/ScriptedUser.h"
#include "support/TempHomeTest.h"
#include "support/TestFileReading.h"

#include <QFile>

#include <gtest/gtest.h>
#include <pugixml.hpp>

namespace orvella {
namespace {

using test::childNames;
using test::fileBytes;

using test::OrderTestProject;

class OrderTest : public test::TempHomeTest
{
protected:
    void SetUp() override
    {
        // The base set-up comes first because the project's folder is placed inside the home that
        // the base class provides.
        TempHomeTest::SetUp();
        m_kit = std::make_unique<OrderTestProject>(
            pathInHome(QStringLiteral("Orvella/Projects/01022024101010")));
    }

    // The order written to its file and read back as a new order of the same project.
    std::unique_ptr<Order> roundTrip()
    {
        const std::unique_ptr<pugi::xml_document> document = kit().order().toXml(*kit().project);
        EXPECT_TRUE(XmlDocumentWriter::write(*document, kit().orderFile()));
        // Replaces nothing in the kit: the caller gets a separate order, or null after a failure
        // has been recorded, so a test that goes on to use it should assert it first.
        IoResult<std::unique_ptr<Order>> read = OrderFormFile::read(kit().orderFile(), kit().project.get());
        EXPECT_TRUE(read.ok()) << read.errorMessage().toStdString();
        return read.ok() ? std::move(read).value() : nullptr;
    }

    // Turns the order into bytes and parses them again, so tests see what a reader of the file
    // would see, escaping included. The returned document owns its nodes: keep it in a variable
    // for as long as a node taken from it is used.
    pugi::xml_document written()
    {
        const std::unique_ptr<pugi::xml_document> document = kit().order().toXml(*kit().project);
        const QByteArray bytes = XmlDocumentWriter::toBytes(*document);
        pugi::xml_document parsed;
        EXPECT_TRUE(parsed.load_buffer(bytes.constData(), static_cast<std::size_t>(bytes.size())));
        return parsed;
    }

    OrderTestProject &kit() { return *m_kit; }

    // Resetting this ends the project and its order, so references taken from kit() before that
    // must not be used afterwards.
    std::unique_ptr<OrderTestProject> m_kit;
};

TEST_F(OrderTest, AQuantityReportsAChangeOnlyWhenItDiffersAndZeroRemovesTheLine)
{
    const auto image = kit().addImage(QStringLiteral("a.jpg"));
    const auto crop = kit().firstCrop(*image);
    Order &order = kit().order();

    // The fifth argument is left out here, so these changes are announced. The result tells
    // whether the quantity really changed: 2 on an empty line does, 2 again does not, 3 does.
    EXPECT_TRUE(order.updateQty(image, crop, kit().size("4x6"), 2));
    EXPECT_FALSE(order.updateQty(image, crop, kit().size("4x6"), 2));
    EXPECT_TRUE(order.updateQty(image, crop, kit().size("4x6"), 3));
    EXPECT_TRUE(order.updateQty(image, crop, kit().size("5x7"), 1));
    EXPECT_EQ(order.getQty(*image, *crop, *kit().size("4x6")), 3);
    // The total counts prints over the sizes of one mask: three 4x6 and one 5x7 make 4.
    EXPECT_EQ(order.getCropOrderTotal(*image, *crop), 4);
    EXPECT_EQ(order.getNumImagesInOrder(), 1);
    EXPECT_EQ(cropOrderMap(order, *image, *crop), (QMap<QString, int>{{"4x6", 3}, {"5x7", 1}}));

    // Zero takes the line out instead of keeping it with quantity 0, so a second zero has nothing
    // to change and only the 5x7 line remains.
    EXPECT_TRUE(order.updateQty(image, crop, kit().size("4x6"), 0));
    EXPECT_FALSE(order.updateQty(image, crop, kit().size("4x6"), 0));
    EXPECT_EQ(order.getImageOrder(*image)->getOrders().size(), 1u);
    EXPECT_TRUE(order.hasOrders(*image));
    EXPECT_TRUE(order.removeCropsOrders(*image, *crop));
    EXPECT_FALSE(order.hasOrders(*image));
    // Removing from a mask without lines reports false, the same way an unchanged quantity does.
    EXPECT_FALSE(order.removeCropsOrders(*image, *crop));
}

TEST_F(OrderTest, ZeroOrANegativeQuantityRemovesTheLineAndIsAnnouncedOnce)
{
    const auto image = kit().addImage(QStringLiteral("a.jpg"));
    const auto crop = kit().firstCrop(*image);
    Order &order = kit().order();
    // Each pass ends with both lines removed, so the next one starts from an image without orders
    // and its first two updates count as changes again.
    for (const int removing : {0, -1, -5}) {
        SCOPED_TRACE(removing);
        ASSERT_TRUE(order.updateQty(image, crop, kit().size("4x6"), 2));
        ASSERT_TRUE(order.updateQty(image, crop, kit().size("5x7"), 1));

        EXPECT_TRUE(order.updateQty(image, crop, kit().size("4x6"), removing));
        EXPECT_EQ(cropOrderMap(order, *image, *crop), (QMap<QString, int>{{"5x7", 1}}));
        EXPECT_FALSE(order.updateQty(image, crop, kit().size("4x6"), removing)) << "nothing left to remove";
        EXPECT_TRUE(order.updateQty(image, crop, kit().size("5x7"), removing));
        EXPECT_FALSE(order.hasOrders(*image));
    }
    const auto other = kit().addImage(QStringLiteral("b.jpg"));
    EXPECT_FALSE(order.updateQty(other, kit().firstCrop(*other), kit().size("4x6"), -3))
        << "a negative quantity never makes a line";
    // The refused quantity leaves no trace: not even an empty entry is made for the image.
    EXPECT_EQ(order.getImageOrder(*other), nullptr);
}

TEST_F(OrderTest, EveryAnnouncedChangeIsWrittenToTheOrderFile)
{
    const auto image = kit().addImage(QStringLiteral("a.jpg"));
    kit().order().updateQty(image, kit().firstCrop(*image), kit().size("4x6"), 2);
    EXPECT_TRUE(fileBytes(kit().orderFile()).contains("<qty>2</qty>"));

    // The final false turns the announcement off. The order in memory now holds 5 while the file
    // still says 2, so code that passes false has to write the order itself if the change is to be
    // kept.
    kit().order().updateQty(image, kit().firstCrop(*image), kit().size("4x6"), 5, false);
    EXPECT_TRUE(fileBytes(kit().orderFile()).contains("<qty>2</qty>")) << "an unannounced change is not saved";
}

TEST_F(OrderTest, AnOrderWithLinesOnTwoCropMasksAndTwoSizesReadsBackEqual)
{
    const auto image = kit().addImage(QStringLiteral("a.jpg"));
    const auto first = kit().firstCrop(*image);
    // The second mask is what makes this more than a test of sizes: 4x6 is ordered on both masks,
    // with 2 and 4, and the two must not be merged.
    const auto second = kit().addCrop(*image, CropSet::PARENT_EDIT_ORDER, CropSet::CROP_VERTICAL);
    Order &order = kit().order();
    order.updateQty(image, first, kit().size("4x6"), 2, false);
    order.updateQty(image, first, kit().size("5x7"), 1, false);
    order.updateQty(image, second, kit().size("4x6"), 4, false);
    order.updateQty(image, second, kit().size("8x10"), 3, false);
    // The ampersand and angle brackets have to be escaped in the XML and come back unchanged.
    order.setImageNotes(QStringLiteral("id-a.jpg"), QStringLiteral("Warm & soft <please>"));
    order.addLabImageServices(QStringLiteral("id-a.jpg"), QStringLiteral("50"));
    // A print-level service hangs on three keys together: the image's id, the mask's id as text
    // and the size. It is put on 5x7 here and looked up with the same three below.
    order.addPrintLevelServices(QStringLiteral("id-a.jpg"),
                                QString::number(first->getId()),
                                QStringLiteral("5x7"),
                                QStringLiteral("30"),
                                false);

    const pugi::xml_document document = written();
    const pugi::xml_node root = document.document_element();
    EXPECT_STREQ(root.name(), "orvella-order");
    // The names are compared as a sequence, so their order in the file is part of the format too.
    // No recipients were entered, hence no drop-shipping-info.
    EXPECT_EQ(
        childNames(root),
        (QStringList{"order-number", "order-version", "order-name", "master-paper-type-id", "image-info"}));
    EXPECT_STREQ(root.child_value("order-version"), "5.7");
    const pugi::xml_node info = root.child("image-info");
    EXPECT_EQ(childNames(info), (QStringList{"name", "lab-image-services", "image-notes", "image-sizes"}));
    // The first line is the 4x6 of the first mask. It carries a lab-crop-services element although
    // the service was given to 5x7, so the element is written even for a line without services.
    const pugi::xml_node line = info.child("image-sizes").child("image-size");
    EXPECT_EQ(
        childNames(line),
        (QStringList{
            "type-of-product", "description", "width", "height", "size-id", "qty", "lab-crop-services"}));
    EXPECT_EQ(QString::fromUtf8(line.attribute("crop-set-id").value()), QString::number(first->getId()));
    // Measurements are written with a decimal, 4.0 rather than 4. A product type of 0 is a plain
    // size; a package has 1.
    EXPECT_STREQ(line.child_value("width"), "4.0");
    EXPECT_STREQ(line.child_value("type-of-product"), "0");

    const std::unique_ptr<Order> read = roundTrip();
    ASSERT_TRUE(read);
    EXPECT_EQ(read->getOrderName(), QStringLiteral("Order1"));
    EXPECT_EQ(read->getOrderNumber(), 1);
    EXPECT_EQ(read->getQty(*image, *first, *kit().size("4x6")), 2);
    EXPECT_EQ(read->getQty(*image, *first, *kit().size("5x7")), 1);
    EXPECT_EQ(read->getQty(*image, *second, *kit().size("4x6")), 4);
    EXPECT_EQ(read->getQty(*image, *second, *kit().size("8x10")), 3);
    // Two masks with two sizes each give four lines, so none was lost, merged or doubled on the
    // way.
    EXPECT_EQ(read->getImageOrder(*image)->getOrders().size(), 4u);
    EXPECT_EQ(read->getImageNotes(QStringLiteral("id-a.jpg")), QStringLiteral("Warm & soft <please>"));
    EXPECT_EQ(read->getLabImageService(QStringLiteral("id-a.jpg")), QStringLiteral("50"));
    EXPECT_EQ(read->getPrintLevelServices(
                  QStringLiteral("id-a.jpg"), QString::number(first->getId()), QStringLiteral("5x7")),
              QStringLiteral("30"));
    EXPECT_TRUE(OrderFormFile::removedLines(*read).isEmpty());
}

TEST_F(OrderTest, AnOrderWithoutLinesWritesTheHeaderAndTheRecipientsOnly)
{
    kit().addImage(QStringLiteral("a.jpg"));
    // An image in the project without order lines gets no image-info element. The temporary
    // document lives until the end of this statement, which is long enough because childNames
    // returns plain strings.
    EXPECT_EQ(childNames(written().document_element()),
              (QStringList{"order-number", "order-version", "order-name", "master-paper-type-id"}));

    kit().order().addBillingShippingInfo({{"drop-ship-first-name", "Ann"}, {"drop-ship-city", "Lyon"}});
    const pugi::xml_document document = written();
    EXPECT_EQ(
        childNames(document.document_element()),
        (QStringList{
            "order-number", "order-version", "order-name", "master-paper-type-id", "drop-shipping-info"}));
    const std::unique_ptr<Order> read = roundTrip();
    ASSERT_EQ(read->recipients().all().size(), 1u);
    EXPECT_EQ(read->recipients().all().front(),
              (Order::Recipient{{"drop-ship-first-name", "Ann"}, {"drop-ship-city", "Lyon"}}));
}

TEST_F(OrderTest, APackageLineIsOneImageSizeOfProductTypeOneAndReadsBackAsThePackage)
{
    const auto package = kit().addPackage(
        QStringLiteral("Family"), QStringLiteral("1700000000001"), {{"4x6", 2}, {"5x7", 1}});
    const auto image = kit().addImage(QStringLiteral("a.jpg"));
    kit().order().updateQty(image, kit().firstCrop(*image), package, 2, false);

    const pugi::xml_document document = written();
    const pugi::xml_node sizes = document.document_element().child("image-info").child("image-sizes");
    ASSERT_EQ(childNames(sizes), QStringList{"image-size"});
    EXPECT_STREQ(sizes.child("image-size").child_value("type-of-product"), "1");
    // For a package the size-id element holds the package's own id, which is how reading finds it
    // again.
    EXPECT_STREQ(sizes.child("image-size").child_value("size-id"), "1700000000001");
    EXPECT_STREQ(sizes.child("image-size").child_value("qty"), "2");

    const std::unique_ptr<Order> read = roundTrip();
    const std::shared_ptr<ImageOrder> lines = read->getImageOrder(*image);
    ASSERT_TRUE(lines);
    ASSERT_EQ(lines->getOrders().size(), 1u);
    EXPECT_TRUE(lines->getOrders().front().isPackage());
    EXPECT_EQ(lines->getOrders().front().getImageSize(), package);
    // The line counts the prints inside the package: 2 packages of 2 + 1 prints make 6.
    EXPECT_EQ(read->getTotalNumOrderedPrints(), 6);
}

TEST_F(OrderTest, ALineWhosePackageWasDeletedIsDroppedWithTheOrderRemovedMessage)
{
    const auto package
        = kit().addPackage(QStringLiteral("Family"), QStringLiteral("1700000000002"), {{"4x6", 2}});
    const auto image = kit().addImage(QStringLiteral("a.jpg"));
    kit().order().updateQty(image, kit().firstCrop(*image), package, 1, false);
    // The file has to be written while the package still exists; afterwards the package is cleared
    // from the lab and the project, and the lab's size map is rebuilt, so that reading cannot find
    // its id.
    const std::unique_ptr<pugi::xml_document> document = kit().order().toXml(*kit().project);
    ASSERT_TRUE(XmlDocumentWriter::write(*document, kit().orderFile()));
    kit().lab->clearPackages();
    kit().lab->resetAvailableSizesIDMap(kit().project.get());
    kit().project->clearPackages();

    // Counts the messages already shown, so that the wait below looks for exactly one more.
    const std::size_t before = test::ScriptedUser::current().shownCount();
    IoResult<std::unique_ptr<Order>> read = OrderFormFile::read(kit().orderFile(), kit().project.get());
    ASSERT_TRUE(read.ok());
    EXPECT_FALSE(read.value()->hasOrders(*image));
    // The message need not be up yet when reading returns, so the test waits for it instead of
    // looking at once.
    ASSERT_TRUE(test::waitUntil([&] { return test::ScriptedUser::current().shownCount() == before + 1; }));
    const auto shown = test::ScriptedUser::current().shown().back();
    EXPECT_EQ(shown.message.title, QStringLiteral("Order Removed"));
    EXPECT_EQ(shown.message.text,
              QStringLiteral("An order for package Family has been removed\n"
                             "as a result of the package being deleted."));
}

TEST_F(OrderTest, ALineOfASizeTheLabDroppedIsListedAndTheFileStaysUntilTheOrderIsWrittenWithACopyKept)
{
    const auto image = kit().addImage(QStringLiteral("a.jpg"));
    const auto crop = kit().firstCrop(*image);
    kit().order().updateQty(image, crop, kit().size("4x6"), 2, false);
    kit().order().updateQty(image, crop, kit().size("5x7"), 3, false);
    const std::unique_ptr<pugi::xml_document> document = kit().order().toXml(*kit().project);
    // The edit is made on the bytes, because the order itself can hold only sizes the lab knows.
    QByteArray bytes = XmlDocumentWriter::toBytes(*document);
    // The lab no longer makes 5x7 under that id or name.
    bytes.replace("<size-id>5x7</size-id>", "<size-id>5x7-old</size-id>");
    bytes.replace("<width>5.0</width>", "<width>5.5</width>");
    QFile out(kit().orderFile());
    ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
    out.write(bytes);
    // Closing flushes the buffered bytes; reading the file before that could find it incomplete.
    out.close();

    // Capturing has to begin before the read, since the message is logged while the lines are
    // read.
    test::LogCapture log;
    IoResult<std::unique_ptr<Order>> read = OrderFormFile::read(kit().orderFile(), kit().project.get());
    ASSERT_TRUE(read.ok());
    Order &order = *read.value();
    // The entry still names the size 5x7 although its id and width were changed, so the name is
    // not built from those two. The log message below does show the changed width and id.
    EXPECT_EQ(OrderFormFile::removedLines(order), QStringList{QStringLiteral("Order1 - a.jpg, 5x7 x 3")});
    EXPECT_NE(
        log.text().find("A print size that previously existed : \n5.5x7.0 lab id: 5x7-old\nis no longer "
                        "available."),
        std::string::npos)
        << log.text();
    EXPECT_EQ(order.getQty(*image, *crop, *kit().size("4x6")), 2);
    EXPECT_EQ(fileBytes(kit().orderFile()), bytes) << "reading never writes the file";

    const QString backup = kit().orderFile() + QStringLiteral(".bak");
    // Deleting the copy before the second call is what makes the test meaningful: if the call made
    // another one, the file would be back. The second call still reports success.
    ASSERT_TRUE(OrderFormFile::backupBeforeFirstWrite(order, kit().orderFile()));
    EXPECT_EQ(fileBytes(backup), bytes);
    QFile::remove(backup);
    ASSERT_TRUE(OrderFormFile::backupBeforeFirstWrite(order, kit().orderFile()));
    EXPECT_FALSE(QFile::exists(backup)) << "only the first write keeps a copy";
}

TEST_F(OrderTest, ALineWhoseQuantityOrKindCannotBeReadIsListedAndTheOtherLinesStay)
{
    struct Case
    {
        const char *label;
        const char *from;
        const char *to;
        // The entry expected in the list of removed lines. An unreadable quantity appears there as
        // it stands in the file, such as three, so the user can tell what was lost.
        QString removed;
    };
    const Case cases[] = {
        {"a word for the quantity", "<qty>3</qty>", "<qty>three</qty>", "Order1 - a.jpg, 5x7 x three"},
        {"a quantity beyond an int", "<qty>3</qty>", "<qty>3000000000</qty>", "Order1 - a.jpg, 5x7 x 3000000000"},
        {"a word for the kind",
         "<type-of-product>0</type-of-product>",
         "<type-of-product>plain</type-of-product>",
         "Order1 - a.jpg, 5x7 x 3"},
    };
    const auto image = kit().addImage(QStringLiteral("a.jpg"));
    const auto crop = kit().firstCrop(*image);
    kit().order().updateQty(image, crop, kit().size("4x6"), 2, false);
    kit().order().updateQty(image, crop, kit().size("5x7"), 3, false);
    // The service on the intact 4x6 line and the recipient are there to show that one bad line
    // takes nothing else with it.
    kit().order().addPrintLevelServices(image->getID(), QString::number(crop->getId()), "4x6", "30", false);
    kit().order().addBillingShippingInfo({{"drop-ship-city", "Lyon"}});
    const QByteArray bytes = XmlDocumentWriter::toBytes(*kit().order().toXml(*kit().project));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        QByteArray broken = bytes;
        const qsizetype at = broken.indexOf("<size-id>5x7</size-id>");
        ASSERT_GT(at, 0);
        // The change falls on the 5x7 line: its kind comes before the size id, its quantity after.
        const qsizetype lineStart = broken.lastIndexOf("<image-size ", at);
        const qsizetype from = broken.indexOf(c.from, lineStart);
        ASSERT_GT(from, 0);
        broken.replace(from, qsizetype(qstrlen(c.from)), c.to);
        pugi::xml_document document;
        ASSERT_TRUE(document.load_buffer(broken.constData(), std::size_t(broken.size())));

        // The order starts with an empty name, so the name checked at the end must have come from
        // the document.
        Order order(QStringLiteral(""), kit().project.get());
        ASSERT_TRUE(order.init(document));
        EXPECT_EQ(OrderFormFile::removedLines(order), QStringList{c.removed});
        EXPECT_EQ(order.getQty(*image, *crop, *kit().size("4x6")), 2);
        // A dropped line reads as quantity 0, just like a size that was not ordered.
        EXPECT_EQ(order.getQty(*image, *crop, *kit().size("5x7")), 0);
        EXPECT_EQ(order.getPrintLevelServices(image->getID(), QString::number(crop->getId()), "4x6"),
                  QStringLiteral("30"));
        ASSERT_EQ(order.recipients().all().size(), 1u);
        EXPECT_EQ(order.getOrderName(), QStringLiteral("Order1"));
    }
}

TEST_F(OrderTest, DropShipRecipientsAreWrittenWithEveryKeyTheyHold)
{
    Order::Recipient everyField;
    // Gives every known field a distinct value with characters that need escaping, so a swapped
    // field or a missing escape would show.
    for (const QString &field : OrderRecipients::FIELDS())
        everyField.insert(field, field + QStringLiteral(" & <value>"));
    // The company key is not among the fields that are read, which makes writing and reading
    // differ for this recipient.
    Order::Recipient withExtra{{"drop-ship-first-name", "Ann"}, {"drop-ship-company", "Studio"}};
    kit().order().setBillingShippingInfo({everyField, withExtra});

    const pugi::xml_document document = written();
    const pugi::xml_node info = document.document_element().child("drop-shipping-info");
    std::vector<Order::Recipient> asWritten;
    for (const pugi::xml_node &recipient : info.children("drop-shipping-recipient")) {
        Order::Recipient fields;
        QStringList names;
        for (const pugi::xml_node &field : recipient.children()) {
            names.append(QString::fromUtf8(field.name()));
            fields.insert(QString::fromUtf8(field.name()), QString::fromUtf8(field.child_value()));
        }
        // The keys of the map are sorted and unique, so an element written twice or out of order
        // makes the two lists differ.
        EXPECT_EQ(names, fields.keys()) << "map order, each key once";
        asWritten.push_back(fields);
    }
    EXPECT_EQ(asWritten, (std::vector<Order::Recipient>{everyField, withExtra}));

    const std::unique_ptr<Order> read = roundTrip();
    ASSERT_TRUE(read);
    // The extra key was in the file, but reading leaves it out: the second recipient comes back
    // with the first name alone.
    EXPECT_EQ(read->recipients().all(),
              (std::vector<Order::Recipient>{everyField, {{"drop-ship-first-name", "Ann"}}}))
        << "reading takes the ten fields";
}

TEST_F(OrderTest, AnOrderReadWithoutALabKeepsItsHeaderAndDropsItsLines)
{
    const auto image = kit().addImage(QStringLiteral("a.jpg"));
    kit().order().updateQty(image, kit().firstCrop(*image), kit().size("4x6"), 2, false);
    const std::unique_ptr<pugi::xml_document> document = kit().order().toXml(*kit().project);
    // The document is made before the lab is taken away, so the 4x6 line is in it and its loss can
    // only come from reading.
    kit().project->setLab(nullptr);

    test::LogCapture log;
    Order order(QStringLiteral(""), kit().project.get());
    ASSERT_TRUE(order.init(*document));
    EXPECT_EQ(order.getOrderName(), QStringLiteral("Order1"));
    EXPECT_FALSE(order.hasOrders(*image));
    // The line is not dropped silently: it is listed like one whose size has gone.
    EXPECT_EQ(OrderFormFile::removedLines(order).size(), 1);
}

TEST_F(OrderTest, CheckingAFileReadsItsHeaderOnly)
{
    struct Case
    {
        QByteArray xml;
        bool readable;
    };
    // A missing number is accepted, while one that is there has to be readable. Spaces around it
    // are ignored, but 3.0 is no whole number, and 2147483648 is one more than a 32-bit int can
    // hold. The fifth case fails because its root element is not closed.
    const Case cases[] = {
        {"<orvella-order><order-number>3</order-number><order-version>5.7</order-version></orvella-order>", true},
        {"<orvella-order><order-name>No number</order-name></orvella-order>", true},
        {"<orvella-order><order-number>three</order-number></orvella-order>", false},
        {"<orvella-order><order-version>5.x</order-version></orvella-order>", false},
        {"<orvella-order><order-number>3</order-number>", false},
        {"<orvella-order><order-number> 3 </order-number><order-version> 5.7 </order-version></orvella-order>",
         true},
        {"<orvella-order><order-number>3.0</order-number></orvella-order>", false},
        {"<orvella-order><order-number>2147483648</order-number></orvella-order>", false},
    };
    for (const Case &c : cases) {
        const QString file = writeFile(QStringLiteral("check.xml"), c.xml);
        const IoStatus checked = OrderFormFile::check(file);
        EXPECT_EQ(checked.ok(), c.readable) << c.xml.constData();
        if (!c.readable) {
            // The error text must begin with the file's path, so that a message tells which file
            // could not be read.
            EXPECT_TRUE(checked.errorMessage().startsWith(file)) << checked.errorMessage().toStdString();
        }
    }
}

TEST_F(OrderTest, CropServicesOfALabWithoutPrintLevelServicesGoThroughTheImageServices)
{
    // The kit from SetUp has a lab with the default options; it is released before one without
    // print-level services takes its place.
    m_kit.reset();
    test::TestLabOptions options;
    options.printLevelServices = false;
    m_kit = std::make_unique<OrderTestProject>(pathInHome(QStringLiteral("Orvella/Projects/02022024101010")),
                                               options);
    const auto image = kit().addImage(QStringLiteral("a.jpg"));
    const auto crop = kit().firstCrop(*image);
    // The key is the image id with the mask id appended directly: a mask with id 7 would give
    // id-a.jpg7. It is this key that sets the services of a mask apart from those of the whole
    // image.
    const QString cropKey = QStringLiteral("id-a.jpg") + QString::number(crop->getId());
    kit().order().updateQty(image, crop, kit().size("4x6"), 1, false);
    kit().order().addLabImageServices(cropKey, QStringLiteral("40"));

    const pugi::xml_document document = written();
    // In the file the service stands on the order line, in the same element that print-level
    // services use. Which of the two it becomes when read depends on the lab: here it returns to
    // the image services and the print-level map stays empty.
    EXPECT_STREQ(document.document_element()
                     .child("image-info")
                     .child("image-sizes")
                     .child("image-size")
                     .child_value("lab-crop-services"),
                 "40");
    const std::unique_ptr<Order> read = roundTrip();
    EXPECT_EQ(read->getLabImageService(cropKey), QStringLiteral("40"));
    EXPECT_TRUE(read->getPrintLevelServicesMap().isEmpty());
}

TEST_F(OrderTest, ReadingMarksTheCropMaskBlackAndWhiteOrSepiaFromItsServices)
{
    const auto bw = kit().addImage(QStringLiteral("bw.jpg"));
    const auto sepia = kit().addImage(QStringLiteral("sepia.jpg"));
    Order &order = kit().order();
    // Service 20 is expected to mark the mask as black and white and 21 as sepia; each image gets
    // one of them on its single line.
    for (const auto &[image, service] : {std::pair{bw, "20"}, std::pair{sepia, "21"}}) {
        const auto crop = kit().firstCrop(*image);
        order.updateQty(image, crop, kit().size("4x6"), 1, false);
        order.addPrintLevelServices(image->getID(),
                                    QString::number(crop->getId()),
                                    QStringLiteral("4x6"),
                                    QString::fromLatin1(service),
                                    false);
    }
    // The order read back is not needed. Reading sets the marks on the project's own crop masks,
    // and those are checked below.
    roundTrip();
    EXPECT_TRUE(kit().firstCrop(*bw)->isBlackAndWhite());
    EXPECT_FALSE(kit().firstCrop(*bw)->isSepia());
    EXPECT_TRUE(kit().firstCrop(*sepia)->isSepia());
    EXPECT_FALSE(kit().firstCrop(*sepia)->isBlackAndWhite());
}

TEST_F(OrderTest, AWalletLineWritesItsOverlayAndOtherSizesKeepTheirsInMemory)
{
    const auto image = kit().addImage(QStringLiteral("a.jpg"));
    const auto crop = kit().firstCrop(*image);
    Order &order = kit().order();
    order.updateQty(image, crop, kit().size("W"), 4, false);
    order.updateQty(image, crop, kit().size("4x6"), 1, false);
    auto overlay = std::make_shared<OrderOverlays>(false);
    overlay->applyDefaults();
    overlay->setValue(QStringLiteral("type"), QStringLiteral("Personalized"));
    overlay->setValue(QStringLiteral("text-line-1"), QStringLiteral("Smith & Sons"));
    order.getProducts().addProduct(*image, *crop, *kit().size("W"), overlay);
    // Gives 4x6 an overlay as well, so its absence from the file below is due to the size and not
    // to a missing product.
    order.getProducts().addProduct(*image, *crop, *kit().size("4x6"), std::make_shared<OrderOverlays>(false));

    const pugi::xml_document document = written();
    const pugi::xml_node sizes = document.document_element().child("image-info").child("image-sizes");
    int withProducts = 0;
    // Goes through the lines whatever their order and counts those with products, which must come
    // to one, the wallet line.
    for (pugi::xml_node line = sizes.child("image-size"); line; line = line.next_sibling("image-size")) {
        if (line.child("image-products")) {
            ++withProducts;
            EXPECT_STREQ(line.child_value("size-id"), "W");
        }
    }
    EXPECT_EQ(withProducts, 1);

    const std::unique_ptr<Order> read = roundTrip();
    // The cast gives null both for a missing product and for one of another type, so the assertion
    // after it covers the two cases.
    const auto product = std::dynamic_pointer_cast<OrderOverlays>(
        read->getProducts().getProduct(*image, *crop, *kit().size("W"), QStringLiteral("image-overlay")));
    ASSERT_TRUE(product);
    EXPECT_EQ(product->getValue(QStringLiteral("type")), QStringLiteral("Personalized"));
    EXPECT_EQ(product->getValue(QStringLiteral("text-line-1")), QStringLiteral("Smith & Sons"));
    // The overlay of 4x6 was held in memory and not written, so the order read back has none.
    EXPECT_FALSE(
        read->getProducts().getProduct(*image, *crop, *kit().size("4x6"), QStringLiteral("image-overlay")));
}

TEST_F(OrderTest, SizeTotalsFollowTheLabsSizeOrderAndExpandPackages)
{
    // The package lists 8x10 before 4x6, which shows that the totals follow the lab's order and
    // not the package's.
    const auto package = kit().addPackage(
        QStringLiteral("Family"), QStringLiteral("1700000000003"), {{"8x10", 1}, {"4x6", 2}});
    const auto a = kit().addImage(QStringLiteral("a.jpg"));
    const auto b = kit().addImage(QStringLiteral("b.jpg"));
    Order &order = kit().order();
    order.updateQty(a, kit().firstCrop(*a), kit().size("8x10"), 1, false);
    order.updateQty(b, kit().firstCrop(*b), kit().size("4x6"), 3, false);
    order.updateQty(b, kit().firstCrop(*b), package, 2, false);

    // Turns the totals into texts such as 4x6=3, so one comparison covers the sizes, their
    // quantities and their order.
    auto describe = [](const Order::SizeTotals &totals) {
        QStringList texts;
        for (const auto &[size, qty] : totals)
            texts.append(size->toString() + QStringLiteral("=") + QString::number(qty));
        return texts;
    };
    EXPECT_EQ(describe(order.getSizeTotals(false)), (QStringList{"4x6=3", "8x10=1", "Family=2"}));
    // Two packages add 2 x 2 prints of 4x6 to the 3 ordered singly, making 7, and 2 x 1 of 8x10 to
    // the single one, making 3. Unexpanded, the package is an entry of its own after the sizes.
    EXPECT_EQ(describe(order.getSizeTotals(true)), (QStringList{"4x6=7", "8x10=3"}));
    // One 8x10, three 4x6 and two packages of three prints make 10, the same as the expanded
    // totals of 7 and 3 together.
    EXPECT_EQ(order.getTotalNumOrderedPrints(), 1 + 3 + 2 * 3);
}

} // namespace
} // namespace orvella
