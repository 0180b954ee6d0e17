/*
 * Builds proof orders for a group of three small images and checks what gets booked and what lands
 * in the order archive. SetUp prepares a project, a lab, a one-size catalogue and a ProofOrder; a
 * test then adjusts that order and passes it through builder(). Bookings, masks and the proof size
 * can be read straight after construction, while the archive needs run(), which buildParts()
 * calls. The archive is then examined with outside tools rather than with the program's own code.
 */
#include "proofing/BuildProofOrderFile.h"

#include "base/AppState.h"
#include "base/settings/PreferencesFile.h"
#include "image/CropSet.h"
#include "image/ImageData.h"
#include "image/ImageSize.h"
#include "lab/OrvelLab.h"
#include "labupload/OrderBuildWindows.h"
#include "order/Order.h"
#include "order/OrderData.h"
#include "project/ImageProject.h"
#include "project/group/ImageGroup.h"
#include "proofing/BasicProofCatalog.h"
#include "proofing/CatalogManager.h"
#include "proofing/ProofOrder.h"

#include "support/FileFixtures.h"
#include "support/OrderTestProject.h"
#include "support/OutsideTool.h"
#include "support/QtThreadWarnings.h"
#include "support/ScriptedBuildWindows.h"
#include "support/ScriptedUser.h"
#include "support/TempHomeTest.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <pugixml.hpp>

namespace orvella {
namespace {

using test::ScriptedUser;

// One frame and one size are enough to see how ids are joined: size 12 with frame 3 gives the size
// id 12_3.
const char kProofCatalog[] = "<proof-info><digital-frame><description>Gold</description><id>3</id>"
                             "</digital-frame><proof-size><width>5</width><height>7</height><description>5x7"
                             "</description><id>12</id></proof-size></proof-info>";

class BuildProofOrderFileTest : public test::TempHomeTest
{
protected:
    void SetUp() override
    {
        // Runs first because the lines below ask the base class for paths inside its home folder.
        TempHomeTest::SetUp();
        m_user = ScriptedUser::install();
        m_windows = test::ScriptedBuildWindows::install();
        m_kit = std::make_unique<test::OrderTestProject>(pathInHome(QStringLiteral("Orvella/Projects/Wedding")));
        m_kit->project->setName(QStringLiteral("Wedding"));
        AppState::setProject(m_kit->project.get());
        AppState::setLab(m_kit->lab, m_kit->lab->getLabID(), QStringLiteral("Test Lab"));
        auto document = std::make_unique<pugi::xml_document>();
        // A fatal assertion leaves SetUp at once, and GoogleTest then skips the test body but
        // still calls TearDown.
        ASSERT_TRUE(document->load_string(kProofCatalog));
        m_catalog = std::make_unique<BasicProofCatalog>(m_manager, std::move(document));

        m_group = std::make_shared<ImageGroup>(QStringLiteral("Proofs"), m_kit->project.get());
        for (const char *name : {"a.jpg", "b.jpg", "c.jpg"}) {
            const QString original = pathInHome(QStringLiteral("originals/") + QString::fromLatin1(name));
            ASSERT_TRUE(QDir().mkpath(QFileInfo(original).path()));
            // The 60 x 40 images have a ratio of 1.5, so a mask of the proof's 1.4 can be told
            // apart from the full picture.
            ASSERT_TRUE(test::writeNoiseJpeg(original, QSize(60, 40)));
            m_group->addImage(m_kit->addImage(QString::fromLatin1(name), original), false);
        }
        m_order = std::make_unique<ProofOrder>(pathInHome(QStringLiteral("proof-orders")), QStringLiteral("Smith"));
        m_order->setOrderGroup(m_group);
        m_order->setOrderSize(QStringLiteral("5x7"));
        m_order->setOrderSizeId(QStringLiteral("12"));
        // Names the frame by its description; the id has to be looked up in the catalogue.
        m_order->setValue(QStringLiteral("DigitalFrameType"), QStringLiteral("Gold"));
    }

    void TearDown() override
    {
        EXPECT_EQ(m_threadWarnings.seen(), 0);
        OrderBuildWindows::install(nullptr);
        // AppState was given a plain pointer to the kit's project, so it has to let go before the
        // kit is destroyed in the next step.
        AppState::resetForTests();
        m_kit.reset();
        TempHomeTest::TearDown();
    }

    // Construction already books the images, so a test has to finish its changes to m_order before
    // calling this. Passing a null catalogue is allowed and leaves the frame without an id.
    std::shared_ptr<BuildProofOrderFile> builder(const BasicProofCatalog *catalog)
    {
        auto data = std::make_shared<OrderData>(m_order->getOrderValues());
        data->setMaxOrderFileSize(700);
        return std::make_shared<BuildProofOrderFile>(*m_order, nullptr, data, false, catalog);
    }

    // A media build, its parts in the order folder.
    QStringList buildParts()
    {
        PreferencesFile::putPreference(QStringLiteral("order-file-dir"), pathInHome(QStringLiteral("media")));
        // The reply must be in place before run(), which reports its success under this title and
        // would otherwise find no scripted answer.
        m_user->answer(QStringLiteral("Order Created Successfully"), ScriptedUser::Reply{1, false, QString()});
        const std::shared_ptr<BuildProofOrderFile> build = builder(m_catalog.get());
        build->run();
        EXPECT_FALSE(build->getOrderCanceled());
        // The listing gives bare names, so they are joined to the folder for the outside tools
        // that open the parts.
        QStringList parts;
        for (const QString &name : test::namesIn(build->getOrderFileDir()))
            parts << QDir(build->getOrderFileDir()).filePath(name);
        return parts;
    }

    // Unzips order.xml to standard output with -p and parses that text, so no file is written. A
    // parse failure is recorded but the document is still returned, and the caller's own checks
    // then fail on missing nodes. The temporary UTF-8 bytes may go after the call because
    // load_string copies them.
    static std::unique_ptr<pugi::xml_document> orderXmlIn(const QString &part)
    {
        const test::OutsideToolRun unzipped = test::runOutsideTool(QStringLiteral("unzip"), {"-p", part, "order.xml"});
        auto document = std::make_unique<pugi::xml_document>();
        EXPECT_TRUE(document->load_string(unzipped.output.toUtf8().constData())) << part.toStdString();
        return document;
    }

    // Being a member, it is constructed before SetUp runs, so it is there for the set-up, the test
    // body and the check in TearDown.
    test::QtThreadWarnings m_threadWarnings;
    std::shared_ptr<ScriptedUser> m_user;
    std::shared_ptr<test::ScriptedBuildWindows> m_windows;
    std::unique_ptr<test::OrderTestProject> m_kit;
    // Declared before m_catalog so that it is destroyed after the catalogue built on it.
    CatalogManager m_manager{QStringLiteral("lab.zip")};
    std::unique_ptr<BasicProofCatalog> m_catalog;
    std::shared_ptr<ImageGroup> m_group;
    std::unique_ptr<ProofOrder> m_order;
};

// Checks the booking made by the constructor alone, without run(). The size takes its id from both
// the order's size id and the frame's id, and its measures from 5x7.
TEST_F(BuildProofOrderFileTest, EveryImageOfTheGroupIsBookedAtTheSizeAndFrameOncePerSet)
{
    m_order->setQuantity(2);
    const std::shared_ptr<BuildProofOrderFile> build = builder(m_catalog.get());
    ASSERT_TRUE(build->getProofSize());
    const ImageSize &size = *build->getProofSize();
    EXPECT_EQ(size.getID(), QStringLiteral("12_3"));
    EXPECT_EQ(size.getWidth(), 5.0);
    EXPECT_EQ(size.getHeight(), 7.0);
    EXPECT_EQ(size.getDescription(), QStringLiteral("5x7"));
    EXPECT_EQ(size.getProductGroup(), QStringLiteral("Standard Products"));
    for (const std::shared_ptr<ImageData> &image : m_group->getImageDataList()) {
        // Each image is booked once per set, so a quantity of 2 gives 2 here.
        EXPECT_EQ(build->getLabOrder().getImageSizeQty(*image, size), 2) << image->getName().toStdString();
        // A mask of the proof's shape was added after the Edit/Order one.
        ASSERT_EQ(image->getCropSets().size(), 2);
        // The expected ratio is 7 / 5 = 1.4, long side first, as the images are landscape although
        // the size is 5 wide and 7 high.
        EXPECT_NEAR(image->getCropSets().last()->getCropSetAspectRatio(*image->getHighResSize()), 1.4, 0.01);
    }
}

// The catalogue has no Silver frame, so nothing is joined to the size id and it stays 12. The size
// id still belongs to the catalogue's 5x7, yet the mask has to be 5 / 5 = 1.0, which shows that
// the shape comes from the order's size text.
TEST_F(BuildProofOrderFileTest, TheSizeIdStandsAloneWithoutAKnownFrameAndSquareSizesKeepTheirShape)
{
    m_order->setOrderSize(QStringLiteral("5x5"));
    m_order->setValue(QStringLiteral("DigitalFrameType"), QStringLiteral("Silver"));
    const std::shared_ptr<BuildProofOrderFile> build = builder(m_catalog.get());
    EXPECT_EQ(build->getProofSize()->getID(), QStringLiteral("12"));
    const std::shared_ptr<ImageData> image = m_group->getImageDataList().front();
    EXPECT_NEAR(image->getCropSets().last()->getCropSetAspectRatio(*image->getHighResSize()), 1.0, 0.01);
    EXPECT_EQ(builder(nullptr)->getProofSize()->getID(), QStringLiteral("12")) << "without a catalogue";
}

TEST_F(BuildProofOrderFileTest, CroppedProofsUseEachImagesFirstMask)
{
    // With cropping on, the image's existing mask is booked and no mask of the proof's shape is
    // added, hence one crop set here instead of two.
    m_order->setCropImages(true);
    const std::shared_ptr<BuildProofOrderFile> build = builder(m_catalog.get());
    for (const std::shared_ptr<ImageData> &image : m_group->getImageDataList()) {
        ASSERT_EQ(image->getCropSets().size(), 1);
        EXPECT_EQ(build->getLabOrder().getQty(*image, *image->getCropSets().first(), *build->getProofSize()),
                  1);
    }
}

TEST_F(BuildProofOrderFileTest, AnOrderWithoutASizeBooksNothing)
{
    m_order->setValue(QStringLiteral("order-size"), QString());
    // This order is never given a size, so there is no ImageSize to book at: getProofSize() is
    // null and the lab order stays empty although the group has three images. It replaces m_order
    // because builder() reads that member.
    auto order = std::make_unique<ProofOrder>(pathInHome(QStringLiteral("proof-orders")), QStringLiteral("Bare"));
    order->setOrderGroup(m_group);
    m_order = std::move(order);
    const std::shared_ptr<BuildProofOrderFile> build = builder(m_catalog.get());
    EXPECT_EQ(build->getProofSize(), nullptr);
    EXPECT_EQ(build->getLabOrder().getNumImagesInOrder(), 0);
}

// Follows one order through to the finished archive: the options are set, buildParts() runs the
// build, and order.xml is read back out of the part. With one text option switched on, exactly one
// service may appear.
TEST_F(BuildProofOrderFileTest, TheOrderDocumentOfEveryPartIsOfProofsWithTheChosenTextServices)
{
    setProofOrderFlag(*m_order, QStringLiteral("InsertWaterMark"), true);
    m_order->setWatermarkId(QStringLiteral("wm-9"));
    const QStringList parts = buildParts();
    // Three tiny images stay far below the size limit set in builder(), so the order is not split.
    ASSERT_EQ(parts.size(), 1);

    // The path is passed as the shell's $0 and quoted there, so blanks in it do no harm. The exit
    // code of a pipeline is that of its last command, here xmllint, so the check covers whether
    // the document is well formed.
    const test::OutsideToolRun lint = test::runOutsideTool(
        QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("unzip -p \"$0\" order.xml | xmllint --noout -"), parts.first()});
    EXPECT_EQ(lint.exitCode, 0) << lint.output.toStdString();
    // The -1 option prints one bare name per line in archive order, so this also fixes the order:
    // images as in the group, then order.xml.
    const test::OutsideToolRun listing = test::runOutsideTool(QStringLiteral("zipinfo"), {"-1", parts.first()});
    EXPECT_EQ(listing.output.split(QLatin1Char('\n'), Qt::SkipEmptyParts),
              (QStringList{"a.jpg", "b.jpg", "c.jpg", "order.xml"}));

    const std::unique_ptr<pugi::xml_document> document = orderXmlIn(parts.first());
    const pugi::xml_node root = document->document_element();
    EXPECT_STREQ(root.child_value("order-type"), "proofs");
    const pugi::xpath_node_set services = document->select_nodes("//lab-order-services/order-service");
    ASSERT_EQ(services.size(), 1u);
    const pugi::xml_node service = services.first().node();
    EXPECT_STREQ(service.child_value("id"), "wm-9");
    EXPECT_STREQ(service.child_value("description"), "Add Watermark");
    EXPECT_STREQ(service.child_value("order-level-only"), "true");
    EXPECT_TRUE(service.child("order-service-sizes"));
    const pugi::xpath_node_set sizes = document->select_nodes("//image-info/image-sizes/image-size");
    // One image-size for each of the three images; the quantity was left alone, so each is
    // expected at 1.
    ASSERT_EQ(sizes.size(), 3u);
    for (const pugi::xpath_node &size : sizes) {
        EXPECT_STREQ(size.node().child_value("size-id"), "12_3");
        EXPECT_STREQ(size.node().child_value("qty"), "1");
    }
}

// An option that is switched on adds its service even when no id was set for it. In the result the
// logo and the watermark therefore end in a bare equals sign, while the file name carries fn.
TEST_F(BuildProofOrderFileTest, EachTextOptionAddsItsServiceInTableOrder)
{
    setProofOrderFlag(*m_order, QStringLiteral("InsertStudioLogo"), true);
    setProofOrderFlag(*m_order, QStringLiteral("InsertFileName"), true);
    setProofOrderFlag(*m_order, QStringLiteral("InsertWaterMark"), true);
    m_order->setFileNameId(QStringLiteral("fn"));
    pugi::xml_document document;
    // The services go into a lab-order-services element that is already there, so the bare
    // document has to provide it.
    document.append_child("orvella-order").append_child("lab-order-services");
    builder(m_catalog.get())->addCustomProofServices(document);
    QStringList seen;
    for (const pugi::xpath_node &service : document.select_nodes("//order-service"))
        seen << QString::fromUtf8(service.node().child_value("description")) + QLatin1Char('=')
                    + QString::fromUtf8(service.node().child_value("id"));
    EXPECT_EQ(seen, (QStringList{"Add Studio Logo=", "Add Proof File Name=fn", "Add Watermark="}));
}

} // namespace
} // namespace orvella
