/*
 * Checks the lab order document that an order builds from its project and order data. Each test
 * puts images into a temporary project, orders sizes or packages for them, builds the document and
 * inspects it in memory with pugixml. Most tests then write it to disk and let xmllint check it
 * against the schema held below, so that tool has to be installed. The schema is made of
 * sequences, which fix the order of elements as well as their names, so a change to the document's
 * shape has to be made in the schema too.
 */
#include "order/Order.h"
#include "order/OrderFormFile.h"

#include "base/settings/PhotographerAccount.h"
#include "base/settings/StudioPreferences.h"
#include "base/XmlDocumentWriter.h"
#include "order/ImageOrderProducts.h"
#include "order/OrderOverlays.h"

#include "support/LogCapture.h"
#include "support/OrderDataBuilder.h"
#include "support/OrderTestProject.h"
#include "support/OutsideTool.h"
#include "support/TempHomeTest.h"
#include "support/TestFileReading.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>
#include <pugixml.hpp>

namespace orvella {
namespace {

using test::childNames;

using test::OrderTestProject;

// The lab order document's shape, as the lab's system reads it.
constexpr char kSchema[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema" elementFormDefault="qualified">
  <xs:complexType name="services">
    <xs:sequence>
      <xs:any minOccurs="0" maxOccurs="unbounded" processContents="lax"/>
    </xs:sequence>
  </xs:complexType>
  <xs:complexType name="service">
    <xs:sequence>
      <xs:element name="id" type="xs:string"/>
      <xs:element name="description" type="xs:string"/>
    </xs:sequence>
  </xs:complexType>
  <xs:element name="image-service" type="service"/>
  <xs:element name="crop-service" type="service"/>
  <xs:complexType name="anything">
    <xs:sequence>
      <xs:any minOccurs="0" maxOccurs="unbounded" processContents="skip"/>
    </xs:sequence>
    <xs:anyAttribute processContents="skip"/>
  </xs:complexType>
  <xs:element name="orvella-order">
    <xs:complexType>
      <xs:sequence>
        <xs:element name="order-number" type="xs:int"/>
        <xs:element name="order-name" type="xs:string"/>
        <xs:element name="order-file-version" type="xs:string" fixed="2.4"/>
        <xs:element name="order-time-stamp" type="xs:long"/>
        <xs:element name="project-name" type="xs:string"/>
        <xs:element name="uid" type="xs:string"/>
        <xs:element name="ov-version" type="xs:string"/>
        <xs:element name="job-type" type="xs:string"/>
        <xs:element name="order-type" type="xs:string"/>
        <xs:element name="number-order-files" type="xs:int"/>
        <xs:element name="lab-order-services">
          <xs:complexType>
            <xs:sequence>
              <xs:element name="order-service" minOccurs="0" maxOccurs="unbounded">
                <xs:complexType>
                  <xs:sequence>
                    <xs:element name="id" type="xs:string"/>
                    <xs:element name="description" type="xs:string"/>
                    <xs:element name="order-level-only" type="xs:boolean"/>
                    <xs:element name="order-service-sizes">
                      <xs:complexType>
                        <xs:sequence>
                          <xs:element name="order-service-size" type="xs:string" minOccurs="0" maxOccurs="unbounded"/>
                        </xs:sequence>
                      </xs:complexType>
                    </xs:element>
                  </xs:sequence>
                </xs:complexType>
              </xs:element>
            </xs:sequence>
          </xs:complexType>
        </xs:element>
        <xs:element name="studio-name" type="xs:string"/>
        <xs:element name="account-number" type="xs:string"/>
        <xs:element name="email-address" type="xs:string"/>
        <xs:element name="notes" type="xs:string"/>
        <xs:element name="phone-number" type="xs:string"/>
        <xs:element name="studio-contact-name" type="xs:string"/>
        <xs:element name="order-id" type="xs:string"/>
        <xs:element name="working-with-low-res" type="xs:boolean"/>
        <xs:element name="account-password" type="xs:string" minOccurs="0"/>
        <xs:element name="total-images" type="xs:int"/>
        <xs:element name="size-totals" minOccurs="0">
          <xs:complexType>
            <xs:sequence>
              <xs:element name="total" maxOccurs="unbounded">
                <xs:complexType>
                  <xs:sequence>
                    <xs:element name="size" type="xs:string"/>
                    <xs:element name="qty" type="xs:int"/>
                  </xs:sequence>
                </xs:complexType>
              </xs:element>
            </xs:sequence>
          </xs:complexType>
        </xs:element>
        <xs:element name="drop-ship" minOccurs="0">
          <xs:complexType>
            <xs:sequence>
              <xs:element name="drop-ship-name" type="xs:string"/>
              <xs:element name="drop-ship-address-1" type="xs:string"/>
              <xs:element name="drop-ship-address-2" type="xs:string"/>
              <xs:element name="drop-ship-city" type="xs:string"/>
              <xs:element name="drop-ship-state" type="xs:string"/>
              <xs:element name="drop-ship-zip" type="xs:string"/>
              <xs:element name="drop-ship-service" type="xs:string"/>
              <xs:element name="drop-ship-file" type="xs:string"/>
            </xs:sequence>
          </xs:complexType>
        </xs:element>
        <xs:element name="image-info" minOccurs="0" maxOccurs="unbounded">
          <xs:complexType>
            <xs:sequence>
              <xs:element name="name" type="xs:string"/>
              <xs:element name="original-size-width" type="xs:string"/>
              <xs:element name="original-size-height" type="xs:string"/>
              <xs:element name="rotated-size-width" type="xs:string"/>
              <xs:element name="rotated-size-height" type="xs:string"/>
              <xs:element name="in-order" type="xs:positiveInteger"/>
              <xs:element name="lab-image-services" minOccurs="0" type="services"/>
              <xs:element name="image-notes" minOccurs="0" type="xs:string"/>
              <xs:element name="crop-set-list">
                <xs:complexType>
                  <xs:sequence>
                    <xs:element name="crop-set" type="anything" minOccurs="0" maxOccurs="unbounded"/>
                  </xs:sequence>
                </xs:complexType>
              </xs:element>
              <xs:element name="image-sizes">
                <xs:complexType>
                  <xs:sequence>
                    <xs:element name="image-size" minOccurs="0" maxOccurs="unbounded">
                      <xs:complexType>
                        <xs:sequence>
                          <xs:element name="width" type="xs:decimal"/>
                          <xs:element name="height" type="xs:decimal"/>
                          <xs:element name="size-id" type="xs:string" minOccurs="0"/>
                          <xs:element name="qty" type="xs:int"/>
                          <xs:element name="lab-crop-services" type="services" minOccurs="0"/>
                          <xs:element name="image-products" minOccurs="0">
                            <xs:complexType>
                              <xs:sequence>
                                <xs:element name="order-product" maxOccurs="unbounded">
                                  <xs:complexType>
                                    <xs:sequence>
                                      <xs:element name="product-type" type="xs:string"/>
                                      <xs:element name="type" type="xs:string"/>
                                      <xs:element name="color" type="xs:string"/>
                                      <xs:element name="position" type="xs:string"/>
                                      <xs:element name="style" type="xs:string"/>
                                      <xs:element name="text-line-1" type="xs:string"/>
                                      <xs:element name="text-line-2" type="xs:string"/>
                                      <xs:element name="application" type="xs:string"/>
                                      <xs:element name="shadow" type="xs:string"/>
                                    </xs:sequence>
                                  </xs:complexType>
                                </xs:element>
                              </xs:sequence>
                            </xs:complexType>
                          </xs:element>
                        </xs:sequence>
                        <xs:attribute name="crop-set-id" type="xs:long" use="required"/>
                      </xs:complexType>
                    </xs:element>
                  </xs:sequence>
                </xs:complexType>
              </xs:element>
              <xs:element name="image-events" minOccurs="0">
                <xs:complexType>
                  <xs:sequence>
                    <xs:element name="event" type="xs:string" minOccurs="0" maxOccurs="unbounded"/>
                  </xs:sequence>
                </xs:complexType>
              </xs:element>
              <xs:element name="DigitalTemplate" type="anything" minOccurs="0"/>
            </xs:sequence>
          </xs:complexType>
        </xs:element>
      </xs:sequence>
    </xs:complexType>
  </xs:element>
</xs:schema>
)";

// Collects the names in document order, which is what the sorting checks rely on.
QStringList imageNames(const pugi::xml_node &root)
{
    QStringList names;
    for (pugi::xml_node info : root.children("image-info"))
        names.append(QString::fromUtf8(info.child_value("name")));
    return names;
}

// Finds an image's entry by its id, which the document stores in the name element. Without a match
// it returns an empty node; that tests as false, and reading children or text through it gives
// empty results instead of a crash.
pugi::xml_node imageInfo(const pugi::xml_node &root, const QString &key)
{
    for (pugi::xml_node info : root.children("image-info")) {
        if (QString::fromUtf8(info.child_value("name")) == key)
            return info;
    }
    return {};
}

// Starts each test on a fresh project with default lab options. A test that needs other options
// calls remake, or replaces m_kit itself, before it adds images; whatever was set on the earlier
// kit is gone after that.
class OrderLabXmlTest : public test::TempHomeTest
{
protected:
    void SetUp() override
    {
        // Has to run before remake, which builds its project path inside the temporary home.
        TempHomeTest::SetUp();
        remake({});
    }

    void remake(const test::TestLabOptions &options)
    {
        // Drops the old project before the new one is made. A plain assignment would build the new
        // one first, and both would exist for a moment.
        m_kit.reset();
        // The counter gives p1, p2 and so on, so a second project does not meet files left by the
        // first. The composite test depends on the first folder being p1.
        m_folder = pathInHome(QStringLiteral("Orvella/Projects/p") + QString::number(++m_count));
        m_kit = std::make_unique<OrderTestProject>(m_folder, options);
        // The colon is there on purpose: the document is expected to carry this name as "Smith
        // Wedding".
        m_kit->project->setName(QStringLiteral("Smith: Wedding"));
    }

    // The document written as the builder writes it, then checked by xmllint against the schema.
    void expectValid(const pugi::xml_document &document)
    {
        // Goes into the folder chosen by the last remake. A test that replaces m_kit directly
        // leaves m_folder as it was, so its document is still written to that earlier folder.
        const QString xml = QDir(m_folder).filePath(QStringLiteral("order.xml"));
        // A failed assertion here leaves this helper only, not the test that called it.
        ASSERT_TRUE(XmlDocumentWriter::write(document, xml));
        const QString schema = writeFile(QStringLiteral("order.xsd"), QByteArray(kSchema));
        // Run first without the schema, so a failure shows whether the XML itself is broken or
        // just its shape.
        const test::OutsideToolRun wellFormed
            = test::runOutsideTool(QStringLiteral("xmllint"), {"--noout", xml});
        EXPECT_EQ(wellFormed.exitCode, 0) << wellFormed.output.toStdString();
        // Catches what the tests do not compare one by one, such as element order, number formats
        // and the fixed file version. For example, in-order must be a positive integer, so an
        // image entry with 0 would fail here.
        const test::OutsideToolRun valid
            = test::runOutsideTool(QStringLiteral("xmllint"), {"--noout", "--schema", schema, xml});
        EXPECT_EQ(valid.exitCode, 0) << valid.output.toStdString();
    }

    // The reference is good only until m_kit is reset or replaced, so tests call this again after
    // a remake instead of keeping the result.
    OrderTestProject &kit() { return *m_kit; }

    std::unique_ptr<OrderTestProject> m_kit;
    QString m_folder;
    // GoogleTest creates a new fixture object for each test, so the count starts from zero every
    // time.
    int m_count = 0;
};

// The project has one image, but nothing is ordered from it. The child list is compared whole, so
// account-password, size-totals, drop-ship and image-info must be missing and not merely empty,
// while lab-order-services is written even here.
TEST_F(OrderLabXmlTest, AnOrderWithoutOrderedImagesGivesTheHeaderOnly)
{
    kit().addImage(QStringLiteral("a.jpg"));
    PhotographerAccount::setPhotographerID(QStringLiteral("4711"));
    OrderData data = test::OrderDataBuilder(kit().lab, kit().order()).build();
    const std::unique_ptr<pugi::xml_document> document
        = kit().order().getLabOrderXml(*kit().project, data, QStringLiteral(""));
    const pugi::xml_node root = document->document_element();
    EXPECT_EQ(childNames(root),
              (QStringList{"order-number",
                           "order-name",
                           "order-file-version",
                           "order-time-stamp",
                           "project-name",
                           "uid",
                           "ov-version",
                           "job-type",
                           "order-type",
                           "number-order-files",
                           "lab-order-services",
                           "studio-name",
                           "account-number",
                           "email-address",
                           "notes",
                           "phone-number",
                           "studio-contact-name",
                           "order-id",
                           "working-with-low-res",
                           "total-images"}));
    // The schema fixes this value as well, so a new file version has to be changed in both places.
    EXPECT_STREQ(root.child_value("order-file-version"), "2.4");
    EXPECT_STREQ(root.child_value("ov-version"), "5.7.4");
    EXPECT_STREQ(root.child_value("uid"), "4711");
    EXPECT_STREQ(root.child_value("project-name"), "Smith Wedding");
    EXPECT_STREQ(root.child_value("total-images"), "0");
    expectValid(*document);
    // The id was set through a static call and not on the kit, so it is cleared by hand.
    PhotographerAccount::setPhotographerID(QString(""));
}

// One order that fills nearly all optional parts of the document. Image a gets plain sizes,
// services, notes, an overlay and an event; b gets a package; c gets one print; a fourth image is
// not ordered and must stay out.
TEST_F(OrderLabXmlTest, ASmallProjectCarriesItsHeaderSizesPackagesServicesEventsAndProducts)
{
    test::TestLabOptions options;
    options.requirePassword = true;
    // The password option is read when the kit is made, so the project is rebuilt here, before
    // anything is set on its lab.
    remake(options);
    kit().lab->setPhotographerLabPW(QStringLiteral("s3cret"));
    // The angle brackets here and the ampersand in the image notes have to be escaped on writing.
    // Reading the document in memory would not show a mistake, but the xmllint run at the end
    // does.
    StudioPreferences::setUserStudioName(QStringLiteral("Studio <North>"));
    // One package holds three prints, two 4x6 and one 5x7; the order below takes the package
    // twice.
    const auto package = kit().addPackage(
        QStringLiteral("Family"), QStringLiteral("1700000000009"), {{"4x6", 2}, {"5x7", 1}});
    const auto a = kit().addImage(QStringLiteral("a.jpg"));
    const auto b = kit().addImage(QStringLiteral("b.jpg"));
    const auto c = kit().addImage(QStringLiteral("c.jpg"));
    kit().addImage(QStringLiteral("unordered.jpg"));
    Order &order = kit().order();
    const auto cropA = kit().firstCrop(*a);
    order.updateQty(a, cropA, kit().size("4x6"), 2, false);
    order.updateQty(a, cropA, kit().size("W"), 4, false);
    order.updateQty(b, kit().firstCrop(*b), package, 2, false);
    order.updateQty(c, kit().firstCrop(*c), kit().size("8x10"), 1, false);
    order.addLabImageServices(a->getID(), QStringLiteral("50"));
    order.setImageNotes(a->getID(), QStringLiteral("Soften & warm"));
    // Two service ids in one string, joined by two hyphens. The lab knows 40, whose description is
    // checked below.
    order.addPrintLevelServices(
        a->getID(), QString::number(cropA->getId()), QStringLiteral("4x6"), QStringLiteral("40--99"), false);
    auto overlay = std::make_shared<OrderOverlays>(false);
    overlay->applyDefaults();
    // Tied to the wallet size of this crop mask, so the product must show up in the wallet line
    // and not in the 4x6 line.
    order.getProducts().addProduct(*a, *cropA, *kit().size("W"), overlay);
    a->addEvent(QStringLiteral("rotate"), QStringLiteral("90"));
    // Taken before the document is built, to be compared with the count afterwards.
    const int cropsOfB = b->getCropSets().size();

    // Image a is in both parts, b in the first one and c in neither. That gives two order files
    // and the in-order values 2, 1 and 1: an image that no part lists still counts as 1.
    OrderData data
        = test::OrderDataBuilder(kit().lab, order)
              .notes(QStringLiteral("Please hurry"))
              .orderId(QStringLiteral("A-17"))
              .service(QStringLiteral("30"))
              .dropShip(QStringLiteral("Ann Smith"), QStringLiteral("Lyon"), QStringLiteral("/tmp/inv.pdf"))
              .part({a->getID(), b->getID()})
              .part({a->getID()})
              .build();
    const std::unique_ptr<pugi::xml_document> document
        = order.getLabOrderXml(*kit().project, data, QStringLiteral("wedding"));
    const pugi::xml_node root = document->document_element();

    // Skips the 18 header elements from order-number to order-id, whose order the header test
    // checks. The password adds one element between working-with-low-res and total-images.
    EXPECT_EQ(childNames(root).mid(18, 5),
              (QStringList{
                  "working-with-low-res", "account-password", "total-images", "size-totals", "drop-ship"}));
    EXPECT_STREQ(root.child_value("account-password"), "s3cret");
    EXPECT_STREQ(root.child_value("notes"), "Please hurry");
    EXPECT_STREQ(root.child_value("order-id"), "A-17");
    // The last argument of getLabOrderXml ends up here, in order-type, and not in job-type.
    EXPECT_STREQ(root.child_value("order-type"), "wedding");
    EXPECT_STREQ(root.child_value("number-order-files"), "2");
    EXPECT_STREQ(root.child_value("studio-name"), "Studio <North>");
    // The order data holds the full path /tmp/inv.pdf; the document names just the file.
    EXPECT_STREQ(root.child("drop-ship").child_value("drop-ship-file"), "inv.pdf");
    EXPECT_STREQ(root.child_value("total-images"), "13") << "2 + 4 + 2 x 3 + 1";

    QStringList totals;
    for (pugi::xml_node total : root.child("size-totals").children("total"))
        totals.append(QString::fromUtf8(total.child_value("size")) + "=" + total.child_value("qty"));
    // Packages are counted by their contents: 4x6 is 2 ordered directly plus 2 x 2 from the
    // package, 5x7 is 2 x 1. The wallets come first although the 4x6 was ordered before them, so
    // the list does not follow the order of entry.
    EXPECT_EQ(totals, (QStringList{"Wallets (4)=4", "4x6=6", "5x7=2", "8x10=1"}));

    EXPECT_EQ(imageNames(root), (QStringList{a->getID(), b->getID(), c->getID()})) << "sorted by name";
    const pugi::xml_node infoA = imageInfo(root, a->getID());
    // Services and notes appear because they were set for this image. There is no DigitalTemplate,
    // as the image is not a composite.
    EXPECT_EQ(childNames(infoA),
              (QStringList{"name",
                           "original-size-width",
                           "original-size-height",
                           "rotated-size-width",
                           "rotated-size-height",
                           "in-order",
                           "lab-image-services",
                           "image-notes",
                           "crop-set-list",
                           "image-sizes",
                           "image-events"}));
    // The two widths differ, so swapping the original and the rotated size would be noticed.
    EXPECT_STREQ(infoA.child_value("original-size-width"), "2000");
    EXPECT_STREQ(infoA.child_value("rotated-size-width"), "3000");
    EXPECT_STREQ(infoA.child_value("in-order"), "2");
    EXPECT_STREQ(imageInfo(root, b->getID()).child_value("in-order"), "1");
    EXPECT_STREQ(imageInfo(root, c->getID()).child_value("in-order"), "1") << "in no part's list";
    EXPECT_STREQ(infoA.child("image-events").child_value("event"), "rotate 90");
    EXPECT_TRUE(imageInfo(root, c->getID()).child("image-events")) << "present even without events";

    // The first line is the 4x6. It has no image-products element, since the overlay belongs to
    // the wallet.
    const pugi::xml_node lineA = infoA.child("image-sizes").child("image-size");
    EXPECT_EQ(childNames(lineA), (QStringList{"width", "height", "size-id", "qty", "lab-crop-services"}));
    EXPECT_EQ(childNames(lineA.child("lab-crop-services")), QStringList{"crop-service"})
        << "unknown 99 left out";
    EXPECT_STREQ(lineA.child("lab-crop-services").child("crop-service").child_value("description"),
                 "Coating");
    const pugi::xml_node wallet = lineA.next_sibling("image-size");
    EXPECT_TRUE(wallet.child("image-products").child("order-product"));
    EXPECT_TRUE(wallet.child("lab-crop-services")) << "present also when empty";

    // The package expands into one fitted clone and one line per content size.
    const pugi::xml_node infoB = imageInfo(root, b->getID());
    QStringList cloneIds;
    std::vector<std::shared_ptr<CropSet>> written;
    for (pugi::xml_node crop : infoB.child("crop-set-list").children("crop-set")) {
        cloneIds.append(QString::fromUtf8(crop.child_value("crop-set-id")));
        // Parses the written node back into a crop set, so the rectangle can be compared as a
        // value and not as text.
        written.push_back(CropSet::openCropSetNode(crop).value());
    }
    // Fatal, because written[1] is read below. Entry 0 is the mask the package was ordered on, and
    // the clones follow in the order of the package's contents.
    ASSERT_EQ(cloneIds.size(), 3) << "the ordered crop mask and two clones";
    // The expected rectangle for the 4x6 clone, worked out from the image's own mask. The ratio
    // needs the decimal points: 4 / 6 in integers would be 0.
    const QRectF fitted = CropSet::getPackageWidthRect(
        *kit().firstCrop(*b)->getCropSetLocation(), 4.0 / 6.0, QSize(3000, 2000));
    // QRectF compares with a small tolerance, so rounding in the written text does not matter.
    EXPECT_EQ(*written[1]->getCropSetLocation(), fitted);
    EXPECT_EQ(*kit().firstCrop(*b)->getCropSetLocation(), QRectF(0.1, 0.1, 0.8, 0.8))
        << "the image's own stays";
    QStringList lines;
    for (pugi::xml_node line : infoB.child("image-sizes").children("image-size")) {
        lines.append(QString::fromUtf8(line.child_value("size-id")) + "x" + line.child_value("qty"));
        // Leaves out the first id, so a line that pointed to the ordered mask instead of a clone
        // would fail.
        EXPECT_TRUE(cloneIds.mid(1).contains(QString::fromUtf8(line.attribute("crop-set-id").value())));
    }
    // Each entry is the size id, an x and the quantity: "4x6x4" means four prints of 4x6, from two
    // packages with two each.
    EXPECT_EQ(lines, (QStringList{"4x6x4", "5x7x2"}));
    EXPECT_EQ(b->getCropSets().size(), cropsOfB) << "building order.xml adds no crop mask to the image";
    // The kit makes an image's id from "id-" and its file name, which is why the literal works
    // without a kept pointer.
    EXPECT_FALSE(imageInfo(root, QStringLiteral("id-unordered.jpg")));

    expectValid(*document);
}

TEST_F(OrderLabXmlTest, AnOlderProjectSendsItsEventFileLinesAndNoEventsWithoutThem)
{
    // Built by hand because remake has no parameter for the 1.2 that makes this a project of the
    // older kind. The project name that remake sets is therefore not set here.
    m_kit.reset();
    m_kit = std::make_unique<OrderTestProject>(pathInHome(QStringLiteral("Orvella/Projects/old")),
                                               test::TestLabOptions{}, 1.2);
    const auto turned = kit().addImage(QStringLiteral("turned.jpg"));
    const auto plain = kit().addImage(QStringLiteral("plain.jpg"));
    for (const auto &image : {turned, plain})
        kit().order().updateQty(image, kit().firstCrop(*image), kit().size("4x6"), 1, false);
    turned->addEvent(QStringLiteral("rotate"), QStringLiteral("90"));
    // The same event a second time: both lines have to reach the document, not one merged line.
    turned->addEvent(QStringLiteral("rotate"), QStringLiteral("90"));

    // Order data left at its defaults; the document must still pass the schema.
    OrderData data;
    const auto document = kit().order().getLabOrderXml(*kit().project, data, QStringLiteral(""));
    const pugi::xml_node root = document->document_element();
    QStringList events;
    for (pugi::xml_node event : imageInfo(root, turned->getID()).child("image-events").children("event"))
        events.append(QString::fromUtf8(event.child_value()));
    EXPECT_EQ(events, (QStringList{"rotate 90", "rotate 90"}));
    // Has to come first: if the image were missing, the empty node would have no image-events
    // either, and the next check would pass for the wrong reason.
    ASSERT_TRUE(imageInfo(root, plain->getID()));
    // In the larger order above, an image without events still gets an empty image-events element;
    // in this older project the element is left out.
    EXPECT_FALSE(imageInfo(root, plain->getID()).child("image-events"));
    expectValid(*document);
}

TEST_F(OrderLabXmlTest, ProofsAndOrdersWithoutJobTypeKeepTheCallersImageOrder)
{
    const auto a = kit().addImage(QStringLiteral("a.jpg"));
    const auto b = kit().addImage(QStringLiteral("b.jpg"));
    for (const auto &image : {a, b})
        kit().order().updateQty(image, kit().firstCrop(*image), kit().size("4x6"), 1, false);
    // The reverse of name order, so keeping the caller's order and sorting give different results.
    const QStringList keys{b->getID(), a->getID()};
    // A null job type and "proofs" both have to leave the keys as they were passed.
    for (const QString &jobType : {QString(), QStringLiteral("proofs")}) {
        OrderData data;
        const auto document = kit().order().getLabOrderXml(*kit().project, data, keys, jobType);
        EXPECT_EQ(imageNames(document->document_element()), keys) << jobType.toStdString();
    }
    OrderData data;
    // The counterpart: the same keys with another job type come out sorted by name, a before b.
    const auto sorted = kit().order().getLabOrderXml(*kit().project, data, keys, QStringLiteral("portrait"));
    EXPECT_EQ(imageNames(sorted->document_element()), (QStringList{a->getID(), b->getID()}));
}

TEST_F(OrderLabXmlTest, ACompositeCarriesItsTemplateAndOneWithoutAFolderGetsTheConsoleLine)
{
    const auto composite = kit().addImage(QStringLiteral("comp.jpg"));
    composite->setIsCompositeImage(true);
    // Marked as a composite like the first, but no template folder is written for it.
    const auto lost = kit().addImage(QStringLiteral("lost.jpg"));
    lost->setIsCompositeImage(true);
    for (const auto &image : {composite, lost})
        kit().order().updateQty(image, kit().firstCrop(*image), kit().size("5x7"), 1, false);
    // Must match the folder that the first remake chose, p1. The path is absolute and ends in a
    // slash, so a file name can be added to it directly.
    const QByteArray folder = pathInHome(QStringLiteral("Orvella/Projects/p1/Templates/Comp 1/")).toUtf8();
    // ImageDataID names comp.jpg's id, which ties this template to that image. The two mask
    // elements hold full paths, so the checks below can tell whether the folder was removed.
    writeFile(QStringLiteral("Orvella/Projects/p1/Templates/Comp 1/template.xml"),
              "<DigitalTemplate version=\"1.5\"><ImageDataID>id-comp.jpg</ImageDataID><Layer "
              "name=\"one\"/><Layer name=\"text\"><LayerType>type-text</LayerType><TextMaskFile>" + folder
                  + "HR_17</TextMaskFile><ImageArea><ImageMaskFile>" + folder
                  + "HR_18</ImageMaskFile><ImageFrameFile></ImageFrameFile></ImageArea></Layer></DigitalTemplate>");
    // Not a real picture, just a few bytes under the expected file name.
    writeFile(QStringLiteral("Orvella/Projects/p1/Templates/Comp 1/lowRes.jpg"), "jpeg");

    // A picture used in a composite goes to the lab only when one of its composite crop masks
    // carries services.
    const auto used = kit().addImage(QStringLiteral("used.jpg"));
    // Neither of these two images has a print ordered. They differ in one thing: the first gets a
    // service on its composite crop mask, the second does not.
    const auto usedCrop = kit().addCrop(*used, CropSet::PARENT_COMPOSITE);
    const auto idle = kit().addImage(QStringLiteral("idle.jpg"));
    kit().addCrop(*idle, CropSet::PARENT_COMPOSITE);
    // The key is the image id followed directly by the crop mask id, with nothing between them.
    // This is how a service is attached to one mask and not to the whole image.
    kit().order().addLabImageServices(used->getID() + QString::number(usedCrop->getId()),
                                      QStringLiteral("20"));

    // Has to exist before the document is built, or the message about the missing template would
    // not be captured.
    test::LogCapture log;
    OrderData data;
    const auto document = kit().order().getLabOrderXml(*kit().project, data, QStringLiteral(""));
    const pugi::xml_node root = document->document_element();
    const pugi::xml_node copied = imageInfo(root, composite->getID()).child("DigitalTemplate");
    // Fatal, so that the layer checks below do not run on an empty node.
    ASSERT_TRUE(copied);
    EXPECT_STREQ(copied.child("Layer").attribute("name").value(), "one");
    // The files go into the order under their names, and its document names them so.
    const pugi::xml_node text = copied.find_child_by_attribute("Layer", "name", "text");
    EXPECT_STREQ(text.child_value("TextMaskFile"), "HR_17");
    EXPECT_STREQ(text.child("ImageArea").child_value("ImageMaskFile"), "HR_18");
    EXPECT_STREQ(text.child("ImageArea").child_value("ImageFrameFile"), "");
    EXPECT_FALSE(imageInfo(root, lost->getID()).child("DigitalTemplate"));
    // Looks for the start of the message anywhere in the log, so other output does not disturb the
    // check.
    EXPECT_NE(log.text().find("Could not find Composite Template: "), std::string::npos);

    const pugi::xml_node usedInfo = imageInfo(root, used->getID());
    ASSERT_TRUE(usedInfo);
    // The mask is not printed, so its line has width 0.0 and quantity 0 and is there to carry the
    // service.
    const pugi::xml_node line = usedInfo.child("image-sizes").child("image-size");
    EXPECT_STREQ(line.child_value("width"), "0.0");
    EXPECT_STREQ(line.child_value("qty"), "0");
    EXPECT_STREQ(line.child("lab-crop-services").child("crop-service").child_value("id"), "20");
    // Its composite crop mask has no services, so the image stays out of the document altogether.
    EXPECT_FALSE(imageInfo(root, idle->getID()));
    expectValid(*document);

    // The project form keeps the composite crop mask's services too.
    const std::unique_ptr<pugi::xml_document> form = kit().order().toXml(*kit().project);
    // A round trip through the order file: the form is written, read back for the same project and
    // then asked for the service.
    ASSERT_TRUE(XmlDocumentWriter::write(*form, kit().orderFile()));
    IoResult<std::unique_ptr<Order>> read = OrderFormFile::read(kit().orderFile(), kit().project.get());
    // Fatal, because value() is used right after.
    ASSERT_TRUE(read.ok());
    // The service was stored under one joined key but is looked up by image id, crop mask id and
    // size name. "0x0" is the size of a mask without a print, matching the zero width in the lab
    // document.
    EXPECT_EQ(read.value()->getPrintLevelServices(
                  used->getID(), QString::number(usedCrop->getId()), QStringLiteral("0x0")),
              QStringLiteral("20"));
}

} // namespace
} // namespace orvella
