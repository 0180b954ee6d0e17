/*
 * Runs the template and mask library comparisons against a fake update service and checks what
 * they fetch, what lands in the library folder and what the rewritten local list records. A test
 * first sets the server's lists and archives, may put a local list or item folders on disk, and
 * then calls run; the archives and lists are the input, the folder and local list are the result.
 * The replies must be in place before run is called. Requests kept by the server show whether an
 * item was asked for at all.
 */
#include "update/MaskFileUpdateCompare.h"
#include "update/TemplateUpdateCompare.h"

#include "support/FileFixtures.h"
#include "support/HostileArchives.h"
#include "support/OutsideTool.h"
#include "support/TempHomeTest.h"
#include "support/UpdateService.h"


#include <QDir>
#include <QFile>

namespace orvella {
namespace {

using test::UpdateService;

// Builds a list document with one entry per pair, holding an ID and a VER element. Ids and
// versions go in unescaped, so they must not contain characters that XML reserves.
QByteArray versionList(const char *root, const char *entry, const QList<std::pair<QString, QString>> &items)
{
    // Starting from a QByteArray makes every plus a concatenation; two plain character pointers
    // could not be added.
    QByteArray text = QByteArray("<?xml version=\"1.0\"?><") + root + ">";
    for (const auto &[id, version] : items)
        text += QByteArray("<") + entry + "><ID>" + id.toUtf8() + "</ID><VER>" + version.toUtf8() + "</VER></" + entry + ">";
    return text + "</" + root + ">";
}

class LibraryUpdateCompareTest : public test::TempHomeTest
{
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        // The service starts once the temporary home exists. If it is not listening, the fatal
        // assertion in SetUp keeps the test body from running.
        service = std::make_unique<UpdateService>();
        ASSERT_TRUE(service->isListening());
    }

    void TearDown() override
    {
        // Torn down in the reverse order of SetUp, so the service ends while the temporary home is
        // still there.
        service.reset();
        TempHomeTest::TearDown();
    }

    void serveTemplates(const QList<std::pair<QString, QString>> &server, const QList<std::pair<QString, QString>> &priority)
    {
        service->server().setReply("/orvella/updates/serverFile.xml", versionList("DigitalTemplateVersion", "TEMPLATE", server));
        service->server().setReply("/orvella/updates/priorityFile.xml",
                                   versionList("DigitalTemplateVersion", "TEMPLATE", priority));
        // Only ids in the server list get an archive. An id that appears just in the priority list
        // has nothing to download.
        for (const auto &[id, version] : server)
            service->server().setReply("/orvella/updates/" + id,
                                       test::rawZip({test::storedZipEntry(id.toUtf8() + "/template.xml", "<t/>")}));
    }

    static LibraryUpdateCompare::Table localList(const LibraryUpdateCompare &compare)
    {
        // A list that cannot be read becomes an empty table, so a test that expects entries fails
        // with a plain comparison. A missing list and an empty one look alike here.
        return compare.readList(QDir(compare.libraryFolder()).filePath(compare.names().localList)).value_or(LibraryUpdateCompare::Table());
    }

    std::unique_ptr<UpdateService> service;
};

TEST_F(LibraryUpdateCompareTest, AnEmptyLibraryWithAProgramUpdateFetchesThePriorityOneItemsAndRecordsThem)
{
    // Priorities are 1, 2 and 1, so 101 and 103 are fetched and 102 is not. Item 103 is recorded
    // as 2, its version in the server list, and not as its priority 1.
    serveTemplates({{"101", "1"}, {"102", "1"}, {"103", "2"}}, {{"101", "1"}, {"102", "2"}, {"103", "1"}});
    TemplateUpdateCompare compare;
    ASSERT_TRUE(compare.run(true));
    const QString folder = compare.libraryFolder();
    EXPECT_TRUE(QFile::exists(folder + "/101/template.xml"));
    EXPECT_FALSE(QFile::exists(folder + "/102"));
    EXPECT_TRUE(QFile::exists(folder + "/103/template.xml"));
    EXPECT_EQ(localList(compare), (LibraryUpdateCompare::Table{{"101", "1"}, {"103", "2"}}));
}

TEST_F(LibraryUpdateCompareTest, InstalledFoldersWithoutALocalListAreRecordedAtVersionOneAndNothingIsFetched)
{
    serveTemplates({{"101", "3"}}, {{"101", "1"}});
    TemplateUpdateCompare compare;
    const QString folder = compare.libraryFolder();
    QDir().mkpath(folder + "/200");
    // The temporary QFile creates an empty template.xml and closes it at the end of the statement.
    QFile(folder + "/200/template.xml").open(QIODevice::WriteOnly);
    ASSERT_TRUE(compare.run(false));
    EXPECT_EQ(localList(compare), (LibraryUpdateCompare::Table{{"200", "1"}}));
    EXPECT_FALSE(QFile::exists(folder + "/101"));
    // A missing folder could also follow from a failed fetch; the empty request list shows that
    // 101 was never asked for, although the server has it at version 3.
    EXPECT_TRUE(service->server().requests("/orvella/updates/101").isEmpty());
}

TEST_F(LibraryUpdateCompareTest, AnItemIsFetchedOnlyWhenTheServerVersionIsNumericallyHigher)
{
    TemplateUpdateCompare compare;
    const QString folder = compare.libraryFolder();
    QFile local(folder + "/localFile.xml");
    // Opening a file does not create its folders, so the library folder must already exist at this
    // point.
    ASSERT_TRUE(local.open(QIODevice::WriteOnly));
    local.write(versionList("DigitalTemplateVersion", "TEMPLATE", {{"101", "1.5"}, {"102", "1.5"}}));
    local.close();
    // 2 is above 1.5, so 101 is fetched. 1.50 and 1.5 differ as text but are equal as numbers, so
    // 102 stays and keeps its local spelling 1.5 in the list.
    serveTemplates({{"101", "2"}, {"102", "1.50"}}, {{"101", "1"}});
    ASSERT_TRUE(compare.run(false));
    EXPECT_EQ(service->server().requests("/orvella/updates/101").size(), 1);
    EXPECT_TRUE(service->server().requests("/orvella/updates/102").isEmpty());
    EXPECT_EQ(localList(compare), (LibraryUpdateCompare::Table{{"101", "2"}, {"102", "1.5"}}));
}

TEST_F(LibraryUpdateCompareTest, AFailedFetchIsLeftOutOfTheNewLocalList)
{
    serveTemplates({{"101", "1"}, {"102", "1"}}, {});
    // Set after serveTemplates, because it replaces the good archive served there for 102. The run
    // still succeeds, with 102 missing from the list and from the folder.
    service->server().setReply("/orvella/updates/102", "not an archive");
    TemplateUpdateCompare compare;
    ASSERT_TRUE(compare.run(false));
    EXPECT_EQ(localList(compare), (LibraryUpdateCompare::Table{{"101", "1"}}));
    EXPECT_FALSE(QFile::exists(compare.libraryFolder() + "/102"));
}

TEST_F(LibraryUpdateCompareTest, ANewerItemReplacesItsFolderWholeAndWhatAKillLeftOfAFetchGoes)
{
    TemplateUpdateCompare compare;
    const QString folder = compare.libraryFolder();
    writeFile(QDir(homePath()).relativeFilePath(folder + "/localFile.xml"),
              versionList("DigitalTemplateVersion", "TEMPLATE", {{"101", "1"}}));
    writeFile(QDir(homePath()).relativeFilePath(folder + "/101/template.xml"), "<old/>");
    // The new archive has no Images folder, so this file disappears only if the item's folder is
    // replaced and not merged into.
    writeFile(QDir(homePath()).relativeFilePath(folder + "/101/Images/frame.png"), "old frame");
    const QString left = test::leftoverStage(folder + "/102");
    // A half-written item in a leftover stage folder. Item 102 is not in the server list, so its
    // removal does not depend on fetching it again.
    writeFile(QDir(homePath()).relativeFilePath(left + "/102/template.xml"), "<t");
    serveTemplates({{"101", "2"}}, {});

    ASSERT_TRUE(compare.run(false));
    EXPECT_EQ(service->server().requests("/orvella/updates/101").size(), 1);
    EXPECT_EQ(test::namesIn(folder), QStringList({"101", "localFile.xml"}));
    EXPECT_EQ(test::namesIn(folder + "/101"), QStringList({"template.xml"}));
    EXPECT_EQ(test::contentsOf(folder + "/101/template.xml"), "<t/>");
}

TEST_F(LibraryUpdateCompareTest, MaskListsUseTheirOwnRootAndEntries)
{
    service->server().setReply("/orvella/updates/maskServerFile.xml", versionList("MaskFileVersion", "MASKFILE", {{"m1", "1"}}));
    service->server().setReply("/orvella/updates/m1", test::rawZip({test::storedZipEntry("m1/mask.png", "png")}));
    MaskFileUpdateCompare compare;
    ASSERT_TRUE(compare.run(false));
    const QString list = compare.libraryFolder() + "/maskLocalFile.xml";
    // An outside XML tool reads the list, so the check does not lean on the comparison's own
    // reader. The count is 1 only if root, entry name, ID and VER all match.
    const test::OutsideToolRun count = test::runOutsideTool("xmllint", {"--xpath", "count(/MaskFileVersion/MASKFILE[ID='m1'][VER='1'])", list});
    EXPECT_EQ(count.exitCode, 0) << count.output.toStdString();
    EXPECT_EQ(count.output.trimmed(), "1");
    EXPECT_TRUE(QFile::exists(compare.libraryFolder() + "/m1/mask.png"));
}

TEST_F(LibraryUpdateCompareTest, AVersionThatIsNotANumberEndsTheRun)
{
    // An archive for 101 is served as well, which leaves the version text as the reason for the
    // failed run.
    serveTemplates({{"101", "one"}}, {});
    EXPECT_FALSE(TemplateUpdateCompare().run(false));
}

} // namespace
} // namespace orvella
