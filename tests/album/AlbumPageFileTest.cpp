/*
 * Writes album pages and reads them back in a temporary home folder, checking the exact bytes on
 * the way out and the flat table of names and texts on the way in. xmllint gives a second opinion
 * on well-formedness that does not depend on the reader under test. One test saves through a real
 * mat page instead, with a recording strip supplying its file name, to pin the order of the
 * openings. The closing tests turn to damaged, missing and unwritable files, where the outcome is
 * judged by the returned value together with the captured log.
 */
#include "album/AlbumPageFile.h"

#include "album/AlbumMatPage.h"

#include "support/LogCapture.h"
#include "support/OutsideTool.h"
#include "support/RecordingAlbumStrip.h"
#include "support/TempHomeTest.h"
#include "support/TestFileReading.h"

#include <gtest/gtest.h>

namespace orvella {
namespace {

class AlbumPageFileTest : public test::TempHomeTest
{
protected:
    // Without an argument this names the same file on each call, so a write and the read after it
    // meet without passing a path around.
    QString page(const QString &name = QStringLiteral("1.ap")) const
    {
        return pathInHome(QStringLiteral("Orvella/Projects/p1/Albums/1/") + name);
    }

    void SetUp() override
    {
        TempHomeTest::SetUp();
        // absolutePath() drops the file name, so this makes Albums/1 and its parents but no page
        // file; a test has to write one before it can read it.
        QDir().mkpath(QFileInfo(page()).absolutePath());
    }

    static void expectWellFormed(const QString &path)
    {
        // With --noout xmllint prints no document, so the output holds just its complaints and
        // exit code 0 means the file parsed.
        const test::OutsideToolRun run = test::runOutsideTool(QStringLiteral("xmllint"), {QStringLiteral("--noout"), path});
        EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
    }
};

// The two null ids are treated differently: a missing layout still gives an empty LayoutID
// element, while a missing opposite page leaves its element out.
TEST_F(AlbumPageFileTest, ASideWithoutImagesWritesItsIdsOnTheirOwnLines)
{
    ASSERT_TRUE(AlbumPageFile::writeAlbumPage(page(), {QStringLiteral("42"), QString(), QString(), {}}).ok());
    EXPECT_EQ(test::fileBytes(page()), QByteArray("<?xml version='1.0' encoding='UTF-8'?>\n"
                                                  "<AlbumPage>\n"
                                                  "<MatID>42</MatID>\n"
                                                  "<LayoutID></LayoutID>\n"
                                                  "</AlbumPage>\n"));
}

TEST_F(AlbumPageFileTest, EachImageIsAMatImageWhoseEndRunsOnIntoTheNext)
{
    // The rectangles cover the number format: whole values gain a decimal (-35 becomes -35.0),
    // while very small and very large ones switch to an exponent (1.0E-4, 1.25E7). The first image
    // has the higher location number, so the expected text also shows that the writer keeps the
    // order it is given.
    const AlbumPageFile::Content content{
        QStringLiteral("42"),
        QStringLiteral("C1_M1_S1_7"),
        QStringLiteral("43"),
        {{QStringLiteral("id-a"), QStringLiteral("C1_M1_S1_7_2"), 9, QRectF(1.0E-4, -35, 150, 1.25E7)},
         {QStringLiteral("id-b"), QStringLiteral("C1_M1_S1_7_1"), 10, QRectF(0.5, 2, 3, 4)}}};
    ASSERT_TRUE(AlbumPageFile::writeAlbumPage(page(), content).ok());
    EXPECT_EQ(test::fileBytes(page()), QByteArray("<?xml version='1.0' encoding='UTF-8'?>\n"
                                                  "<AlbumPage>\n"
                                                  "<MatID>42</MatID>\n"
                                                  "<LayoutID>C1_M1_S1_7</LayoutID>\n"
                                                  "<OppositePageID>43</OppositePageID>\n"
                                                  "<MatImage>\n"
                                                  "<MatImageName>id-a</MatImageName>\n"
                                                  "<LocationID>C1_M1_S1_7_2</LocationID>\n"
                                                  "<CropSetID>9</CropSetID>\n"
                                                  "<ImageX>1.0E-4</ImageX>\n"
                                                  "<ImageY>-35.0</ImageY>\n"
                                                  "<ImageW>150.0</ImageW>\n"
                                                  "<ImageH>1.25E7</ImageH>\n"
                                                  "</MatImage><MatImage>\n"
                                                  "<MatImageName>id-b</MatImageName>\n"
                                                  "<LocationID>C1_M1_S1_7_1</LocationID>\n"
                                                  "<CropSetID>10</CropSetID>\n"
                                                  "<ImageX>0.5</ImageX>\n"
                                                  "<ImageY>2.0</ImageY>\n"
                                                  "<ImageW>3.0</ImageW>\n"
                                                  "<ImageH>4.0</ImageH>\n"
                                                  "</MatImage></AlbumPage>\n"));
    expectWellFormed(page());

    // The reader numbers the elements of each image from 0, so the second MatImageName becomes
    // MatImageName1. NumberOfImages has no element in the file; it is the reader's own count.
    // Elements that only hold others appear with an empty text.
    const QMap<QString, QString> table = AlbumPageFile::openAlbumPage(page());
    const QMap<QString, QString> expected = {
        {"AlbumPage", ""},          {"MatID", "42"},         {"LayoutID", "C1_M1_S1_7"},
        {"OppositePageID", "43"},   {"NumberOfImages", "2"}, {"MatImage0", ""},
        {"MatImageName0", "id-a"},  {"LocationID0", "C1_M1_S1_7_2"}, {"CropSetID0", "9"},
        {"ImageX0", "1.0E-4"},      {"ImageY0", "-35.0"},    {"ImageW0", "150.0"},
        {"ImageH0", "1.25E7"},      {"MatImage1", ""},       {"MatImageName1", "id-b"},
        {"LocationID1", "C1_M1_S1_7_1"}, {"CropSetID1", "10"}, {"ImageX1", "0.5"},
        {"ImageY1", "2.0"},         {"ImageW1", "3.0"},      {"ImageH1", "4.0"},
    };
    // Comparing the whole map also catches keys that should not be there.
    EXPECT_EQ(table, expected);
}

TEST_F(AlbumPageFileTest, IdsWithSpecialCharactersReadBackAsWritten)
{
    // The fourth id already looks escaped. It has to come back with its literal &amp; intact, so
    // the writer must escape that ampersand again and the reader must undo just one level.
    const QString ids[] = {
        QStringLiteral("Tom & Jerry & Co"), QStringLiteral("a<b>c"), QStringLiteral("say \"cheese\" 'now'"),
        QStringLiteral("]]> &amp;"), QStringLiteral("Ünïcödé ☺"),
    };
    for (const QString &id : ids) {
        SCOPED_TRACE(id.toStdString());
        ASSERT_TRUE(AlbumPageFile::writeAlbumPage(page(), {id, id, id, {{id, id, 1, QRectF()}}}).ok());
        expectWellFormed(page());
        const QMap<QString, QString> table = AlbumPageFile::openAlbumPage(page());
        EXPECT_EQ(table.value(QStringLiteral("MatID")), id);
        EXPECT_EQ(table.value(QStringLiteral("LayoutID")), id);
        EXPECT_EQ(table.value(QStringLiteral("OppositePageID")), id);
        EXPECT_EQ(table.value(QStringLiteral("MatImageName0")), id);
        EXPECT_EQ(table.value(QStringLiteral("LocationID0")), id);
    }
    // Reading back would hide how the ampersands were written, so the bytes are checked here: two
    // in a row must each be escaped.
    ASSERT_TRUE(AlbumPageFile::writeAlbumPage(page(), {QStringLiteral("A&&B"), {}, {}, {}}).ok());
    EXPECT_TRUE(test::fileBytes(page()).contains("<MatID>A&amp;&amp;B</MatID>"));
}

TEST_F(AlbumPageFileTest, ASideWritesItsOpeningsInDescendingTextOrder)
{
    test::RecordingAlbumStrip strip;
    AlbumMatPage side(&strip, AlbumMatLayout(), QStringLiteral("L"), QSize(100, 100), QSize(0, 0), QSize(10, 10),
                      Qt::black);
    // The side finds its page file through the strip by its mat id, so this entry decides where
    // savePage() writes.
    strip.pageFiles.insert(side.getMatID(), page(QStringLiteral("4.ap")));
    const QString folder = pathInHome(QStringLiteral("Orvella/Projects/p1"));
    // As text, 2 sorts above 10 because its first character is higher, and 10 above 1 because it
    // is longer. Descending order is therefore 2, 10, 1, whereas a numeric sort would give 10, 2,
    // 1.
    for (const char *location : {"1", "2", "10"}) {
        auto image = std::make_shared<ImageData>(folder, QStringLiteral("n"), QString(), 1, nullptr);
        image->setImageID(QStringLiteral("id-") + QLatin1String(location));
        side.addImageData(QLatin1String(location), image);
    }

    side.savePage();

    const QMap<QString, QString> table = AlbumPageFile::openAlbumPage(page(QStringLiteral("4.ap")));
    EXPECT_EQ(table.value(QStringLiteral("LocationID0")), QStringLiteral("2"));
    EXPECT_EQ(table.value(QStringLiteral("LocationID1")), QStringLiteral("10"));
    EXPECT_EQ(table.value(QStringLiteral("LocationID2")), QStringLiteral("1"));
    EXPECT_EQ(table.value(QStringLiteral("MatID")), side.getMatID());
    // The count runs from the strip's creation, so three added images and one save together make a
    // single update.
    EXPECT_EQ(strip.labelUpdates, 1);

    strip.pageFiles.clear();
    const QByteArray before = test::fileBytes(page(QStringLiteral("4.ap")));
    side.savePage();
    EXPECT_EQ(test::fileBytes(page(QStringLiteral("4.ap"))), before) << "no page file, nothing written";
}

TEST_F(AlbumPageFileTest, ABrokenFileGivesWhatWasReadBeforeTheFault)
{
    const struct
    {
        const char *name;
        QByteArray bytes;
        // A key appears once its element has been closed. In the first case MatImage0 and
        // AlbumPage are therefore absent, though the image that was begun is already counted, and
        // the text of MatID is trimmed to 42. A DTD stops the reading before any element, so MatID
        // is missing there too.
        QMap<QString, QString> expected;
    } cases[] = {
        {"cut off in an image",
         "<?xml version='1.0'?><AlbumPage><MatID> 42 \n</MatID><MatImage><MatImageName>x</MatImageName><Loc",
         {{"MatID", "42"}, {"MatImageName0", "x"}, {"NumberOfImages", "1"}}},
        {"a DTD", "<?xml version='1.0'?><!DOCTYPE AlbumPage [<!ENTITY e \"boom\">]><AlbumPage><MatID>&e;</MatID>",
         {}},
        {"an unescaped <", "<?xml version='1.0'?><AlbumPage><MatID>4</MatID><LayoutID>a<b</LayoutID></AlbumPage>",
         {{"MatID", "4"}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(QStringLiteral("Orvella/Projects/p1/Albums/1/1.ap"), c.bytes);
        // A new capture for each case keeps an earlier case's message from satisfying the check.
        test::LogCapture log;
        EXPECT_EQ(AlbumPageFile::openAlbumPage(page()), c.expected);
        EXPECT_NE(log.text().find("ERROR IN FILE: " + page().toStdString()), std::string::npos) << log.text();
    }
    test::LogCapture log;
    EXPECT_TRUE(AlbumPageFile::openAlbumPage(page(QStringLiteral("9.ap"))).isEmpty());
    EXPECT_NE(log.text().find("ERROR IN FILE: "), std::string::npos);
}

TEST_F(AlbumPageFileTest, AFailedWriteIsLoggedAndReported)
{
    // The album folder is a plain file, so no page can be made in it.
    writeFile(QStringLiteral("Orvella/Projects/p1/Albums/2"), "not a folder");
    test::LogCapture log;
    // A plain file in place of the folder makes the write fail whatever permissions the test runs
    // with.
    const IoStatus status = AlbumPageFile::writeAlbumPage(
        pathInHome(QStringLiteral("Orvella/Projects/p1/Albums/2/1.ap")), {QStringLiteral("1"), {}, {}, {}});
    EXPECT_FALSE(status.ok());
    EXPECT_NE(log.text().find(" there was an error saving the album mat page "), std::string::npos) << log.text();
    // The failed write must not have replaced or removed what stood in its way.
    EXPECT_EQ(test::fileBytes(pathInHome(QStringLiteral("Orvella/Projects/p1/Albums/2"))), QByteArray("not a folder"));
}

} // namespace
} // namespace orvella
