/*
 * Tests how albums are filed on disk: the name files that list a project's albums, the XML record
 * of one album, and the side files for mats, sizes, lab lists and orders. The fixture gives each
 * test a temporary home, a project and a registered listener, so that file contents and
 * notifications can be checked together. Many tests write a file through AlbumFiling, compare its
 * exact bytes and read it back; others plant faulty files or blocked paths and look for the logged
 * message. The listener list and the application state are static, so the fixture clears them
 * after each test.
 */
#include "album/AlbumFiling.h"

#include "base/AppState.h"
#include "base/XmlUtils.h"
#include "base/settings/DataHome.h"

#include "support/FileFixtures.h"
#include "support/LogCapture.h"
#include "support/OrderTestProject.h"
#include "support/OutsideTool.h"
#include "support/ScriptedUser.h"
#include "support/TempHomeTest.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <iostream>

namespace orvella {
namespace {

// Remembers what it was told, in order.
class RecordingAlbumListListener : public AlbumFiling::AlbumListModified
{
public:
    explicit RecordingAlbumListListener(QString name, QStringList &calls)
        : m_name(std::move(name))
        , m_calls(calls)
    {}
    void albumCreated(const QString &albumName) override { m_calls << m_name + " created " + albumName; }
    void albumDeleted(const QString &albumName) override { m_calls << m_name + " deleted " + albumName; }

private:
    QString m_name;
    // Borrowed from the creator, so the list has to outlive the listener.
    QStringList &m_calls;
};

class AlbumFilingTest : public test::TempHomeTest
{
protected:
    // The temporary home comes first, since the kit's project path is built from it.
    void SetUp() override
    {
        TempHomeTest::SetUp();
        m_user = test::ScriptedUser::install();
        m_kit = std::make_unique<test::OrderTestProject>(pathInHome(QStringLiteral("Orvella/Projects/p1")));
        AlbumFiling::addAlbumListModifiedListener(&m_listener);
    }

    // The listener is registered by address and is a member of the fixture, so it must leave the
    // static list before the fixture is destroyed. The application state may hold the kit's lab
    // from setTestLab() and is therefore cleared before the kit goes.
    void TearDown() override
    {
        AlbumFiling::removeListener(&m_listener);
        AppState::resetForTests();
        m_kit.reset();
        TempHomeTest::TearDown();
    }

    QString projectFile(const QString &relative) const
    {
        return QStringLiteral("Orvella/Projects/p1/") + relative;
    }
    QString projectPath(const QString &relative) const { return pathInHome(projectFile(relative)); }
    // Makes the kit's lab the current one under a name that differs from its id, so that a test
    // can tell the two lab folders apart. Tests that need no lab leave this out.
    void setTestLab() const
    {
        AppState::setLab(m_kit->lab, m_kit->lab->getLabID(), QStringLiteral("Test Lab"));
    }

    std::shared_ptr<test::ScriptedUser> m_user;
    std::unique_ptr<test::OrderTestProject> m_kit;
    // Members are built in the order they are declared, so this list has to stand before the
    // listener that refers to it.
    QStringList m_calls;
    RecordingAlbumListListener m_listener{QStringLiteral("kit"), m_calls};
};

// A record with a value for every key, and the wizard's page counts, which are not stored.
QMap<QString, QString> fullAlbumRecord()
{
    QMap<QString, QString> record;
    // The ampersand and angle brackets in each value make the writer escape its text; unescaped
    // they would break the XML.
    for (const QString &key : AlbumFiling::recordKeys())
        record.insert(key, key + QStringLiteral(" & <value>"));
    // The filler text would be refused as an album id, because an id has to be a number and also
    // names the folder and the file.
    record.insert(QStringLiteral("AlbumID"), QStringLiteral("1700000000000"));
    record.insert(QStringLiteral("inital_num_pages"), QStringLiteral("12"));
    record.insert(QStringLiteral("recommended_num_pages"), QStringLiteral("20"));
    return record;
}

// The name of a file in AlbumNames is the album's id and its first line is the album's name. File
// 200 therefore lists Zebra with the folder Albums/200, and its second line is ignored.
TEST_F(AlbumFilingTest, ListsTheNameFilesInPathOrderWithTheirAlbumFolders)
{
    writeFile(projectFile(QStringLiteral("Albums/AlbumNames/200")), "Zebra\nsecond line\n");
    writeFile(projectFile(QStringLiteral("Albums/AlbumNames/100")), "Wedding\n");

    const AlbumFiling::AlbumList list = AlbumFiling::getAlbumList(*m_kit->project);

    EXPECT_EQ(list.names, (QStringList{"Wedding", "Zebra"}));
    EXPECT_EQ(list.folders.value(QStringLiteral("Zebra")), projectPath(QStringLiteral("Albums/200")));
    EXPECT_EQ(AlbumFiling::getAlbumRecordFile(list.folders.value(QStringLiteral("Wedding"))),
              projectPath(QStringLiteral("Albums/100/100.album")));
}

TEST_F(AlbumFilingTest, AProjectWithoutAlbumsListsNone)
{
    const AlbumFiling::AlbumList list = AlbumFiling::getAlbumList(*m_kit->project);
    EXPECT_TRUE(list.names.isEmpty());
    EXPECT_TRUE(list.folders.isEmpty());
}

// Follows two albums through adding, renaming and removal with two listeners attached. A rename
// has no event of its own: it is reported as created with the new name, and nothing is reported
// for the old one.
TEST_F(AlbumFilingTest, AddingRenamingAndRemovingAnAlbumTellTheListeners)
{
    QStringList calls;
    RecordingAlbumListListener second(QStringLiteral("second"), calls);
    AlbumFiling::addAlbumListModifiedListener(&second);
    EXPECT_TRUE(AlbumFiling::hasListener(&second));

    AlbumFiling::addAlbum(*m_kit->project, QStringLiteral("1700000000000"), QStringLiteral("Smith & Jones"));
    EXPECT_EQ(test::contentsOf(projectPath(QStringLiteral("Albums/AlbumNames/1700000000000"))),
              "Smith & Jones\n");
    EXPECT_EQ(AlbumFiling::getAlbumList(*m_kit->project).names, QStringList{"Smith & Jones"});

    // A folder in the name file's place is cleared away by a rename.
    QDir().mkpath(projectPath(QStringLiteral("Albums/AlbumNames/1800000000000/inner")));
    // No name file exists for this id, yet the edit writes one, so editing also serves to create
    // an entry.
    AlbumFiling::editAlbumName(*m_kit->project, QStringLiteral("1800000000000"), QStringLiteral("Second"));
    AlbumFiling::editAlbumName(*m_kit->project, QStringLiteral("1700000000000"), QStringLiteral("Renamed"));
    EXPECT_EQ(AlbumFiling::getAlbumList(*m_kit->project).names, (QStringList{"Renamed", "Second"}));

    EXPECT_TRUE(AlbumFiling::removeAlbum(projectPath(QString()), QStringLiteral("1700000000000"), "Renamed"));
    // The name file is gone by now, so the second removal returns false and tells nobody; the
    // expected calls hold a single "deleted Renamed".
    EXPECT_FALSE(
        AlbumFiling::removeAlbum(projectPath(QString()), QStringLiteral("1700000000000"), "Renamed"));
    EXPECT_EQ(AlbumFiling::getAlbumList(*m_kit->project).names, QStringList{"Second"});

    // This listener is a local object, so it has to be taken off the list before the test ends.
    // The notice that follows reaches the fixture's listener alone.
    AlbumFiling::removeListener(&second);
    EXPECT_FALSE(AlbumFiling::hasListener(&second));
    AlbumFiling::notifyAlbumDeleted(QStringLiteral("Second"));

    EXPECT_EQ(m_calls,
              (QStringList{"kit created Smith & Jones",
                           "kit created Second",
                           "kit created Renamed",
                           "kit deleted Renamed",
                           "kit deleted Second"}));
    EXPECT_EQ(calls,
              (QStringList{"second created Smith & Jones",
                           "second created Second",
                           "second created Renamed",
                           "second deleted Renamed"}));
}

// A listener that removes itself from inside its callback changes the list while it is being
// walked. The walk has to stand that, and the second notice must no longer reach the listener that
// left.
TEST_F(AlbumFilingTest, AListenerMayLeaveTheListWhileItIsTold)
{
    struct Leaving : AlbumFiling::AlbumListModified
    {
        int told = 0;
        void albumCreated(const QString &) override
        {
            ++told;
            AlbumFiling::removeListener(this);
        }
        void albumDeleted(const QString &) override {}
    } leaving;
    AlbumFiling::addAlbumListModifiedListener(&leaving);
    AlbumFiling::notifyAlbumCreated(QStringLiteral("a"));
    AlbumFiling::notifyAlbumCreated(QStringLiteral("b"));
    EXPECT_EQ(leaving.told, 1);
    EXPECT_EQ(m_calls, (QStringList{"kit created a", "kit created b"}));
}

// The id becomes part of a path, so text such as ../1 could lead out of the album folders. Adding
// and editing then do nothing, removal returns false and the path getters return null.
TEST_F(AlbumFilingTest, AnAlbumIdThatIsNotANumberNamesNoFile)
{
    for (const char *id : {"../1", "1/2", "", "12a", "/tmp"}) {
        SCOPED_TRACE(id);
        const QString albumId = QString::fromLatin1(id);
        AlbumFiling::addAlbum(*m_kit->project, albumId, QStringLiteral("x"));
        AlbumFiling::editAlbumName(*m_kit->project, albumId, QStringLiteral("x"));
        EXPECT_FALSE(AlbumFiling::removeAlbum(projectPath(QString()), albumId, QStringLiteral("x")));
        EXPECT_TRUE(AlbumFiling::getAlbumPrefFile(*m_kit->project, albumId).isNull());
        EXPECT_TRUE(AlbumFiling::getAlbumFolder(projectPath(QString()), albumId).isNull());
    }
    EXPECT_TRUE(m_calls.isEmpty());
    EXPECT_EQ(test::namesIn(projectPath(QStringLiteral("Albums/AlbumNames"))), QStringList());
    // Albums/../1 would resolve to this path, so it shows whether the id was used unchecked.
    EXPECT_FALSE(QFileInfo::exists(projectPath(QStringLiteral("1"))));
    // A numeric id is accepted, and asking for its folder also creates it, as the check below
    // shows.
    EXPECT_EQ(AlbumFiling::getAlbumFolder(projectPath(QString()), QStringLiteral("42")),
              projectPath(QStringLiteral("Albums/42")));
    EXPECT_TRUE(QFileInfo(projectPath(QStringLiteral("Albums/42"))).isDir());
}

// Saves a record with one empty value, one missing key and two keys that do not belong to it. The
// file still has an element for each record key, in the order of recordKeys(), and the two foreign
// keys are dropped.
TEST_F(AlbumFilingTest, TheRecordHoldsExactlyItsKeysInOrderAndReadsBack)
{
    QMap<QString, QString> record = fullAlbumRecord();
    record.insert(QStringLiteral("CoverTitleID"), QStringLiteral(""));
    record.remove(QStringLiteral("album-hosting-id"));
    ASSERT_TRUE(AlbumFiling::saveAlbumPrefs(*m_kit->project, record));

    const QString file = projectPath(QStringLiteral("Albums/1700000000000/1700000000000.album"));
    EXPECT_EQ(AlbumFiling::getAlbumPrefFile(*m_kit->project, QStringLiteral("1700000000000")), file);
    // A separate XML tool reads the file as well, so a mistake shared by the program's own writer
    // and reader would not go unnoticed.
    const test::OutsideToolRun lint
        = test::runOutsideTool(QStringLiteral("xmllint"), {QStringLiteral("--noout"), file});
    EXPECT_EQ(lint.exitCode, 0) << lint.output.toStdString();

    const IoResult<std::unique_ptr<pugi::xml_document>> document = XmlUtils::getDocument(file);
    ASSERT_TRUE(document.ok());
    const pugi::xml_node root = document.value()->document_element();
    EXPECT_STREQ(root.name(), "AlbumPreferences");
    QStringList children;
    for (const pugi::xml_node &child : root.children()) {
        if (child.type() == pugi::node_element)
            children << QString::fromUtf8(child.name());
    }
    EXPECT_EQ(children, AlbumFiling::recordKeys());
    EXPECT_TRUE(root.child("album-hosting-id"));

    const QMap<QString, QString> loaded = AlbumFiling::loadAlbumPrefs(file);
    // value() also returns a null string for a key that is absent, so it is this count that shows
    // the empty and the missing entry are present as keys.
    EXPECT_EQ(loaded.keys().size(), 32);
    EXPECT_FALSE(loaded.contains(QStringLiteral("inital_num_pages")));
    EXPECT_TRUE(loaded.value(QStringLiteral("CoverTitleID")).isNull());
    EXPECT_TRUE(loaded.value(QStringLiteral("album-hosting-id")).isNull());
    EXPECT_EQ(loaded.value(QStringLiteral("AlbumID")), "1700000000000");
    EXPECT_EQ(loaded.value(QStringLiteral("slip-case")), "slip-case & <value>");
}

// Two records fail because of their id, and the third because a folder stands where its file
// should go. A failed save returns false, shows the user a message with the reason and logs it.
TEST_F(AlbumFilingTest, ARecordThatCannotBeWrittenIsShownAndReportedAsNotWritten)
{
    struct Case
    {
        const char *label;
        QString albumId;
        QString reason;
    };
    QDir().mkpath(projectPath(QStringLiteral("Albums/5/5.album")));
    const std::vector<Case> cases = {
        {"an id that is not a number", QStringLiteral("../5"), QStringLiteral("not a number")},
        {"no id", QString(), QStringLiteral("not a number")},
        {"a folder in the record's place", QStringLiteral("5"), QStringLiteral("5.album")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        QMap<QString, QString> record = fullAlbumRecord();
        record.insert(QStringLiteral("AlbumID"), c.albumId);
        test::LogCapture log;
        EXPECT_FALSE(AlbumFiling::saveAlbumPrefs(*m_kit->project, record));
        // Pending events are run first, so that a message posted to the event loop has been shown
        // before it is looked for.
        QCoreApplication::processEvents();
        ASSERT_FALSE(m_user->shown().empty());
        // The list of shown messages grows from case to case, so the latest one is the one that
        // belongs to this case.
        const QString shown = m_user->shown().back().message.text;
        EXPECT_TRUE(shown.startsWith(" There has been an error ")) << shown.toStdString();
        EXPECT_TRUE(shown.contains(c.reason)) << shown.toStdString();
        EXPECT_NE(log.text().find(" There has been an error "), std::string::npos);
    }
    // The refused ids must not have left a folder behind; the only entry is the one made above.
    EXPECT_EQ(test::namesIn(projectPath(QStringLiteral("Albums"))), QStringList{"5"});
}

// An element that occurs twice is ambiguous, so AlbumNameID with a and b gives null and not the
// first or the last of them. Empty and missing elements give null as well, but their keys are
// still in the map.
TEST_F(AlbumFilingTest, ARecordHoldsEveryKeyWithOnlyTheSingleNonEmptyElementsAsValues)
{
    const QString file = writeFile(projectFile(QStringLiteral("Albums/1/1.album")),
                                   "<?xml version='1.0' encoding='UTF-8'?><AlbumPreferences>"
                                   "<AlbumCompanyID>VelmoraLab</AlbumCompanyID><OrderNumber>1</OrderNumber>"
                                   "<CoverBorderID></CoverBorderID><AlbumNameID>a</AlbumNameID>"
                                   "<AlbumNameID>b</AlbumNameID></AlbumPreferences>");

    const QMap<QString, QString> record = AlbumFiling::loadAlbumPrefs(file);

    EXPECT_EQ(record.size(), 32);
    EXPECT_EQ(record.value(QStringLiteral("AlbumCompanyID")), QStringLiteral("VelmoraLab"));
    EXPECT_EQ(record.value(QStringLiteral("OrderNumber")), QStringLiteral("1"));
    EXPECT_TRUE(record.value(QStringLiteral("CoverBorderID")).isNull()) << "empty";
    EXPECT_TRUE(record.value(QStringLiteral("AlbumNameID")).isNull()) << "repeated";
    EXPECT_TRUE(record.value(QStringLiteral("slip-case")).isNull()) << "missing";
}

// A file that cannot be parsed and one that does not exist both give a map without keys. That sets
// them apart from a readable record, which holds its full set of keys even when the values are
// null.
TEST_F(AlbumFilingTest, AnUnreadableRecordIsEmptyAndLogged)
{
    const QString broken = writeFile(projectFile(QStringLiteral("Albums/1/1.album")), "not xml at all");
    for (const QString &file : {broken, pathInHome(QStringLiteral("none.album"))}) {
        SCOPED_TRACE(file.toStdString());
        test::LogCapture log(std::cerr);
        EXPECT_TRUE(AlbumFiling::loadAlbumPrefs(file).isEmpty());
        EXPECT_NE(log.text().find(QString("Invalid album record file!: " + file + " ").toStdString()),
                  std::string::npos)
            << log.text();
    }
}

// Company and size become a folder and a file name, so both have to be plain names. For good names
// the getter also creates the company's folder, which is why the folder exists after a mere
// question for the path.
TEST_F(AlbumFilingTest, ThePerUserMatsFilesLieBelowAlbumcompaniesForPlainNamesOnly)
{
    const QString folder = pathInHome(QStringLiteral("Orvella/Albumcompanies/Velmora Albums"));
    EXPECT_EQ(AlbumFiling::getDefaultMatsFile(QStringLiteral("Velmora Albums"), QStringLiteral("S3")),
              folder + QStringLiteral("/S3.dm"));
    EXPECT_EQ(AlbumFiling::getMatFavoritesFile(QStringLiteral("Velmora Albums"), QStringLiteral("S3")),
              folder + QStringLiteral("/S3.favs"));
    EXPECT_TRUE(QFileInfo(folder).isDir());

    const std::vector<std::pair<QString, QString>> unsafe = {
        {"..", "S3"}, {"a/b", "S3"}, {"", "S3"}, {QString(), "S3"}, {"F", "../../x"}, {"F", ".."}, {"F", ""}};
    for (const auto &[company, size] : unsafe) {
        SCOPED_TRACE(QString(company + " " + size).toStdString());
        test::LogCapture log;
        EXPECT_TRUE(AlbumFiling::getDefaultMatsFile(company, size).isNull());
        EXPECT_TRUE(AlbumFiling::getMatFavoritesFile(company, size).isNull());
        EXPECT_NE(log.text().find("NOT A PLAIN NAME"), std::string::npos);
    }
    // Company F was asked for with unusable sizes and has no folder here, so both names are
    // checked before the folder is made.
    EXPECT_EQ(test::namesIn(pathInHome(QStringLiteral("Orvella/Albumcompanies"))),
              QStringList{"Velmora Albums"});
}

// Lines are split at equals signs with empty parts dropped: 1==105= leaves 1 and 105. A line needs
// a whole number that fits an int and a mat. For a repeated number the later line wins, so 3=105
// followed by 3=220 gives 220.
TEST_F(AlbumFilingTest, DefaultMatsReadTheLaterLineOfANumberAndSkipWhatIsNoEntry)
{
    struct Case
    {
        const char *label;
        QByteArray text;
        AlbumFiling::DefaultMats mats;
        // Number of log messages about skipped lines. A blank line between entries counts, as in
        // 5, blank, 6=1, which gives two; the line end that closes the file does not.
        int skipped;
    };
    const std::vector<Case> cases = {
        {"two lines for 3", "3=105\n3=220\n", {{3, "220"}}, 0},
        {"runs of = count as one", "1==105=\n", {{1, "105"}}, 0},
        {"carriage returns", "1=105\r\n2=220\r\n", {{1, "105"}, {2, "220"}}, 0},
        {"no final line end", "4=9", {{4, "9"}}, 0},
        {"no number", "x=105\n 2=7\n2=8\n", {{2, "8"}}, 2},
        {"no =", "5\n\n6=1\n", {{6, "1"}}, 2},
        {"no mat", "7=\n", {}, 1},
        {"a number beyond int", "99999999999=1\n", {}, 1},
        {"empty", "", {}, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        const QString file = writeFile(QStringLiteral("mats.dm"), c.text);
        test::LogCapture log;
        const std::optional<AlbumFiling::DefaultMats> mats = AlbumFiling::openDefaultMats(file);
        // An empty file gives an empty map that is present. A missing file or a null path gives no
        // value, so a caller can tell "nothing chosen" from "no file".
        ASSERT_TRUE(mats.has_value());
        EXPECT_EQ(*mats, c.mats);
        const QString logged = QString::fromStdString(log.text());
        EXPECT_EQ(logged.count(QStringLiteral(" SKIPPED A LINE ")), c.skipped) << log.text();
    }
    EXPECT_FALSE(AlbumFiling::openDefaultMats(pathInHome(QStringLiteral("none.dm"))).has_value());
    EXPECT_FALSE(AlbumFiling::openDefaultMats(QString()).has_value());
    EXPECT_FALSE(AlbumFiling::openMatFavorites(pathInHome(QStringLiteral("none.favs"))).has_value());
    EXPECT_FALSE(AlbumFiling::openMatFavorites(QString()).has_value());
}

// Default mats and size correlations are written in key order, the first by number and the second
// as text, so 10x10 comes before 6x4. Favourites are a list: they keep their order and their
// repeats.
TEST_F(AlbumFilingTest, TheTextSideFilesRoundTrip)
{
    const QString dm = pathInHome(QStringLiteral("S3.dm"));
    AlbumFiling::saveDefaultMats({{2, "220"}, {1, "105"}}, dm);
    EXPECT_EQ(test::contentsOf(dm), "1=105\n2=220\n");
    EXPECT_EQ(AlbumFiling::openDefaultMats(dm), (AlbumFiling::DefaultMats{{1, "105"}, {2, "220"}}));

    const QString favs = pathInHome(QStringLiteral("S3.favs"));
    AlbumFiling::saveMatFavorites({"105", "7", "105"}, favs);
    EXPECT_EQ(test::contentsOf(favs), "105\n7\n105\n");
    EXPECT_EQ(AlbumFiling::openMatFavorites(favs), (QStringList{"105", "7", "105"}));
    AlbumFiling::saveMatFavorites({}, favs);
    // Saving an empty list still leaves a file, so reading gives an empty list and not the missing
    // value of an absent file.
    EXPECT_EQ(AlbumFiling::openMatFavorites(favs), QStringList());

    const QString correlations = pathInHome(QStringLiteral("SizeCorrelations"));
    AlbumFiling::saveSizeCorrelations({{"6x4", "8x12"}, {"10x10", "8x10"}}, correlations);
    EXPECT_EQ(test::contentsOf(correlations), "10x10=8x10\n6x4=8x12\n");
    EXPECT_EQ(AlbumFiling::openSizeCorrelations(correlations),
              (AlbumFiling::SizeCorrelations{{"6x4", "8x12"}, {"10x10", "8x10"}}));
}

// Of the four lines, 8x10 has no second size and =5x7 has no first, so two are skipped. The
// doubled sign in 5x5==7x7 counts as one. Here a missing file or a null path gives an empty map,
// unlike the default mats.
TEST_F(AlbumFilingTest, SizeCorrelationsSkipLinesWithoutBothSizes)
{
    const QString file = writeFile(QStringLiteral("SizeCorrelations"), "6x4=8x12\n8x10\n=5x7\n5x5==7x7\n");
    test::LogCapture log;
    EXPECT_EQ(AlbumFiling::openSizeCorrelations(file),
              (AlbumFiling::SizeCorrelations{{"6x4", "8x12"}, {"5x5", "7x7"}}));
    EXPECT_EQ(QString::fromStdString(log.text()).count(QStringLiteral(" SKIPPED A LINE ")), 2);
    EXPECT_TRUE(AlbumFiling::openSizeCorrelations(pathInHome(QStringLiteral("none"))).isEmpty());
    EXPECT_TRUE(AlbumFiling::openSizeCorrelations(QString()).isEmpty());
}

// A path below a plain file cannot be opened, which makes all five writers fail without touching
// file permissions. The messages are matched as exact text, including the spaces at their ends.
TEST_F(AlbumFilingTest, AFailedWriteOfASideFileIsLogged)
{
    writeFile(QStringLiteral("blocked"), "a file where a folder should be");
    const QString in = pathInHome(QStringLiteral("blocked"));
    test::LogCapture log;
    AlbumFiling::saveDefaultMats({{1, "105"}}, in + "/S3.dm");
    AlbumFiling::saveMatFavorites({"105"}, in + "/S3.favs");
    AlbumFiling::saveSizeCorrelations({{"6x4", "8x12"}}, in + "/SizeCorrelations");
    AlbumFiling::saveUnorderedImages({{"a", {{"4x6", 1}}}}, in + "/UnorderedImages");
    AlbumFiling::saveUnCorrelatedOrders({{"a", "4x6"}}, in + "/UncorrelatedOrders.uo");
    for (const char *line : {"THERE WAS AN ERROR WRITING OUT THE DEFUALT MATS! ",
                             " COULD NOT WRITE THE FAVOURITE MATS ",
                             " COULD NOT WRITE THE SIZE CORRELATIONS ",
                             " there was an error in outputting the unordered images ",
                             " there was an error the uncorrelated orders "})
        EXPECT_NE(log.text().find(line), std::string::npos) << line;
}

// The lab-wide files: beside the lab's name below Labs when there, else in the lab id folder.
TEST_F(AlbumFilingTest, TheLabsFilesAreFoundByTheLabsNameElseItsId)
{
    setTestLab();
    const QString byName = QStringLiteral("Orvella/Labs/Test Lab/");
    const QString byId = QStringLiteral("Orvella/Labs/1/");

    EXPECT_TRUE(AlbumFiling::openNoOrderList().isEmpty());
    // No file lies in the folder with the lab's name yet, so the list goes to the id folder.
    AlbumFiling::saveNoOrderList({"10x10", "5x5"});
    EXPECT_EQ(test::contentsOf(pathInHome(byId + "DoNotOrderList")), "10x10\n5x5\n");
    EXPECT_EQ(AlbumFiling::openNoOrderList(), (QStringList{"10x10", "5x5"}));

    // Once a file exists in the name folder, both reading and saving move to it. The copy in the
    // id folder stays as it was and is not merged.
    writeFile(byName + "DoNotOrderList", "8x8\n");
    EXPECT_EQ(AlbumFiling::openNoOrderList(), QStringList{"8x8"});
    AlbumFiling::saveNoOrderList({"12x12"});
    EXPECT_EQ(test::contentsOf(pathInHome(byName + "DoNotOrderList")), "12x12\n");
    EXPECT_EQ(test::contentsOf(pathInHome(byId + "DoNotOrderList")), "10x10\n5x5\n");

    // The size correlations follow the same rule through the path from DataHome: the id folder
    // answers until a file with the same name appears in the name folder.
    writeFile(byId + "SizeCorrelations", "6x4=8x12\n");
    EXPECT_EQ(AlbumFiling::openSizeCorrelations(DataHome::getLabAlbumSizeCorrelationsFile()),
              (AlbumFiling::SizeCorrelations{{"6x4", "8x12"}}));
    writeFile(byName + "SizeCorrelations", "6x4=4x6\n");
    EXPECT_EQ(AlbumFiling::openSizeCorrelations(DataHome::getLabAlbumSizeCorrelationsFile()),
              (AlbumFiling::SizeCorrelations{{"6x4", "4x6"}}));
}

// Without a lab there is no folder to file the list in. The save is dropped with a log message,
// reading gives an empty list, and no file may appear directly in Labs, where a path with an empty
// lab part would lead.
TEST_F(AlbumFilingTest, WithoutALabThereIsNoDoNotOrderList)
{
    AppState::resetForTests();
    test::LogCapture log;
    AlbumFiling::saveNoOrderList({"10x10"});
    EXPECT_TRUE(AlbumFiling::openNoOrderList().isEmpty());
    EXPECT_NE(log.text().find(" NO DO NOT ORDER LIST WITHOUT A LAB "), std::string::npos);
    EXPECT_FALSE(QFileInfo::exists(pathInHome(QStringLiteral("Orvella/Labs/DoNotOrderList"))));
}

// Image names may hold markup characters and quotes, so the writer has to escape them in the
// attribute. An image without sizes is kept too and comes back with an empty set.
TEST_F(AlbumFilingTest, UnorderedImagesRoundTripWithEveryCharacterOfTheirNames)
{
    const AlbumFiling::UnorderedImages images{
        {"A&B<1>", {{"8x10", 2}, {"5x7", 1}}},
        {"plain \"quoted\" 'image'", {{"4x6", 3}}},
        {"no sizes", {}},
    };
    const QString file = projectPath(QStringLiteral("UnorderedImages"));
    AlbumFiling::saveUnorderedImages(images, file);

    // Images and sizes are written in text order, not in the order given above, so 5x7 precedes
    // 8x10. No line break stands between one closing image tag and the next opening one; the
    // comparison is byte for byte and depends on it.
    EXPECT_EQ(
        test::contentsOf(file),
        "<?xml version='1.0' encoding='UTF-8'?>\n<UnOrderedImages>\n"
        "<image name=\"A&amp;B&lt;1&gt;\">\n<size qty=\"1\">5x7</size>\n<size qty=\"2\">8x10</size>\n</image>"
        "<image name=\"no sizes\">\n</image>"
        "<image name=\"plain &quot;quoted&quot; &apos;image&apos;\">\n<size qty=\"3\">4x6</size>\n</image>"
        "</UnOrderedImages>\n");
    const test::OutsideToolRun lint
        = test::runOutsideTool(QStringLiteral("xmllint"), {QStringLiteral("--noout"), file});
    EXPECT_EQ(lint.exitCode, 0) << lint.output.toStdString();
    EXPECT_EQ(AlbumFiling::openUnorderedImages(file), images);
}

// The null and the empty id are equal as keys and make one entry, which the writer leaves out. The
// empty size of 1052 is a real value and is written as an empty attribute.
TEST_F(AlbumFilingTest, UncorrelatedOrdersRoundTripWithoutTheRootsEmptyEntry)
{
    const AlbumFiling::UncorrelatedOrders orders{
        {"1051", "8x10"}, {"1052", ""}, {"id&<x>", "5x7"}, {"", "4x6"}, {QString(), "4x6"}};
    const QString file = projectPath(QStringLiteral("Albums/1/UncorrelatedOrders.uo"));
    QDir().mkpath(QFileInfo(file).path());
    AlbumFiling::saveUnCorrelatedOrders(orders, file);

    EXPECT_EQ(test::contentsOf(file),
              "<?xml version='1.0' encoding='UTF-8'?>\n<UnCorrelatedOrders>\n"
              "<image size=\"8x10\">1051</image>\n<image size=\"\">1052</image>\n"
              "<image size=\"5x7\">id&amp;&lt;x&gt;</image>\n</UnCorrelatedOrders>\n");
    const test::OutsideToolRun lint
        = test::runOutsideTool(QStringLiteral("xmllint"), {QStringLiteral("--noout"), file});
    EXPECT_EQ(lint.exitCode, 0) << lint.output.toStdString();

    const AlbumFiling::UncorrelatedOrders read = AlbumFiling::openUncorrelatedOrders(file);
    EXPECT_EQ(read, (AlbumFiling::UncorrelatedOrders{{"1051", "8x10"}, {"1052", ""}, {"id&<x>", "5x7"}}));
    // Qt treats null and empty strings as equal, so the comparison above would pass for either;
    // this line requires the empty size to come back as not null.
    EXPECT_FALSE(read.value(QStringLiteral("1052")).isNull());
    const QByteArray before = test::contentsOf(file);
    AlbumFiling::saveUnCorrelatedOrders(read, file);
    // Saving what was read must give the same bytes, so repeated loading and saving does not alter
    // the file.
    EXPECT_EQ(test::contentsOf(file), before);
}

// Files the program did not write: each gives what it held before its first fault.
TEST_F(AlbumFilingTest, BrokenXmlSideFilesGiveWhatCameBeforeTheFault)
{
    struct Case
    {
        const char *label;
        QByteArray unordered;
        AlbumFiling::UnorderedImages images;
        QByteArray uncorrelated;
        AlbumFiling::UncorrelatedOrders orders;
    };
    // An image counts once its element is complete. In the cut text b is still open at the end, so
    // a alone remains; with the quantity "two" both b and the sound c after it are lost. The
    // orders text beside it is well formed and shows the trimming: the id "  b\n" becomes b, while
    // the size " 4x6 " keeps its spaces. A document type declaration stops reading before the
    // first image, so its entity is not expanded. The two raw bytes need an explicit length, since
    // a plain literal would end at the zero.
    const std::vector<Case> cases = {
        {"cut short",
         "<UnOrderedImages><image name='a'><size qty='1'>4x6</size></image><image name='b'><size qty='2'>5x7",
         {{"a", {{"4x6", 1}}}},
         "<UnCorrelatedOrders><image size='4x6'>a</image><image size='5x7'>b",
         {{"a", "4x6"}}},
        {"a quantity that is no number",
         "<UnOrderedImages><image name='a'><size qty='1'>4x6</size></image>"
         "<image name='b'><size qty='two'>5x7</size></image><image name='c'><size qty='3'>4x6</size></image>"
         "</UnOrderedImages>",
         {{"a", {{"4x6", 1}}}},
         "<UnCorrelatedOrders><image>a</image> <image size=' 4x6 '>  b\n</image></UnCorrelatedOrders>",
         {{"a", QString()}, {"b", " 4x6 "}}},
        {"a DTD",
         "<!DOCTYPE a [<!ENTITY x 'y'>]><UnOrderedImages><image name='&x;'><size qty='1'>4x6</size></image>"
         "</UnOrderedImages>",
         {},
         "<!DOCTYPE a [<!ENTITY x 'y'>]><UnCorrelatedOrders><image "
         "size='4x6'>&x;</image></UnCorrelatedOrders>",
         {}},
        {"not XML", QByteArray("\x00\xff", 2), {}, "just text", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        test::LogCapture log;
        EXPECT_EQ(AlbumFiling::openUnorderedImages(writeFile(QStringLiteral("UnorderedImages"), c.unordered)),
                  c.images);
        EXPECT_EQ(AlbumFiling::openUncorrelatedOrders(writeFile(QStringLiteral("u.uo"), c.uncorrelated)),
                  c.orders);
        // This checks the message for the unordered images alone, because the second case has a
        // readable orders text and so no fault to report there.
        EXPECT_NE(log.text().find(" COULD NOT READ THE UNORDERED IMAGES "), std::string::npos) << log.text();
    }
    // A missing file gives an empty result from both readers; the message for the orders is
    // checked here.
    test::LogCapture log;
    EXPECT_TRUE(AlbumFiling::openUnorderedImages(pathInHome(QStringLiteral("none"))).isEmpty());
    EXPECT_TRUE(AlbumFiling::openUncorrelatedOrders(pathInHome(QStringLiteral("none"))).isEmpty());
    EXPECT_NE(log.text().find(" COULD NOT READ THE UNCORRELATED ORDERS "), std::string::npos);
}

} // namespace
} // namespace orvella
