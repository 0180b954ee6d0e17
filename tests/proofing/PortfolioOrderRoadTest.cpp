/*
 * Takes a portfolio through saving, reopening, page generation and ordering on real files, then
 * unpacks the resulting zip parts and checks them against the layout. storedPortfolio() supplies
 * the reopened layout, generatePages() writes the preview and pages, and generateOrders() needs
 * those page files on disk to build the composites. One FolioGenerator does all these steps and
 * keeps the order, which the tests read from it afterwards, whether ordering succeeded or failed.
 */
#include "proofing/FolioGenerator.h"

#include "base/settings/PreferencesFile.h"
#include "image/ImageData.h"
#include "project/group/ImageGroup.h"
#include "proofing/FolioOrder.h"
#include "proofing/ProofDesign.h"
#include "proofing/ProofLayout.h"
#include "proofing/StudioProject.h"

#include "support/FileFixtures.h"
#include "support/OrderPartReading.h"
#include "support/PortfolioFixture.h"
#include "support/QtThreadWarnings.h"
#include "support/RecordingTaskbarListener.h"
#include "support/ScriptedUser.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <gtest/gtest.h>
#include <pugixml.hpp>

namespace orvella {
namespace {

// The road of one portfolio from its stored folder to the sealed order saved as files: read
// back as the designer tool reads it, previewed, printed and ordered by one generator.
class PortfolioOrderRoadTest : public test::PortfolioFixture
{
protected:
    static constexpr char kName[] = "Smith Wedding";

    void SetUp() override
    {
        // Comes first because project() and pathInHome(), used below, belong to the base fixture.
        PortfolioFixture::SetUp();
        m_user = test::ScriptedUser::install();
        m_studio = std::make_unique<StudioProject>(project());
        m_orders = pathInHome(QStringLiteral("Orders"));
        ASSERT_TRUE(QDir().mkpath(m_orders));
        // Sends the order files into the test's own home folder, where the tests look for them.
        PreferencesFile::putPreference(QStringLiteral("order-file-dir"), m_orders);
    }

    void TearDown() override
    {
        // Taken down in reverse order of dependence: the generator was built on the studio
        // project, and the studio project on the base fixture's project, which goes last.
        m_generator.reset();
        m_layout.reset();
        m_studio.reset();
        // Read after the objects are gone, so that a warning raised while they are destroyed
        // counts too.
        EXPECT_EQ(m_threadWarnings.seen(), 0);
        PortfolioFixture::TearDown();
    }

    // 25 images in two groups on the 12-up sheets with cover, saved in the project's layouts
    // folder and read back from there; the order saved as files in parts of the size.
    ProofLayout &storedPortfolio(qint64 partSize)
    {
        // 13 landscape and 12 portrait images, 25 together.
        const std::shared_ptr<ImageGroup> ceremony = addGroup(QStringLiteral("Ceremony"), 13, QSize(120, 80));
        const std::shared_ptr<ImageGroup> party = addGroup(QStringLiteral("Party"), 12, QSize(80, 120));
        const QString name = QString::fromLatin1(kName);
        {
            // Lives in a block of its own, so that it is gone before the stored copy is opened and
            // the checks rest on what was saved.
            ProofLayout made(&project(), newDesign(), name);
            made.setCanvasPath(canvasFolder());
            made.setLayoutPath(layoutsFolder());
            EXPECT_TRUE(made.loadDesign(folioTemplate(QStringLiteral("Book12"))));
            made.addLayoutGroup(ceremony);
            made.addLayoutGroup(party);
            EXPECT_TRUE(QDir().mkpath(layoutsFolder()));
            EXPECT_TRUE(made.saveLayout(portfolioFolder()));
        }
        // Opened under an empty name, so the name checked below must come from the stored
        // portfolio.
        m_layout = std::make_unique<ProofLayout>(&project(), newDesign(), QStringLiteral(""));
        const IoStatus opened = m_layout->openLayout(&project(), portfolioFolder(), canvasFolder());
        EXPECT_TRUE(opened.ok()) << opened.errorMessage().toStdString();
        EXPECT_EQ(m_layout->getLayoutName(), name);
        // 13 images fill two 12-up sheets and 12 fill one; with the cover that makes 4 pages.
        EXPECT_EQ(m_layout->getCompositeImageCnt(), 4);
        m_layout->setOrderMethod(DigitalLayout::ORDER_METHOD_FILES);
        m_layout->setMaxOrderPartSize(partSize);
        // Holds the characters that XML must escape; the order document is later expected to give
        // them back unchanged.
        m_layout->setStudioContactName(QStringLiteral("Ann & \"Bo\" <Studio>"));
        return *m_layout;
    }

    QString portfolioFolder() const { return layoutsFolder() + QLatin1Char('/') + QLatin1String(kName); }

    FolioGenerator &generator()
    {
        // Made on first use and then kept, so that ordering runs on the same generator that made
        // the pages.
        if (!m_generator)
            m_generator = std::make_unique<FolioGenerator>(*m_studio, nullptr);
        return *m_generator;
    }

    // The preview and the pages; true when both were made.
    bool generatePages(ProofLayout &layout)
    {
        ProofDesign &design = *layout.folioDesign();
        // The pages are not attempted when the preview fails.
        return generator().generateLayout(layout, design, m_listener)
               && generator().generatePrints(layout, design, m_listener);
    }

    std::unique_ptr<pugi::xml_document> orderDocument(const QString &part)
    {
        return test::orderPartDocument(part, pathInHome(QStringLiteral("extracted")));
    }

    static QString text(const pugi::xml_node &node, const char *name)
    {
        // A missing child reads as an empty text in pugixml, so a lost element shows up as a
        // failed comparison and not as a crash.
        return QString::fromUtf8(node.child(name).text().get());
    }

    // A member, so it already exists when SetUp() runs.
    test::QtThreadWarnings m_threadWarnings;
    std::shared_ptr<test::ScriptedUser> m_user;
    std::unique_ptr<StudioProject> m_studio;
    std::unique_ptr<ProofLayout> m_layout;
    std::unique_ptr<FolioGenerator> m_generator;
    test::RecordingTaskbarListener m_listener;
    QString m_orders;
};

TEST_F(PortfolioOrderRoadTest, AStoredPortfolioIsGeneratedAndOrderedIntoSealedParts)
{
    // A size small enough that the images spill over into several parts.
    ProofLayout &layout = storedPortfolio(60000);
    ASSERT_TRUE(generatePages(layout)) << m_listener.progressTexts().join(QLatin1Char(',')).toStdString();
    const QStringList pages{"Smith Wedding00", "Smith Wedding01", "Smith Wedding02", "Smith Wedding03"};
    ASSERT_EQ(layout.getKeyImageIterator().size(), 4u);

    ASSERT_TRUE(generator().generateOrders(layout, *layout.folioDesign(), m_listener))
        << m_listener.briefingTexts().join(QLatin1Char(',')).toStdString();

    // Saved to files: no login, no question.
    EXPECT_EQ(m_user->shownCount(), 0u);
    const std::shared_ptr<FolioOrder> &order = generator().getOrder();
    ASSERT_NE(order, nullptr);
    // The order folder takes the portfolio's name and a two-digit number starting at 00. It
    // happens to look like the first page's name.
    const QString folder = QDir(m_orders).filePath(QStringLiteral("Smith Wedding00"));
    EXPECT_EQ(order->getOrderResult(), folder);
    ASSERT_EQ(layout.getOrderSummary().size(), 1u);
    EXPECT_EQ(layout.getOrderSummary().front(), order);
    EXPECT_EQ(layout.getOrderCount(), 1);

    // Measured on the pages at 100 pixels an inch, every 120 x 80 original is needed whole:
    // its 2-inch area wants about 200 pixels.
    // The groups' images are every image placed: the cover places none.
    int placed = 0;
    for (const std::shared_ptr<ImageGroup> &group : layout.getGroups()) {
        for (const std::shared_ptr<ImageData> &image : group->getImageDataList()) {
            ++placed;
            // 200 wanted pixels against 120 on the long side give about 1.67, hence the bound of
            // 1.5. An image without a scale counts as 0.0 and fails.
            EXPECT_GT(order->getImageScale(image->getID()).value_or(0.0), 1.5)
                << image->getName().toStdString();
            EXPECT_FALSE(order->isImageToBeReduced(*image));
        }
    }
    EXPECT_EQ(placed, layout.getComponentImageCnt());

    const QStringList parts = order->getPartFiles();
    ASSERT_GE(parts.size(), 2) << "the images must fill more than one part";
    // The folder holds the parts and nothing left over from building them.
    EXPECT_EQ(test::namesIn(folder).size(), parts.size());
    QStringList stored;
    for (int index = 0; index < parts.size(); ++index) {
        SCOPED_TRACE(index);
        const QString &part = parts.at(index);
        // File names count the parts from 0, whereas in-order in the document counts them from 1.
        EXPECT_EQ(part, QDir(folder).filePath(QStringLiteral("Smith Wedding_Part%1.zip").arg(index)));
        const QStringList names = test::orderPartEntries(part);
        EXPECT_EQ(names.count(QStringLiteral("order.xml")), 1);
        for (const QString &name : names)
            EXPECT_FALSE(name.contains(QLatin1Char('/'))) << name.toStdString();
        // Gathered over all parts, for the count after the loop.
        stored += names.filter(QStringLiteral(".jpg"));

        const std::unique_ptr<pugi::xml_document> document = orderDocument(part);
        const pugi::xml_node root = document->child("orvella-order");
        ASSERT_TRUE(root);
        EXPECT_EQ(text(root, "order-file-version"), "2.4");
        EXPECT_EQ(text(root, "order-type"), "proof");
        // The order name is written in encoded form, with a plus for the space.
        EXPECT_EQ(text(root, "order-name"), "Smith+Wedding");
        EXPECT_EQ(text(root, "number-order-files").toInt(), parts.size());
        EXPECT_EQ(text(root, "studio-contact-name"), "Ann & \"Bo\" <Studio>");
        // Counts the composite pages, not the 25 images placed on them.
        EXPECT_EQ(text(root, "total-images"), "4");
        EXPECT_FALSE(root.child("drop-ship"));
        QStringList composites;
        for (const pugi::xml_node &info : root.children("image-info")) {
            const QString name = text(info, "name");
            if (info.child("in-order")) {
                // An image stored in another part may be described here without in-order. Where
                // the element is present it names this part: the file with index 0 expects 1.
                EXPECT_EQ(text(info, "in-order").toInt(), index + 1) << name.toStdString();
            }
            if (!name.endsWith(QLatin1String(".comp")))
                continue;
            composites.append(name);
            // A generated page carries its own document and is stored in this order.
            EXPECT_TRUE(info.child("DigitalTemplate")) << name.toStdString();
            EXPECT_TRUE(info.child("in-order")) << name.toStdString();
        }
        // Each page is named after its own page of the portfolio.
        QStringList named;
        for (const QString &page : pages)
            named << page + QStringLiteral(".comp");
        // Joined in document order, so a page out of sequence fails as well as a missing one. This
        // holds in each part, which means that the pages are repeated in all of them.
        EXPECT_EQ(composites.join(QLatin1Char(',')).toStdString(),
                  named.join(QLatin1Char(',')).toStdString());
        // Each image is described once, inside its page, and ordered as no print of its own.
        EXPECT_EQ(int(root.select_nodes("image-info").size()) - composites.size(), 25);
        for (const pugi::xpath_node &quantity : root.select_nodes("image-info/image-sizes/image-size/qty")) {
            // Climbs from qty through image-size and image-sizes to the image-info that holds the
            // name.
            const pugi::xml_node info = quantity.node().parent().parent().parent();
            if (!text(info, "name").endsWith(QLatin1String(".comp"))) {
                EXPECT_EQ(QString::fromUtf8(quantity.node().text().get()), "0");
            }
        }
    }
    // Every placed image is stored once in the whole order.
    EXPECT_EQ(stored.size(), 25);
    // As many different names as entries: no image is stored twice, even in different parts.
    EXPECT_EQ(QSet<QString>(stored.begin(), stored.end()).size(), 25);
}

TEST_F(PortfolioOrderRoadTest, AnOrderMissingAPageFileIsWipedAndItsFailureShown)
{
    ProofLayout &layout = storedPortfolio(DigitalLayout::DEFAULT_ORDER_PART_SIZE);
    ASSERT_TRUE(generatePages(layout));
    // The third page, taken by its name in the layout so that the expected message can be built
    // from it.
    const QString lost = layout.getKeyImageIterator().at(2).name;
    ASSERT_TRUE(QFile::remove(layout.getLayoutFile(lost)));

    EXPECT_FALSE(generator().generateOrders(layout, *layout.folioDesign(), m_listener));

    const QString failure = QStringLiteral("Base data for composite ") + lost + QStringLiteral(" is missing.");
    // The failed order stays with the generator, so that its failure text can still be read.
    ASSERT_NE(generator().getOrder(), nullptr);
    EXPECT_EQ(generator().getOrder()->getFailure(), failure);
    EXPECT_EQ(m_listener.briefingTexts().constLast(), failure);
    // A failed order is not entered in the layout's summary.
    EXPECT_TRUE(layout.getOrderSummary().empty());
    // Neither a part nor the order's folder is left behind.
    EXPECT_TRUE(test::namesIn(m_orders).isEmpty());
    EXPECT_EQ(m_user->shownCount(), 0u);
}

} // namespace
} // namespace orvella
