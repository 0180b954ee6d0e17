/*
 * Checks the services and product groups that OrvelLab takes from a catalogue. One test loads the
 * demo catalogue from an installation folder in the test's home; the others pass short XML
 * fragments through the helpers below and compare IDs or descriptions. A product group with an
 * exclusivity turns on a flag that stays on for the whole process and changes later results. That
 * case therefore runs in a child process, started by the last test, while the tests in the parent
 * rely on the flag being off.
 */
#include "lab/OrvelLab.h"

#include "lab/ProductGroup.h"
#include "lab/Service.h"
#include "base/settings/DataHome.h"

#include "support/BuiltInstallation.h"
#include "support/CatalogueText.h"
#include "support/TempHomeTest.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace orvella {
namespace {

// Adds the root element, so tests supply only what goes inside it. The result is handed on as it
// is, which lets a test look at a failure.
IoResult<std::shared_ptr<OrvelLab>> readCatalogue(const QString &body)
{
    return test::readCatalogueText("<catalogue>" + body + "</catalogue>");
}

// For catalogues that must be readable. It cannot use ASSERT because it returns a value, so it
// records the failure and gives null, and callers assert the pointer before using it.
std::shared_ptr<OrvelLab> servicesLab(const QString &body)
{
    IoResult<std::shared_ptr<OrvelLab>> lab = readCatalogue(body);
    EXPECT_TRUE(lab.ok()) << lab.errorMessage().toStdString();
    return lab.ok() ? lab.value() : nullptr;
}

// Keeps the order and any repeated IDs, since the tests compare both.
QStringList serviceIdsOf(const std::vector<std::shared_ptr<const Service>> &services)
{
    QStringList ids;
    for (const std::shared_ptr<const Service> &service : services)
        ids.append(service->getID());
    return ids;
}

QStringList groupDescriptionsOf(const std::vector<ProductGroup> &groups)
{
    QStringList descriptions;
    for (const ProductGroup &group : groups)
        descriptions.append(group.getDescription());
    return descriptions;
}

// Builds the groups in the order given and marks the one described by exclusiveIn as exclusive to
// A. Descriptions go in unescaped, so they must not contain XML markup. They must not be empty
// either: Qt treats a null and an empty string as equal, so an empty one would match the default
// and become exclusive.
QString groups(const QStringList &descriptions, const QString &exclusiveIn = QString())
{
    QString body = "<product-groups>";
    for (const QString &description : descriptions) {
        body += "<product-group><description>" + description + "</description>";
        if (description == exclusiveIn)
            body += "<exclusiveto>A</exclusiveto>";
        body += "</product-group>";
    }
    return body + "</product-groups>";
}

// Loads the demo catalogue that the build zips beside the program, as the installation does.
class OrvelLabDemoServicesTest : public test::TempHomeTest
{
protected:
    // The old value is saved before the ASSERT, because GoogleTest runs TearDown even after a
    // fatal failure in SetUp, and TearDown restores from these two fields.
    void SetUp() override
    {
        TempHomeTest::SetUp();
        m_hadInstallDir = qEnvironmentVariableIsSet(DataHome::INSTALL_DIR_VARIABLE);
        m_previousInstallDir = qgetenv(DataHome::INSTALL_DIR_VARIABLE);
        const QString install = pathInHome(QStringLiteral("install"));
        ASSERT_TRUE(test::BuiltInstallation::copyInto(install, {test::BuiltInstallation::labArchive()}).ok());
        qputenv(DataHome::INSTALL_DIR_VARIABLE, QFile::encodeName(install));
    }

    // The variable is shared by the whole process, so leaving it set would point later tests to a
    // folder of this test's home.
    void TearDown() override
    {
        if (m_hadInstallDir)
            qputenv(DataHome::INSTALL_DIR_VARIABLE, m_previousInstallDir);
        else
            qunsetenv(DataHome::INSTALL_DIR_VARIABLE);
        TempHomeTest::TearDown();
    }

private:
    // Needed because an unset variable and an empty one both read as an empty array.
    bool m_hadInstallDir = false;
    QByteArray m_previousInstallDir;
};

TEST_F(OrvelLabDemoServicesTest, LooksUpImageAndOrderServicesSeparately)
{
    const IoResult<std::shared_ptr<OrvelLab>> loaded = OrvelLab::loadLab();
    ASSERT_TRUE(loaded.ok()) << loaded.errorMessage().toStdString();
    const OrvelLab &lab = *loaded.value();

    // The IDs are compared in list order, which is not numeric: 30 and 31 come before 20 and 21.
    EXPECT_EQ(serviceIdsOf(lab.getLabImageServicesList()), (QStringList{"10", "11"}));
    EXPECT_EQ(serviceIdsOf(lab.getLabOrderServicesList()), (QStringList{"30", "31", "20", "21", "40", "50"}));

    // A nullptr description means that the ID must not be found in that list. QString(nullptr)
    // equals the empty string that stands for a failed lookup, so one comparison serves both
    // outcomes. ID 10 is an image service and unknown among order services, and 30 is the other
    // way round.
    struct Case
    {
        QString id;
        const char *imageDescription;
        const char *orderDescription;
    };
    const std::vector<Case> cases = {
        {"10", "Basic Retouching", nullptr},
        {"11", "Colour Correction", nullptr},
        {"30", nullptr, "Lustre"},
        {"50", nullptr, "Mount on Board"},
        {"40", nullptr, "Colour Proofing"},
        {"99", nullptr, nullptr},
        {QString(), nullptr, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.id.toStdString());
        const std::shared_ptr<const Service> image = lab.getLabImageService(c.id);
        const std::shared_ptr<const Service> order = lab.getLabOrderService(c.id);
        EXPECT_EQ(image ? image->getDescription() : QString(), QString(c.imageDescription));
        EXPECT_EQ(order ? order->getDescription() : QString(), QString(c.orderDescription));
    }

    const std::shared_ptr<const Service> paper = lab.getDefualtPaperType();
    ASSERT_TRUE(paper);
    EXPECT_EQ(paper->getID(), QString("30"));
    const std::shared_ptr<const Service> bw = lab.getLabOrderService(lab.getBlackAndWhiteID());
    ASSERT_TRUE(bw);
    // Black and white rules out sepia and nothing else, because the whole exclusive list is
    // compared.
    EXPECT_EQ(bw->getExclusiveIdList(), QStringList{lab.getSepiaID()});
    EXPECT_EQ(lab.getLabOrderServicesButtonGroups(), 1);

    // The all-products group is expected in front, which holds only while no exclusive group has
    // been read in this process.
    ASSERT_FALSE(ProductGroup::areThereOneOrMoreProductExclusivities());
    const QStringList productGroups = groupDescriptionsOf(lab.getLabProductGroups());
    ASSERT_EQ(productGroups.size(), 4);
    EXPECT_EQ(productGroups.front(), QString("Show All Products"));
    // Groups come in reverse, so the last one here is the first in the catalogue.
    EXPECT_EQ(productGroups.back(), QString("Standard Products"));
}

TEST(OrvelLabServicesTest, DefaultPaperTypeIsTheFirstInitiallySelectedPaperOrderService)
{
    struct Case
    {
        const char *label;
        QString body;
        QString expected;
    };
    // A paper type that is not initially selected, used alone and again in front of better
    // candidates.
    const QString lustre = "<order-service><id>30</id><paper-type>true</paper-type></order-service>";
    // In the third case service 1 is selected but no paper type, and 30 is a paper type but not
    // selected. 31 and 32 are both, and the earlier one wins. The capital TRUE of 31 shows that
    // the value is read without regard to case.
    const std::vector<Case> cases = {
        {"no services", "", QString()},
        {"paper types none initially selected", lustre, QString()},
        {"selected service that is no paper type is passed over",
         "<order-service><id>1</id><initially-selected>true</initially-selected></order-service>" + lustre
             + "<order-service><id>31</id><paper-type>TRUE</paper-type>"
               "<initially-selected>true</initially-selected></order-service>"
               "<order-service><id>32</id><paper-type>true</paper-type>"
               "<initially-selected>true</initially-selected></order-service>",
         "31"},
        {"image services are not paper types of the order",
         "<image-service><id>5</id><paper-type>true</paper-type>"
         "<initially-selected>true</initially-selected></image-service>",
         QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        const std::shared_ptr<OrvelLab> lab = servicesLab(c.body);
        ASSERT_TRUE(lab);
        const std::shared_ptr<const Service> paper = lab->getDefualtPaperType();
        EXPECT_EQ(paper ? paper->getID() : QString(), c.expected);
    }
}

// The list keeps both services, while the lookup by ID answers with the one read last. The same ID
// stays unknown among the order services.
TEST(OrvelLabServicesTest, ALaterServiceOfTheSameIdIsFoundButBothAreListed)
{
    const std::shared_ptr<OrvelLab> lab
        = servicesLab("<image-service><id>10</id><description>First</description></image-service>"
                      "<image-service><id>10</id><description>Second</description></image-service>");
    ASSERT_TRUE(lab);
    EXPECT_EQ(serviceIdsOf(lab->getLabImageServicesList()), (QStringList{"10", "10"}));
    ASSERT_TRUE(lab->getLabImageService("10"));
    EXPECT_EQ(lab->getLabImageService("10")->getDescription(), QString("Second"));
    EXPECT_FALSE(lab->getLabOrderService("10"));
}

TEST(OrvelLabServicesTest, AnUnreadableServiceFailsTheCatalogue)
{
    struct Case
    {
        const char *label;
        QString body;
    };
    // Each value breaks a number: a word for a price, a letter for a button group, and 1.5 where a
    // whole number is needed. In the second case a good service comes first, which shows that one
    // bad service fails the whole catalogue and not just itself.
    const std::vector<Case> cases = {
        {"image service price", "<image-service><id>10</id><price>cheap</price></image-service>"},
        {"order service button group",
         "<order-service><id>30</id></order-service>"
         "<order-service><id>31</id><button-group>x</button-group></order-service>"},
        {"unselectable button group",
         "<image-service><id>10</id><unselectable-button-group>1.5</unselectable-button-group>"
         "</image-service>"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        const IoResult<std::shared_ptr<OrvelLab>> lab = readCatalogue(c.body);
        ASSERT_FALSE(lab.ok());
        EXPECT_TRUE(lab.errorMessage().startsWith("The service ")) << lab.errorMessage().toStdString();
    }
}

// Runs in the test process, where no catalogue with an exclusive group is ever read (the exclusive
// case runs in a child process below), so the all-products group leads.
TEST(OrvelLabServicesTest, ProductGroupsAreReversedBehindTheAllProductsGroup)
{
    // Were the flag already on, the expected lists below would all lack their first entry, so the
    // test stops here with the cause in plain sight.
    ASSERT_FALSE(ProductGroup::areThereOneOrMoreProductExclusivities());
    struct Case
    {
        const char *label;
        QString body;
        QStringList expected;
    };
    // A missing element and an empty one differ: without it there are no groups at all, while an
    // empty one still gets the all-products group. With A, B and C the result is that group, then
    // C, B and A.
    const std::vector<Case> cases = {
        {"no product-groups element", "", {}},
        {"empty product-groups element", "<product-groups/>", {"Show All Products"}},
        {"three groups", groups({"A", "B", "C"}), {"Show All Products", "C", "B", "A"}},
        {"only the first product-groups element counts",
         groups({"A", "B"}) + groups({"Z"}),
         {"Show All Products", "B", "A"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        const std::shared_ptr<OrvelLab> lab = servicesLab(c.body);
        ASSERT_TRUE(lab);
        EXPECT_EQ(groupDescriptionsOf(lab->getLabProductGroups()), c.expected);
    }
    // Confirms that the catalogues above left the flag off for the tests that run later in this
    // process.
    EXPECT_FALSE(ProductGroup::areThereOneOrMoreProductExclusivities());
}

// Set by the parent test for its child and read by the child test, which skips itself when the
// variable is unset or empty.
const char *const ExclusiveGroupsChildVariable = "ORVELLA_TEST_LAB_PRODUCT_GROUP_CHILD";

// Runs only as the child process of the test below: the exclusivity flag it turns on stays on
// for the rest of the process.
TEST(OrvelLabExclusiveGroupsChild, AnExclusiveGroupDropsTheAllProductsGroupForTheRun)
{
    // In an ordinary run of the whole program this test has to step aside, or the flag would stay
    // on for other tests that need it off.
    if (qEnvironmentVariableIsEmpty(ExclusiveGroupsChildVariable))
        GTEST_SKIP() << "the child of ExclusiveGroupsDropTheAllProductsGroupInAProcessOfItsOwn";
    ASSERT_FALSE(ProductGroup::areThereOneOrMoreProductExclusivities());
    const std::shared_ptr<OrvelLab> exclusive = servicesLab(groups({"A", "B", "C"}, "B"));
    ASSERT_TRUE(exclusive);
    EXPECT_EQ(groupDescriptionsOf(exclusive->getLabProductGroups()), (QStringList{"C", "B", "A"}));
    // B stands in the middle of three, so it is at index 1 with or without the reversal.
    EXPECT_TRUE(exclusive->getLabProductGroups()[1].isExclusiveTo("A"));

    // This second catalogue has no exclusive group, yet its all-products group is missing too,
    // which shows that the flag outlives the catalogue that set it.
    const std::shared_ptr<OrvelLab> later = servicesLab(groups({"A", "B"}));
    ASSERT_TRUE(later);
    EXPECT_EQ(groupDescriptionsOf(later->getLabProductGroups()), (QStringList{"B", "A"}));
}

TEST(OrvelLabServicesTest, ExclusiveGroupsDropTheAllProductsGroupInAProcessOfItsOwn)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The child inherits the whole environment and gets this one addition, so it runs under the
    // same conditions as the parent.
    environment.insert(ExclusiveGroupsChildVariable, "1");
    QProcess child;
    child.setProcessEnvironment(environment);
    // Both output streams are joined, so that a failure inside the child can be shown in full by
    // the checks below.
    child.setProcessChannelMode(QProcess::MergedChannels);
    // The program starts itself again. The filter matches the child suite alone, so this test does
    // not run in the child and cannot start further processes.
    child.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=OrvelLabExclusiveGroupsChild.*"});
    // Waits for at most 60000 ms, one minute, so a hanging child fails the test and does not block
    // the run.
    ASSERT_TRUE(child.waitForFinished(60000));
    const QByteArray output = child.readAll();
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    // The exit code is also 0 when the child test is skipped or the filter matches nothing. The
    // line with one passed test proves that the body really ran.
    EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
}

} // namespace
} // namespace orvella
