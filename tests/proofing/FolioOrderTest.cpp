/*
 * Packs portfolios into order archives with FolioOrder and reads the parts back. A test fills the
 * layout through addImage and addComposite, then order() runs the steps an order needs: collect
 * the image sizes, open the archive, copy the layout's entries one by one and seal it. The parts
 * are then read with entries() for their file names and orderDocument() for their order.xml.
 * Project, lab and lab password are shared through AppState and the preferences, and the target
 * folder comes from a preference that a test can change.
 */
#include "proofing/FolioOrder.h"

#include "base/AppState.h"
#include "base/settings/PreferencesFile.h"
#include "image/ImageData.h"
#include "lab/OrvelLab.h"
#include "lab/PhotographerLabPrefs.h"
#include "project/ImageProject.h"
#include "proofing/FolioProofCatalog.h"
#include "proofing/PortfolioWorkFolder.h"
#include "proofing/ProofDesign.h"
#include "proofing/ProofLayout.h"
#include "proofing/StudioProject.h"

#include "support/LogCapture.h"
#include "support/OrderTestProject.h"
#include "support/OrderPartReading.h"
#include "support/RecordingTaskbarListener.h"
#include "support/ServedHome.h"
#include "support/TempHomeTest.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>

#include <gtest/gtest.h>
#include <pugixml.hpp>

namespace orvella {
namespace {

// A portfolio of the project's images, ordered as the generator orders it, into parts of a size.
class FolioOrderTest : public test::TempHomeTest
{
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        m_kit
            = std::make_unique<test::OrderTestProject>(pathInHome(QStringLiteral("Orvella/Projects/Folio")));
        m_kit->project->setName(QStringLiteral("Folio & Co"));
        AppState::setProject(m_kit->project.get());
        AppState::setLab(m_kit->lab, m_kit->lab->getLabID(), QStringLiteral("Test Lab"));
        PhotographerLabPrefs::setPhotographerLabPW(*m_kit->lab, QStringLiteral("s<cr&t"));
        m_studio = std::make_unique<StudioProject>(*m_kit->project);
        m_design = std::make_shared<ProofDesign>(QStringLiteral("Design"), nullptr);
        m_design->setProductSize(QStringLiteral("10x8"), 10, 8);
        m_layout = std::make_unique<ProofLayout>(m_kit->project.get(), m_design, QStringLiteral("Wedding"));
        m_layout->setOrderMethod(DigitalLayout::ORDER_METHOD_FILES);
        m_orders = pathInHome(QStringLiteral("Orders"));
        QDir().mkpath(m_orders);
        PreferencesFile::putPreference(QStringLiteral("order-file-dir"), m_orders);
    }

    void TearDown() override
    {
        // Layout and studio refer to the kit's project, and AppState was given a plain pointer to
        // it, so these are cleared before the kit is destroyed.
        m_layout.reset();
        m_studio.reset();
        AppState::resetForTests();
        m_kit.reset();
        TempHomeTest::TearDown();
    }

    // An image of that name over an original of that many bytes, in the portfolio.
    std::shared_ptr<ImageData> addImage(const QString &name, int bytes)
    {
        ++m_images;
        // Bytes that do not compress, so that a part grows by what it stores.
        QByteArray noise(bytes, Qt::Uninitialized);
        // Seeding with the running number gives images of equal length different contents. The
        // fill works in whole 32 bit values, bytes / 4 of them, so the length has to be a multiple
        // of 4 or its last bytes stay uninitialized.
        QRandomGenerator(quint32(m_images)).fillRange(reinterpret_cast<quint32 *>(noise.data()), bytes / 4);
        const QString original = writeFile(QStringLiteral("originals/%1.raw").arg(m_images), noise);
        const std::shared_ptr<ImageData> image = m_kit->addImage(name, original);
        m_layout->addComponentImage(image->getID(), image);
        // Ordered as a print of its own.
        m_layout->addCompositeImage(image->getID(), image, false);
        return image;
    }

    // A generated canvas placing the images, as the generator leaves it in the work folder.
    void addComposite(const QString &name, const QStringList &imageIdens)
    {
        auto document = std::make_shared<pugi::xml_document>();
        pugi::xml_node root = document->append_child("DigitalTemplate");
        root.append_child("Description").text() = name.toUtf8().constData();
        for (const QString &iden : imageIdens) {
            pugi::xml_node layer = root.append_child("Layer");
            layer.append_child("LayerType").text() = "type-layer";
            layer.append_child("ImageArea").append_child("Image").text() = iden.toUtf8().constData();
        }
        const QString folder
            = QDir(PortfolioWorkFolder::canvasesOf(m_kit->project.get(), m_layout->getLayoutName()))
                  .filePath(name);
        // A failed assertion returns from this helper alone and not from the calling test; the
        // layout then gets no entry for the composite.
        ASSERT_TRUE(QDir().mkpath(folder));
        ASSERT_TRUE(document->save_file(QDir(folder).filePath("template.xml").toUtf8().constData()));
        m_layout->addCompositeImage(name, ProofLayout::CompositeValue(document), false);
    }

    // The generator's order steps; whether the order was sealed.
    bool order(qint64 partSize)
    {
        m_layout->setMaxOrderPartSize(partSize);
        m_order = std::make_unique<FolioOrder>(
            m_layout->getOrderCount(), m_layout->getLayoutName(), m_layout->getOrderMethod(), m_studio.get());
        // Image sizes and archive have to be in place before anything is copied. If the first step
        // fails, the second is not tried, and no entry is copied after either failure.
        if (!m_order->populateMaximumImageLayerSizesMap(m_listener, *m_layout, *m_design)
            || !m_order->loadOrderArchive(*m_layout))
            return false;
        // An entry is taken to hold either an image or a sheet document. std::get throws for
        // anything else, so a further kind of entry would need its own branch here.
        for (const ProofLayout::CompositeEntry &entry : m_layout->getKeyImageIterator()) {
            if (const auto *image = std::get_if<std::shared_ptr<ImageData>>(&entry.value))
                m_order->copyComponentToOrder(m_listener, *m_layout, *image);
            else
                m_order->copyCompositeToOrder(m_listener,
                                              *m_layout,
                                              entry.name,
                                              *std::get<std::shared_ptr<const pugi::xml_document>>(entry.value));
        }
        return m_order->sealOrderArchive(m_listener, *m_layout, *m_design);
    }

    QStringList entries(const QString &part) const { return test::orderPartEntries(part); }

    // order.xml of the part, checked by xmllint and parsed.
    std::unique_ptr<pugi::xml_document> orderDocument(const QString &part)
    {
        return test::orderPartDocument(part, pathInHome(QStringLiteral("extracted")));
    }

    static QString text(const pugi::xml_node &node, const char *name)
    {
        return QString::fromUtf8(node.child(name).text().get());
    }

    std::unique_ptr<test::OrderTestProject> m_kit;
    std::unique_ptr<StudioProject> m_studio;
    std::shared_ptr<ProofDesign> m_design;
    std::unique_ptr<ProofLayout> m_layout;
    std::unique_ptr<FolioOrder> m_order;
    test::RecordingTaskbarListener m_listener;
    QString m_orders;
    int m_images = 0;
};

TEST_F(FolioOrderTest, PartsHoldTheirImagesFlatAndEachItsOwnOrderDocument)
{
    struct Case
    {
        const char *name;
        qint64 partSize;
        QList<QStringList> parts; // the image entries of each part
    };
    // The limit is checked before an image goes in. With 50000, two images of 20000 fit and the
    // third would make 60000, so it opens the next part. With 1000 not even a.jpg fits, so part 0
    // is left with order.xml alone, while a fresh part takes its one image although that exceeds
    // the limit by itself.
    const std::vector<Case> cases = {
        {"one part", DigitalLayout::DEFAULT_ORDER_PART_SIZE, {{"a.jpg", "b.jpg", "c.jpg"}}},
        {"a part size below one image", 1000, {{}, {"a.jpg"}, {"b.jpg"}, {"c.jpg"}}},
        {"two images a part", 50000, {{"a.jpg", "b.jpg"}, {"c.jpg"}}},
    };
    addImage(QStringLiteral("a.jpg"), 20000);
    addImage(QStringLiteral("b.jpg"), 20000);
    addImage(QStringLiteral("c.jpg"), 20000);
    // An earlier order took the first folder name.
    ASSERT_TRUE(QDir().mkpath(QDir(m_orders).filePath("Wedding00")));
    // Wedding00 is taken, so an order has to move on to the next free number: the three cases end
    // up in Wedding01, Wedding02 and Wedding03.
    int folderNumber = 1;
    for (const Case &each : cases) {
        SCOPED_TRACE(each.name);

        ASSERT_TRUE(order(each.partSize));

        const QString folder = QDir(m_orders).filePath(QStringLiteral("Wedding0%1").arg(folderNumber++));
        EXPECT_EQ(m_order->getOrderResult(), folder);
        // The owner's only: order.xml holds the lab password.
        EXPECT_EQ(QFileInfo(folder).permissions().toInt() & 0x0077, 0);
        ASSERT_EQ(m_order->getPartFiles().size(), each.parts.size());
        for (int index = 0; index < each.parts.size(); ++index) {
            SCOPED_TRACE(index);
            const QString part = m_order->getPartFiles().at(index);
            EXPECT_EQ(part, QDir(folder).filePath(QStringLiteral("Wedding_Part%1.zip").arg(index)));
            // In Qt's permission flags 0x0070 stands for the group and 0x0007 for everyone else;
            // both have to be empty.
            EXPECT_EQ(QFileInfo(part).permissions().toInt() & 0x0077, 0);
            EXPECT_EQ(entries(part), each.parts.at(index) + QStringList({"order.xml"}));
            const std::unique_ptr<pugi::xml_document> document = orderDocument(part);
            const pugi::xml_node root = document->child("orvella-order");
            ASSERT_TRUE(root);
            EXPECT_EQ(text(root, "order-file-version"), "2.4");
            EXPECT_EQ(text(root, "order-type"), "proof");
            // Each part states how many parts the order has, a number that is settled only once
            // the last image has found its place.
            EXPECT_EQ(text(root, "number-order-files").toInt(), each.parts.size());
            // The document counts parts from 1 and the file name from 0, so the images in
            // Wedding_Part0.zip carry in-order 1. A part without images has nothing to check here.
            for (const pugi::xml_node &info : root.children("image-info"))
                EXPECT_EQ(text(info, "in-order").toInt(), index + 1);
            EXPECT_FALSE(root.child("drop-ship"));
            EXPECT_FALSE(root.child("lab-order-services"));
        }
        // Moving the sealed order into the layout leaves m_order null until the next order(). The
        // count goes back to 0 because order() passes it to the FolioOrder it builds, so the cases
        // start alike.
        m_layout->addOrderSummaryItem(std::shared_ptr<SystemOrder>(std::move(m_order)));
        m_layout->setOrderCount(0);
    }
}

TEST_F(FolioOrderTest, AnImageOfTwoCompositesIsStoredOnce)
{
    const std::shared_ptr<ImageData> shared = addImage(QStringLiteral("shared.jpg"), 5000);
    // This image is added to the project but not to the layout, so it can reach the order through
    // Wedding01 alone.
    m_kit->addImage(QStringLiteral("only.jpg"),
                    writeFile(QStringLiteral("originals/only.raw"), test::transferPatternBytes(5000, 9)));
    addComposite(QStringLiteral("Wedding01"), {shared->getID(), QStringLiteral("id-only.jpg")});
    addComposite(QStringLiteral("Wedding02"), {shared->getID()});

    ASSERT_TRUE(order(DigitalLayout::DEFAULT_ORDER_PART_SIZE));

    ASSERT_EQ(m_order->getPartFiles().size(), 1);
    const QStringList stored = entries(m_order->getPartFiles().constFirst());
    EXPECT_EQ(stored, QStringList({"shared.jpg", "only.jpg", "order.xml"}));
    const std::unique_ptr<pugi::xml_document> document = orderDocument(m_order->getPartFiles().constFirst());
    QStringList names;
    for (const pugi::xml_node &info : document->child("orvella-order").children("image-info"))
        names.append(text(info, "name"));
    // A file is stored once, but the document describes each use of it. First comes shared.jpg as
    // a print of its own, then for each composite its images followed by its .comp entry, which
    // makes 1 + 3 + 2 = 6 entries.
    EXPECT_EQ(
        names,
        QStringList(
            {"shared.jpg", "shared.jpg", "only.jpg", "Wedding01.comp", "shared.jpg", "Wedding02.comp"}));
    const pugi::xml_node composite
        = document->child("orvella-order").find_child([](const pugi::xml_node &node) {
              return QString::fromUtf8(node.child("name").text().get()) == "Wedding01.comp";
          });
    EXPECT_TRUE(composite.child("DigitalTemplate"));
}

TEST_F(FolioOrderTest, ContactTextsAndNamesWithMarkupCharactersReadBackAsTheyWere)
{
    const QString tricky = QStringLiteral("Smith & \"Sons\" <Studio> 'A'");
    addImage(QStringLiteral("a&b <c> \"d\".jpg"), 3000);
    m_layout->setStudioContactName(tricky);
    m_layout->setStudioContactEmail(QStringLiteral("a&b@example.org"));
    m_layout->setNotesToLab(QStringLiteral("1 < 2 & 3 > 2"));
    m_layout->setShipToName(tricky);
    m_layout->setShipToCity(QStringLiteral("Köln"));
    m_design->setServiceItem(QStringLiteral("finish"),
                             {QString(), QStringLiteral("Matte & <gloss>"), "7", "1"});
    // The captures have to exist before order() runs, so that they cover the output of all its
    // steps.
    const test::LogCapture log;
    const test::LogCapture errors(std::cerr);

    ASSERT_TRUE(order(DigitalLayout::DEFAULT_ORDER_PART_SIZE));

    const std::unique_ptr<pugi::xml_document> document = orderDocument(m_order->getPartFiles().constFirst());
    const pugi::xml_node root = document->child("orvella-order");
    // The comparison is made after parsing, so the texts have to be escaped exactly once:
    // unescaped they would break the XML, and escaped twice they would read back with entities in
    // them.
    EXPECT_EQ(text(root, "studio-contact-name"), tricky);
    EXPECT_EQ(text(root, "email-address"), "a&b@example.org");
    EXPECT_EQ(text(root, "notes"), "1 < 2 & 3 > 2");
    EXPECT_EQ(text(root, "account-password"), "s<cr&t");
    // Unlike the other texts, the project name is also encoded as in a web form, with + for a
    // space and %26 for the ampersand, and a reader has to decode it.
    EXPECT_EQ(text(root, "project-name"), "Folio+%26+Co");
    EXPECT_EQ(text(root.child("image-info"), "name"), "a&b <c> \"d\".jpg");
    EXPECT_EQ(text(root.child("drop-ship"), "drop-ship-name"), tricky);
    EXPECT_EQ(text(root.child("drop-ship"), "drop-ship-city"), QString::fromUtf8("Köln"));
    EXPECT_EQ(text(root.child("lab-order-services").child("order-service"), "description"),
              "Matte & <gloss>");
    EXPECT_EQ(entries(m_order->getPartFiles().constFirst()), QStringList({"a&b <c> \"d\".jpg", "order.xml"}));
    // Neither the document nor the password reaches a log.
    for (const std::string &written : {log.text(), errors.text()}) {
        // In a logged document the password would stand in its escaped form, which this search
        // misses; the search for the root element's name below covers that case.
        EXPECT_EQ(written.find("s<cr&t"), std::string::npos);
        EXPECT_EQ(written.find("orvella-order"), std::string::npos);
    }
}

TEST_F(FolioOrderTest, WithoutAnExistingOrderFolderSettingTheOrderGoesToTheDesktop)
{
    addImage(QStringLiteral("a.jpg"), 3000);
    // The preference now names a folder that does not exist. The order has to fall back to the
    // Desktop in the test's home, and must not create the named folder.
    PreferencesFile::putPreference(QStringLiteral("order-file-dir"), pathInHome(QStringLiteral("gone")));

    ASSERT_TRUE(order(DigitalLayout::DEFAULT_ORDER_PART_SIZE));

    EXPECT_EQ(m_order->getCurrentPart(), pathInHome(QStringLiteral("Desktop/Wedding00/Wedding_Part0.zip")));
    EXPECT_FALSE(QFileInfo::exists(pathInHome(QStringLiteral("gone"))));
}

TEST_F(FolioOrderTest, AWipedOrderLeavesNoFolder)
{
    const std::shared_ptr<ImageData> image = addImage(QStringLiteral("a.jpg"), 3000);
    m_layout->setOrderMethod(DigitalLayout::ORDER_METHOD_SEND);
    // Built here and not through order(), because the archive has to be still unsealed when it is
    // wiped.
    m_order = std::make_unique<FolioOrder>(
        0, m_layout->getLayoutName(), DigitalLayout::ORDER_METHOD_SEND, m_studio.get());
    ASSERT_TRUE(m_order->loadOrderArchive(*m_layout));
    m_order->copyComponentToOrder(m_listener, *m_layout, image);
    const QString folder = m_order->getOrderPath(*m_layout);
    // The parent is taken twice, so an order to be sent has its folder two levels below Uploads,
    // with one directory in between.
    EXPECT_EQ(QFileInfo(QFileInfo(folder).absolutePath()).absolutePath(), pathInHome("Orvella/Uploads"));

    m_order->wipeOrderArchive();

    EXPECT_FALSE(QFileInfo::exists(folder));
}

} // namespace
} // namespace orvella
