/*
 * Checks how OrvelLab finds its catalogues: standard ones as .lab files under the data home, and
 * the installation's own in lab.zip. The standard labs end up in a table shared by the whole
 * process, which some calls fill and others merely look at, so the fixture resets it around each
 * test. It also points the installation folder into the test's home through an environment
 * variable. Warnings about broken files go to standard output, which the tests capture to read
 * them.
 */
#include "lab/OrvelLab.h"

#include "base/settings/DataHome.h"
#include "image/ImageSize.h"
#include "lab/LabCatalogueReader.h"

#include "support/OutsideTool.h"
#include "support/TempHomeTest.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <string>

namespace orvella {
namespace {

// The smallest catalogue the tests need: an ID, a name and one 4 x 6 print size. Both values go
// into a single arg call, so a percent sign followed by a digit in the ID would not be replaced a
// second time.
QByteArray catalogue(const QString &id, const QString &name)
{
    return QString("<?xml version=\"1.0\"?><lab><lab-id>%1</lab-id><lab-name>%2</lab-name>"
                   "<print><width>4</width><height>6</height><price>0.3</price></print></lab>")
        .arg(id, name)
        .toUtf8();
}

// Points the installation folder into the test's home and starts each test with no lab table.
class OrvelLabListTest : public test::TempHomeTest
{
protected:
    // The base class comes first, since installPath lies inside the home it prepares. The old
    // value is saved before it is overwritten, and the table is reset last, so that a later load
    // sees the new folders.
    void SetUp() override
    {
        TempHomeTest::SetUp();
        m_hadInstallDir = qEnvironmentVariableIsSet(DataHome::INSTALL_DIR_VARIABLE);
        m_previousInstallDir = qgetenv(DataHome::INSTALL_DIR_VARIABLE);
        QDir().mkpath(installPath());
        qputenv(DataHome::INSTALL_DIR_VARIABLE, QFile::encodeName(installPath()));
        OrvelLab::resetAvailableLabs();
    }

    // The table is dropped so that the next test does not meet labs from this test's home, and the
    // variable is put back because it belongs to the whole process.
    void TearDown() override
    {
        OrvelLab::resetAvailableLabs();
        if (m_hadInstallDir)
            qputenv(DataHome::INSTALL_DIR_VARIABLE, m_previousInstallDir);
        else
            qunsetenv(DataHome::INSTALL_DIR_VARIABLE);
        TempHomeTest::TearDown();
    }

    QString installPath() const { return pathInHome("install"); }
    // The full path is returned because warnings quote it and the tests search for it.
    QString catalogueFile(const QString &name, const QByteArray &bytes) const
    {
        return writeFile("Orvella/Labs/StandardLabCatalogs/" + name, bytes);
    }
    // Takes the lab.zip lying beside the test program. QFile::copy refuses to overwrite, so the
    // installation folder must not hold a lab.zip yet. A failed ASSERT leaves this helper but not
    // the test that called it.
    void installDemoLab() const
    {
        const QString built = QDir(QCoreApplication::applicationDirPath()).filePath("lab.zip");
        ASSERT_TRUE(QFile::exists(built)) << built.toStdString();
        ASSERT_TRUE(QFile::copy(built, QDir(installPath()).filePath("lab.zip")));
    }

private:
    // Tells an unset variable from one set to an empty value; qgetenv returns an empty array for
    // both.
    bool m_hadInstallDir = false;
    QByteArray m_previousInstallDir;
};

TEST_F(OrvelLabListTest, LoadsOnlyReadableDotLabFilesAndReportsTheBrokenOnes)
{
    catalogueFile("a.lab", catalogue("1", "Alpha"));
    catalogueFile("b.LAB", catalogue("2", "Beta"));
    catalogueFile("notes.txt", catalogue("3", "Gamma"));
    // Two kinds of broken file: the first cannot be parsed, while the second is well-formed XML
    // without a lab ID. Both are reported and skipped, and neither stops the load.
    const QString broken = catalogueFile("x.lab", "this is not xml <");
    const QString noId = catalogueFile("n.lab", "<lab><lab-name>Nameless</lab-name></lab>");

    testing::internal::CaptureStdout();
    const OrvelLab::LabTable table = OrvelLab::loadLabList();
    const std::string out = testing::internal::GetCapturedStdout();

    ASSERT_EQ(table.size(), 1);
    ASSERT_TRUE(table.contains("1"));
    EXPECT_EQ(table.value("1")->getLabName(), QString("Alpha"));
    EXPECT_EQ(table.value("1")->getAvailableSizes().size(), 1u);
    // The space after the path shows that the message goes on behind it.
    EXPECT_NE(out.find("Invalid lab xml file!: " + broken.toStdString() + " "), std::string::npos) << out;
    EXPECT_NE(out.find("Invalid lab xml file!: " + noId.toStdString() + " "), std::string::npos) << out;
    // The ending is matched with its case, so b.LAB is passed over without a warning, as notes.txt
    // is.
    EXPECT_EQ(out.find("b.LAB"), std::string::npos);
    EXPECT_EQ(OrvelLab::getLabList().size(), 1);
    // Comparing the pointers shows that the load also filled the shared table, and with the same
    // objects that it returned.
    EXPECT_EQ(OrvelLab::getLabInfo("1").get(), table.value("1").get());
}

// The two files compete for one key. Which of them wins is left open, so either name passes, but
// there must be one entry.
TEST_F(OrvelLabListTest, TwoFilesWithOneLabIdLeaveOneLab)
{
    catalogueFile("first.lab", catalogue("8", "First"));
    catalogueFile("second.lab", catalogue("8", "Second"));
    const OrvelLab::LabTable table = OrvelLab::loadLabList();
    ASSERT_EQ(table.size(), 1);
    const QString name = table.value("8")->getLabName();
    EXPECT_TRUE(name == "First" || name == "Second") << name.toStdString();
}

TEST_F(OrvelLabListTest, TheTableLoadsOnDemandAndAgainAfterAReset)
{
    // Looking at the list does not load it, and the missing folder shows that the disk was left
    // alone.
    EXPECT_TRUE(OrvelLab::getLabList().isEmpty());
    EXPECT_FALSE(QDir(pathInHome("Orvella/Labs/StandardLabCatalogs")).exists());

    // This call does load. It finds no labs but creates the catalogue folder, and the table counts
    // as loaded from here on although it is empty.
    EXPECT_TRUE(OrvelLab::getAllLabsMap().isEmpty());
    EXPECT_TRUE(QDir(pathInHome("Orvella/Labs/StandardLabCatalogs")).exists());

    catalogueFile("late.lab", catalogue("4", "Late"));
    // A file added after the load stays unseen, even though the table is empty. getUnloadedLabs
    // reads it from disk without putting it into the table, which the second lookup confirms.
    EXPECT_FALSE(OrvelLab::getLabInfo("4"));
    const OrvelLab::LabTable unloaded = OrvelLab::getUnloadedLabs();
    EXPECT_TRUE(unloaded.contains("4"));
    EXPECT_FALSE(OrvelLab::getLabInfo("4"));

    OrvelLab::resetAvailableLabs();
    // After the reset getLabList still answers without loading, whereas getLabInfo loads first and
    // therefore finds lab 4.
    EXPECT_TRUE(OrvelLab::getLabList().isEmpty());
    ASSERT_TRUE(OrvelLab::getLabInfo("4"));
    EXPECT_EQ(OrvelLab::getLabInfo("4")->getLabName(), QString("Late"));
    EXPECT_EQ(OrvelLab::getLabList().size(), 1);
}

TEST_F(OrvelLabListTest, ExternalEntitiesAreNeverExpanded)
{
    // The entity points to a file that really exists, so an expanding parser would bring its text
    // into the name or the output. The catalogue itself must still load, with the entity left
    // unresolved.
    const QString secret = writeFile("secret.txt", "top-secret-text");
    const QByteArray xml = "<?xml version=\"1.0\"?>\n<!DOCTYPE lab [<!ENTITY leak SYSTEM \"file://"
                           + QFile::encodeName(secret)
                           + "\">]>\n<lab><lab-id>6</lab-id><lab-name>A &leak; B</lab-name></lab>";
    catalogueFile("entity.lab", xml);

    testing::internal::CaptureStdout();
    const OrvelLab::LabTable table = OrvelLab::loadLabList();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out.find("top-secret-text"), std::string::npos);
    ASSERT_TRUE(table.contains("6")) << out;
    EXPECT_FALSE(table.value("6")->getLabName().contains("top-secret-text"));
}

TEST_F(OrvelLabListTest, WithoutAnOwnCatalogueLoadLabFails)
{
    struct Case
    {
        const char *label;
        QByteArray zipBytes; // null: no lab.zip at all
    };
    const std::vector<Case> cases = {
        {"no lab.zip", QByteArray()},
        {"lab.zip that is not an archive", QByteArray("plain text, not a zip")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        const QString zip = QDir(installPath()).filePath("lab.zip");
        // The cases share one home, so the file of an earlier case has to go before the next one
        // starts.
        QFile::remove(zip);
        if (!c.zipBytes.isNull())
            writeFile("install/lab.zip", c.zipBytes);

        testing::internal::CaptureStdout();
        const IoResult<std::shared_ptr<OrvelLab>> lab = OrvelLab::loadLab();
        const std::string out = testing::internal::GetCapturedStdout();
        ASSERT_FALSE(lab.ok());
        EXPECT_TRUE(lab.errorMessage().startsWith("There was an error opening the lab information: "))
            << lab.errorMessage().toStdString();
        // A text longer than the fixed prefix means that an actual reason follows it.
        EXPECT_GT(lab.errorMessage().size(),
                  QString("There was an error opening the lab information: ").size());
        EXPECT_NE(out.find("Couldn't load lab file from lab.zip"), std::string::npos);

        // No standard catalogue is installed either, so asking for a document by ID has nothing to
        // fall back on.
        const IoResult<std::shared_ptr<pugi::xml_document>> document = OrvelLab::getXMLDoc("1");
        EXPECT_FALSE(document.ok());
    }
}

TEST_F(OrvelLabListTest, TheDemoLabZipLoadsTheDemoLab)
{
    installDemoLab();
    // unzip -Z1 prints bare entry names in archive order. value(0) gives an empty string when
    // there is no output, so a failed run ends in a failed comparison and not in a read outside
    // the list.
    const test::OutsideToolRun listing
        = test::runOutsideTool("unzip", {"-Z1", QDir(installPath()).filePath("lab.zip")});
    // The lab's catalogue first; the proofing catalogues follow it.
    EXPECT_EQ(listing.output.split(QLatin1Char('\n'), Qt::SkipEmptyParts).value(0), QString("lab.xml"));

    const IoResult<std::shared_ptr<OrvelLab>> loaded = OrvelLab::loadLab();
    ASSERT_TRUE(loaded.ok()) << loaded.errorMessage().toStdString();
    const OrvelLab &lab = *loaded.value();
    EXPECT_EQ(lab.getLabID(), QString("1"));
    EXPECT_FALSE(lab.getLabName().isEmpty());
    EXPECT_EQ(LabCatalogueReader::sourceOf(lab).entry, QString("lab.xml"));

    const auto &sizes = lab.getAvailableSizes();
    ASSERT_GE(sizes.size(), 6u);
    EXPECT_LT(sizes.front()->getArea(), 10.0);
    ASSERT_TRUE(lab.getImageSize(20.0, 30.0));
    for (const std::shared_ptr<ImageSize> &size : sizes) {
        SCOPED_TRACE(size->getDescription().toStdString());
        // The optional is asserted before the next line dereferences it.
        ASSERT_TRUE(size->getMinResolution().has_value());
        EXPECT_GT(size->getMinResolution()->width(), 0);
    }
    EXPECT_FALSE(lab.getLabImageServicesList().empty());
    EXPECT_FALSE(lab.getLabOrderServicesList().empty());
    ASSERT_FALSE(lab.getLabProductGroups().empty());
    // One exclusive group would switch on a flag that holds for the rest of the process and
    // changes the group lists of catalogues read later, so the demo catalogue must have none.
    for (const ProductGroup &group : lab.getLabProductGroups())
        EXPECT_TRUE(group.getExclusiveToList().isEmpty()) << group.getDescription().toStdString();
    EXPECT_FALSE(lab.getBlackAndWhiteID().isNull());

    const IoResult<std::shared_ptr<pugi::xml_document>> document = OrvelLab::getXMLDoc("1");
    ASSERT_TRUE(document.ok()) << document.errorMessage().toStdString();
    EXPECT_STREQ(document.value()->document_element().child_value("lab-id"), "1");
}

// An existing but empty lab.zip must not hide the standard catalogues. Lab 9 is found although the
// test never loads the list itself, and lab 10, which is in neither place, still fails.
TEST_F(OrvelLabListTest, AnEmptyLabZipAnswersTheListedLabsOwnDocument)
{
    writeFile("install/lab.zip", QByteArray());
    catalogueFile("nine.lab", catalogue("9", "Nine"));

    const IoResult<std::shared_ptr<pugi::xml_document>> document = OrvelLab::getXMLDoc("9");
    ASSERT_TRUE(document.ok()) << document.errorMessage().toStdString();
    EXPECT_STREQ(document.value()->document_element().child_value("lab-name"), "Nine");
    EXPECT_FALSE(OrvelLab::getXMLDoc("10").ok());
}

// Nothing is set up for this call, so it has to fail, and the text must begin with the fixed
// sentence.
TEST_F(OrvelLabListTest, TemplateInformationFailsWithItsText)
{
    const IoResult<std::shared_ptr<pugi::xml_document>> document = OrvelLab::getLabTemplateInfoDoc();
    ASSERT_FALSE(document.ok());
    EXPECT_TRUE(document.errorMessage().startsWith("Could not load lab template information: "));
}

} // namespace
} // namespace orvella
