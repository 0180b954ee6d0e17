/*
 * Checks how an OrvelLab loads and saves its preferences file while the password goes to a
 * credential store instead of the XML. The fixture gives a test a temporary home, an in-memory
 * store and lab 7 as the current lab. Tests usually act through one OrvelLab and then build a
 * second with the same id, which has nothing loaded yet and so shows what the next run would see.
 * A value can therefore sit in three places, the lab object, the file and the store, and the tests
 * look at them separately.
 */
#include "lab/PhotographerLabPrefs.h"

#include "base/AppState.h"
#include "lab/OrvelLab.h"
#include "base/settings/SystemPreferences.h"
#include "base/XmlUtils.h"

#include "support/LogCapture.h"
#include "support/MemoryCredentialStore.h"
#include "support/OutsideTool.h"
#include "support/TempHomeTest.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace orvella {
namespace {

using Prefs = PhotographerLabPrefs;

// The 7 in this path has to match the id of the current lab set in SetUp and the id used for the
// credential key; changing one alone makes the tests look at a file the lab does not use.
const char *const LabPrefsFile = "Orvella/Labs/7/PhotographerLabPrefs.xml";

class PhotographerLabPrefsTest : public test::TempHomeTest
{
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        m_credentials = std::make_shared<test::MemoryCredentialStore>();
        // A new store for every test keeps passwords and the change count from carrying over. The
        // fixture holds its own share so that a test can switch the store off or read it directly
        // while the lab code uses it.
        SystemPreferences::setCredentialStore(m_credentials);
        makeLabCurrent(std::make_shared<OrvelLab>(QStringLiteral("7"), QStringLiteral("Lab Seven")));
    }

    void TearDown() override
    {
        // The current lab is global state, so it is dropped here before the base class tears down,
        // in the reverse order of SetUp.
        makeLabCurrent(nullptr);
        TempHomeTest::TearDown();
    }

    // The elements are pasted in as they are, so callers must pass well-formed, already escaped
    // XML. The test for a broken file calls writeFile itself to get round this frame.
    void writePrefs(const QByteArray &elements) const
    {
        writeFile(LabPrefsFile,
                  "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<photographer-lab-prefs>" + elements
                      + "</photographer-lab-prefs>\n");
    }

    QByteArray readPrefs() const
    {
        QFile file(pathInHome(LabPrefsFile));
        // A file that cannot be opened reads as empty bytes, so a check that some text is absent
        // also passes when there is no file.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // The lab record of a new run: its table is not read yet.
    static std::unique_ptr<OrvelLab> freshLab()
    {
        return std::make_unique<OrvelLab>(QStringLiteral("7"), QStringLiteral("Lab Seven"));
    }

    std::optional<QString> storedPassword() const
    {
        // An absent password is nullopt, which is different from a stored empty string; the test
        // that clears the password depends on that difference.
        return m_credentials->readPassword(Prefs::credentialKey(QStringLiteral("7")));
    }

    std::shared_ptr<test::MemoryCredentialStore> m_credentials;
};

std::vector<std::string> prefsChildNames(const pugi::xml_node &node)
{
    std::vector<std::string> names;
    // Text and comment nodes are skipped, so layout between the elements cannot disturb the
    // comparison of names and their order.
    for (const pugi::xml_node &child : node.children())
        if (child.type() == pugi::node_element)
            names.emplace_back(child.name());
    return names;
}

TEST_F(PhotographerLabPrefsTest, SavedFileHoldsTheElementsInOrderAndThePasswordOnlyInTheStore)
{
    const std::unique_ptr<OrvelLab> lab = freshLab();
    lab->setPhotographerLabUserID(QStringLiteral("studio-9"));
    lab->setPhotographerLabPW(QStringLiteral("s3cret<&>"));
    lab->setRememberLogin(true);
    lab->setDefaultPriceListID(QStringLiteral("PL1"));
    lab->setSubTotalThreshHold(25.5);
    lab->setAutoImport(true);
    ASSERT_TRUE(lab->savePhotographerLabPrefs());

    const QByteArray bytes = readPrefs();
    // Only the plain part of the password is searched for. Its tail would be escaped in XML, so a
    // search for the full text with its markup characters could miss a password that had been
    // written.
    EXPECT_FALSE(bytes.contains("s3cret"));
    EXPECT_EQ(storedPassword(), QStringLiteral("s3cret<&>"));
    // A separate XML tool reads the file as well, so well-formedness does not rest on the
    // project's own parser alone.
    const test::OutsideToolRun lint = test::runOutsideTool(
        QStringLiteral("xmllint"), {QStringLiteral("--noout"), pathInHome(LabPrefsFile)});
    EXPECT_EQ(lint.exitCode, 0) << lint.output.toStdString();

    IoResult<std::unique_ptr<pugi::xml_document>> parsed = XmlUtils::getDocument(pathInHome(LabPrefsFile));
    ASSERT_TRUE(parsed) << parsed.errorMessage().toStdString();
    const pugi::xml_node root = parsed.value()->document_element();
    EXPECT_STREQ(root.name(), "photographer-lab-prefs");
    EXPECT_EQ(prefsChildNames(root),
              (std::vector<std::string>{"photographer-pw",
                                        "photographer-user-id",
                                        "photographer-remember-login",
                                        "default-price-list-id",
                                        "order-management-tool"}));
    // An absent element would also give empty text here. It is the list of names above that proves
    // the password element is present and merely blank.
    EXPECT_STREQ(root.child("photographer-pw").text().get(), "");
    EXPECT_STREQ(root.child("photographer-user-id").text().get(), "studio-9");
    EXPECT_STREQ(root.child("photographer-remember-login").text().get(), "true");
    EXPECT_STREQ(root.child("default-price-list-id").text().get(), "PL1");
    const pugi::xml_node tool = root.child("order-management-tool");
    // The last two switches were not set by this test, yet they must be written as "false". A
    // missing attribute would give an empty string and fail the comparison.
    EXPECT_STREQ(tool.attribute("sub-total").value(), "25.5");
    EXPECT_STREQ(tool.attribute("auto-import").value(), "true");
    EXPECT_STREQ(tool.attribute("auto-upload").value(), "false");
    EXPECT_STREQ(tool.attribute("auto-view").value(), "false");

    // No load is called on this object: its getters have to fetch the values themselves. The
    // password must come from the store, because its element in the file is blank.
    const std::unique_ptr<OrvelLab> nextRun = freshLab();
    EXPECT_EQ(nextRun->getPhotographerLabUserID(), QStringLiteral("studio-9"));
    EXPECT_EQ(nextRun->getPhotographerLabPW(), QStringLiteral("s3cret<&>"));
    EXPECT_TRUE(nextRun->getRememberLogin());
    EXPECT_EQ(nextRun->getDefaultPriceListID(), QStringLiteral("PL1"));
    EXPECT_DOUBLE_EQ(nextRun->getSubTotalThreshHold(), 25.5);
    EXPECT_TRUE(nextRun->isAutoImport());
}

TEST_F(PhotographerLabPrefsTest, ClearTextPasswordOfAnOldFileMovesToTheStore)
{
    writePrefs("<photographer-pw>old-secret</photographer-pw>"
               "<photographer-user-id>studio-3</photographer-user-id>"
               "<photographer-remember-login>true</photographer-remember-login>");
    const std::unique_ptr<OrvelLab> lab = freshLab();
    // Loading alone has to do the move. No save is called, so the checks on the file below show
    // that the load itself rewrote it and kept the user id.
    ASSERT_TRUE(lab->loadPhotographerLabPrefs());

    EXPECT_EQ(storedPassword(), QStringLiteral("old-secret"));
    const QByteArray bytes = readPrefs();
    EXPECT_FALSE(bytes.contains("old-secret")) << bytes.toStdString();
    EXPECT_TRUE(bytes.contains("studio-3"));
    EXPECT_EQ(lab->getPhotographerLabPW(), QStringLiteral("old-secret"));

    const std::unique_ptr<OrvelLab> nextRun = freshLab();
    EXPECT_EQ(nextRun->getPhotographerLabPW(), QStringLiteral("old-secret"));
    EXPECT_EQ(nextRun->getPhotographerLabUserID(), QStringLiteral("studio-3"));
}

TEST_F(PhotographerLabPrefsTest, WithoutACredentialStoreThePasswordLastsOneRunAndNeverReachesTheFile)
{
    // The store is off before the lab first reads the file, so the attempt to move the old
    // password fails.
    m_credentials->setAvailable(false);
    writePrefs("<photographer-pw>old-secret</photographer-pw>");
    const std::unique_ptr<OrvelLab> lab = freshLab();
    {
        test::LogCapture log;
        // A password that could not be stored does not make the load fail; it is only logged.
        EXPECT_TRUE(lab->loadPhotographerLabPrefs());
        EXPECT_NE(log.text().find("could not be stored in the credential store"), std::string::npos);
    }
    // The clear text leaves the file even though the store did not take it. From here the password
    // exists only in this lab object, which is why a fresh lab at the end of the test gets an
    // empty one.
    EXPECT_FALSE(readPrefs().contains("old-secret"));
    EXPECT_EQ(lab->getPhotographerLabPW(), QStringLiteral("old-secret"));

    lab->setPhotographerLabPW(QStringLiteral("typed"));
    {
        test::LogCapture log;
        EXPECT_TRUE(lab->savePhotographerLabPrefs());
    }
    EXPECT_FALSE(readPrefs().contains("typed"));
    EXPECT_EQ(freshLab()->getPhotographerLabPW(), QStringLiteral(""));
}

TEST_F(PhotographerLabPrefsTest, StoreThatDoesNotAnswerKeepsItsPasswordThroughASave)
{
    // The password is put in while the store still works; only then is the store switched off.
    ASSERT_TRUE(
        m_credentials->writePassword(Prefs::credentialKey(QStringLiteral("7")), QStringLiteral("kept")));
    m_credentials->setAvailable(false);
    const std::unique_ptr<OrvelLab> lab = freshLab();
    EXPECT_EQ(lab->getPhotographerLabPW(), QStringLiteral(""));
    lab->setPhotographerLabUserID(QStringLiteral("u"));
    const int changesBefore = m_credentials->changeRequests();
    ASSERT_TRUE(lab->savePhotographerLabPrefs());
    // The lab's empty password came from a store that gave no answer, not from a user clearing it.
    // The save must therefore leave the stored entry alone, and the unchanged count shows that it
    // asked for no change.
    EXPECT_EQ(m_credentials->changeRequests(), changesBefore);
    m_credentials->setAvailable(true);
    EXPECT_EQ(freshLab()->getPhotographerLabPW(), QStringLiteral("kept"));
}

TEST_F(PhotographerLabPrefsTest, ClearedPasswordLeavesTheStore)
{
    const std::unique_ptr<OrvelLab> lab = freshLab();
    lab->setPhotographerLabPW(QStringLiteral("first"));
    ASSERT_TRUE(lab->savePhotographerLabPrefs());
    // Here the setter is called with a null string, so the empty password is a deliberate change
    // and the second save has to remove the entry made by the first.
    lab->setPhotographerLabPW(QString());
    ASSERT_TRUE(lab->savePhotographerLabPrefs());
    EXPECT_EQ(storedPassword(), std::nullopt);
}

TEST_F(PhotographerLabPrefsTest, ReadsTheFileByItsRules)
{
    struct Case
    {
        const char *name;
        QByteArray elements;
        QString userId;
        bool rememberLogin;
        double threshold;
        bool autoImport;
        bool autoView;
    };
    // Remember-login accepts "True" but not "yes", while auto-import="TRUE" counts as false. The
    // sub-total is read before the switches: "lots" leaves the threshold at 0 and both switches
    // off although they say "true". A missing sub-total does not stop the reading, as the last
    // case still gets auto-view from the first tool element.
    const std::vector<Case> cases = {
        {"remember login True",
         "<photographer-remember-login>True</photographer-remember-login>",
         "",
         true,
         0,
         false,
         false},
        {"remember login yes",
         "<photographer-remember-login>yes</photographer-remember-login>",
         "",
         false,
         0,
         false,
         false},
        {"switches are case-sensitive",
         "<order-management-tool sub-total=\"25.5\" auto-import=\"TRUE\" auto-view=\"true\"/>",
         "",
         false,
         25.5,
         false,
         true},
        {"a doubled user id reads as none",
         "<photographer-user-id>a</photographer-user-id><photographer-user-id>b</photographer-user-id>",
         "",
         false,
         0,
         false,
         false},
        {"a threshold that is no number ends the tool's reading",
         "<order-management-tool sub-total=\"lots\" auto-import=\"true\" auto-view=\"true\"/>",
         "",
         false,
         0,
         false,
         false},
        {"only the first tool element counts",
         "<photographer-user-id>u1</photographer-user-id><order-management-tool auto-view=\"true\"/>"
         "<order-management-tool auto-view=\"false\" auto-import=\"true\"/>",
         "u1",
         false,
         0,
         false,
         true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        writePrefs(c.elements);
        // A lab that has already read the file would keep its earlier values, so each case needs a
        // new one.
        const std::unique_ptr<OrvelLab> lab = freshLab();
        // Odd or unusable values do not count as a failed load; they just leave the defaults in
        // place.
        EXPECT_TRUE(lab->loadPhotographerLabPrefs());
        EXPECT_EQ(lab->getPhotographerLabUserID(), c.userId);
        EXPECT_EQ(lab->getRememberLogin(), c.rememberLogin);
        EXPECT_DOUBLE_EQ(lab->getSubTotalThreshHold(), c.threshold);
        EXPECT_EQ(lab->isAutoImport(), c.autoImport);
        EXPECT_EQ(lab->isAutoView(), c.autoView);
    }
}

TEST_F(PhotographerLabPrefsTest, BrokenFileReadsAsEmptyAndIsReported)
{
    writeFile(LabPrefsFile, "<photographer-lab-prefs><photographer-user-id>u");
    const std::unique_ptr<OrvelLab> lab = freshLab();
    test::LogCapture log;
    EXPECT_FALSE(lab->loadPhotographerLabPrefs());
    EXPECT_NE(log.text().find("Invalid systems prefs xml file!: " + pathInHome(LabPrefsFile).toStdString()),
              std::string::npos);
    EXPECT_EQ(lab->getPhotographerLabUserID(), QStringLiteral(""));
    // The first attempt settles the matter for this object: a second call returns true although
    // the test has not repaired the file.
    EXPECT_TRUE(lab->loadPhotographerLabPrefs());
}

TEST_F(PhotographerLabPrefsTest, SetterThatIsTheFirstAccessWithoutAFileStillStores)
{
    const std::unique_ptr<OrvelLab> lab = freshLab();
    // Nothing has been read before this call, so the setter itself meets the missing file. The
    // value must survive that first access and reach the save.
    lab->setDefaultPriceListID(QStringLiteral("PL9"));
    ASSERT_TRUE(lab->savePhotographerLabPrefs());
    EXPECT_EQ(freshLab()->getDefaultPriceListID(), QStringLiteral("PL9"));
}

TEST_F(PhotographerLabPrefsTest, WithoutAUsableOwnLabNothingIsReadOrWritten)
{
    struct Case
    {
        const char *name;
        std::shared_ptr<OrvelLab> ownLab;
    };
    // With "../7" as the id, a path built under Orvella/Labs would resolve to Orvella/7. That is
    // why the loop checks that folder as well as Orvella/Labs/7.
    const std::vector<Case> cases = {
        {"no own lab", nullptr},
        {"an id that is no plain name",
         std::make_shared<OrvelLab>(QStringLiteral("../7"), QStringLiteral("x"))},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // This replaces the current lab from SetUp. The lab under test still has the usable id 7,
        // so the outcome depends on the current lab and not on the object being called.
        makeLabCurrent(c.ownLab);
        const std::unique_ptr<OrvelLab> lab = freshLab();
        lab->setPhotographerLabUserID(QStringLiteral("u"));
        EXPECT_EQ(lab->getPhotographerLabPW(), QStringLiteral(""));
        EXPECT_FALSE(lab->getRememberLogin());
        test::LogCapture log;
        EXPECT_FALSE(lab->savePhotographerLabPrefs());
        EXPECT_NE(log.text().find("ERROR: Unable to save photographer lab prefs file."), std::string::npos);
        EXPECT_FALSE(QFileInfo::exists(pathInHome("Orvella/Labs/7")));
        EXPECT_FALSE(QFileInfo::exists(pathInHome("Orvella/7")));
        // The store must stay untouched too; the count runs over both cases, so it has to be zero
        // after each.
        EXPECT_EQ(m_credentials->changeRequests(), 0);
    }
}

} // namespace
} // namespace orvella
