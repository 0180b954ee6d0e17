/*
 * Drives the dialog that lists the lab's links from album sizes to order sizes, and checks what a
 * removal does to the table, to the lab's file and to an album that is open meanwhile. A test
 * writes the lab's file, sets a watch for the window and opens the dialog; the watch then runs the
 * test's body, which clicks rows and buttons and closes the dialog. The file is rewritten at each
 * removal, while the open album takes the new tables when the dialog closes, and only if something
 * was removed. The last test goes the same way from the main window's menu.
 */
#include "albumbuilder/ImageOrderCorrelation.h"

#include "album/AlbumCompany.h"
#include "album/AlbumFiling.h"
#include "album/BuildAlbum.h"
#include "albumbuilder/AlbumMain.h"
#include "base/settings/DataHome.h"

#include "albumbuilder/AlbumBuilderTest.h"
#include "albumbuilder/AlbumMainFixture.h"
#include "support/AlbumFixture.h"
#include "support/LogCapture.h"
#include "support/ScriptedUser.h"
#include "support/TempHomeTest.h"
#include "support/TestFileReading.h"
#include "support/UiDriver.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTableWidget>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace orvella {
namespace {

using test::AlbumFixture;
using CorrelationRows = QList<QStringList>;

// The dialog's correlation table.
QTableWidget *correlationTable(QWidget *dialog)
{
    // A missing table fails the test without stopping it, so null can be returned and callers have
    // to check for it.
    auto *found = dialog->findChild<QTableWidget *>();
    EXPECT_NE(found, nullptr);
    return found;
}

// The texts of every row, album size and order size.
CorrelationRows correlationRows(QWidget *dialog)
{
    CorrelationRows shown;
    QTableWidget *correlations = correlationTable(dialog);
    // A missing table gives an empty list. Both cells have to exist in each row, blank and
    // placeholder rows included, because item() returns null for a cell that was not set.
    for (int row = 0; correlations && row < correlations->rowCount(); ++row)
        shown << QStringList{correlations->item(row, 0)->text(), correlations->item(row, 1)->text()};
    return shown;
}

// Clicks the row whose album size is the text.
void clickCorrelationRow(QWidget *dialog, const QString &albumSize)
{
    QTableWidget *correlations = correlationTable(dialog);
    ASSERT_NE(correlations, nullptr);
    // The search covers both columns, so the text has to occur once in the whole table. 8x10 as
    // the order size of two rows would fail the next check.
    const QList<QTableWidgetItem *> found = correlations->findItems(albumSize, Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1) << albumSize.toStdString();
    // visualItemRect() is in viewport coordinates, so the click goes to the viewport and not to
    // the table itself.
    QTest::mouseClick(correlations->viewport(),
                      Qt::LeftButton,
                      Qt::NoModifier,
                      correlations->visualItemRect(found.first()).center());
    // One click has to select the whole row, which is two cells. A failed ASSERT leaves this
    // helper alone, and the calling body runs on.
    ASSERT_EQ(correlations->selectedItems().size(), 2);
}

class ImageOrderCorrelationTest : public test::AlbumBuilderTest
{
protected:
    static QString labFile() { return DataHome::getLabAlbumSizeCorrelationsFile(); }

    // Opens the dialog as the album builder's command does; the body plays the photographer and
    // leaves the dialog open (closing it fails the test) or closes it.
    void open(const std::function<void(QWidget *)> &body)
    {
        // Set before the dialog opens and held until it is asked below. The checks after open()
        // expect the dialog to have come and gone by the time the call returns.
        const auto watch = test::whenWindowShows(QStringLiteral("Size Correlations"), body);
        ImageOrderCorrelation::open(*m_main);
        EXPECT_TRUE(watch->fired());
        EXPECT_EQ(test::findWindow(QStringLiteral("Size Correlations")), nullptr);
    }

    // Opens an album whose strip holds correlations of its own, unlike the lab's file.
    BuildAlbum &openAlbum()
    {
        const QString folder = m_albums->writeAlbum(AlbumFixture::record(), {});
        m_main->startBuildAlbum(AlbumFixture::record(), AlbumFiling::getAlbumRecordFile(folder));
        EXPECT_NE(m_main->getBuildAlbum(), nullptr);
        // 7x7 is not in the lab's files and the list of sizes not to order is empty, so a takeover
        // of the lab's tables shows in both.
        m_main->getBuildAlbum()->resetCorrelations(QMap<QString, QString>{{"7x7", "5x7"}}, QStringList());
        return *m_main->getBuildAlbum();
    }
};

struct RowsCase
{
    const char *name;
    QByteArray file; // null: no correlation file
    CorrelationRows shown;
};

class CorrelationRowsTest : public ImageOrderCorrelationTest, public ::testing::WithParamInterface<RowsCase>
{
};

TEST_P(CorrelationRowsTest, TheLabsCorrelationsAreListedByAlbumSize)
{
    const RowsCase &c = GetParam();
    // Null and empty differ here: "" makes a QByteArray that is empty but not null, so EmptyFile
    // writes a file without bytes, while NoFile writes none.
    if (!c.file.isNull())
        AlbumFixture::write(labFile(), c.file);

    open([&](QWidget *dialog) {
        EXPECT_EQ(dialog->size(), QSize(240, 450));
        EXPECT_EQ(correlationRows(dialog), c.shown);
        test::clickButton(dialog, QStringLiteral("Close"));
    });
}

// The first file names 9x9 before 5x3 and the rows come out the other way round, so the order is
// that of the album sizes and not of the file. An UnOrderedList entry keeps its sorted place as a
// row of two empty texts. The lambda turns each case's name into part of the test's name, so names
// have to be unique and without spaces.
INSTANTIATE_TEST_SUITE_P(
    Files,
    CorrelationRowsTest,
    ::testing::Values(RowsCase{"Lines", "9x9=8x10\n5x3=8x10\n", {{"5x3", "8x10"}, {"9x9", "8x10"}}},
                      RowsCase{"NotOrderedEntriesLeaveEmptyRows",
                               "5x3=8x10\n6x4=UnOrderedList\n9x9=8x10\n",
                               {{"5x3", "8x10"}, {"", ""}, {"9x9", "8x10"}}},
                      RowsCase{"NoFile", QByteArray(), {{"No Correlations", ""}}},
                      RowsCase{"EmptyFile", "", {{"No Correlations", ""}}}),
    [](const auto &row) { return std::string(row.param.name); });

TEST_F(ImageOrderCorrelationTest, RemovingWithoutAChoiceAsksForOneAndTheInstructionsExplain)
{
    AlbumFixture::write(labFile(), "5x3=8x10\n");

    open([&](QWidget *dialog) {
        // No row has been clicked yet, so this raises the message checked below and removes
        // nothing.
        test::clickButton(dialog, QStringLiteral("Remove Correlation"));
        test::clickButton(dialog, QStringLiteral("Correlation instructions"));
        EXPECT_EQ(correlationRows(dialog), CorrelationRows({{"5x3", "8x10"}}));
        test::clickButton(dialog, QStringLiteral("Close"));
    });

    // The scripted user keeps the messages shown, so they can be examined after the dialog has
    // closed.
    const auto select = m_user->shownTitled(QStringLiteral("Select Size"));
    ASSERT_EQ(select.size(), 1u);
    EXPECT_EQ(select.front().message.text, "Please select a size correlation.");
    EXPECT_EQ(select.front().message.messageKind, UserDialogs::INFORMATION_MESSAGE);
    const auto instructions = m_user->shownTitled(QStringLiteral("Correlation Instructions"));
    ASSERT_EQ(instructions.size(), 1u);
    EXPECT_TRUE(instructions.front().message.text.startsWith(
        "<html>Size correlations allow you to link a non-standard Album Size that is <p>not offered"));
    EXPECT_EQ(test::fileBytes(labFile()), "5x3=8x10\n");
}

TEST_F(ImageOrderCorrelationTest, EachRemovalRewritesTheLabsFileAtOnce)
{
    AlbumFixture::write(labFile(), "5x3=8x10\n6x4=UnOrderedList\n9x9=8x10\n");

    open([&](QWidget *dialog) {
        clickCorrelationRow(dialog, QStringLiteral("9x9"));
        test::clickButton(dialog, QStringLiteral("Remove Correlation"));
        // Read while the dialog is still open, which shows that the write does not wait for Close.
        // The 6x4 entry stays in the file although its row is blank.
        EXPECT_EQ(test::fileBytes(labFile()), "5x3=8x10\n6x4=UnOrderedList\n");
        EXPECT_EQ(correlationRows(dialog), CorrelationRows({{"5x3", "8x10"}, {"", ""}}));
        // A removal clears the choice, so a row has to be clicked again before the next one.
        EXPECT_TRUE(correlationTable(dialog)->selectedItems().isEmpty());

        clickCorrelationRow(dialog, QStringLiteral("5x3"));
        test::clickButton(dialog, QStringLiteral("Remove Correlation"));
        EXPECT_EQ(test::fileBytes(labFile()), "6x4=UnOrderedList\n");
        test::clickButton(dialog, QStringLiteral("Close"));
    });
}

TEST_F(ImageOrderCorrelationTest, RemovingTheLastCorrelationLeavesAnEmptyFileAndNoCorrelations)
{
    AlbumFixture::write(labFile(), "5x3=8x10\n");

    open([&](QWidget *dialog) {
        clickCorrelationRow(dialog, QStringLiteral("5x3"));
        test::clickButton(dialog, QStringLiteral("Remove Correlation"));
        EXPECT_EQ(correlationRows(dialog), CorrelationRows({{"No Correlations", ""}}));
        // Removing the placeholder row changes nothing but writes the file again.
        clickCorrelationRow(dialog, QStringLiteral("No Correlations"));
        test::clickButton(dialog, QStringLiteral("Remove Correlation"));
        EXPECT_EQ(correlationRows(dialog), CorrelationRows({{"No Correlations", ""}}));
        test::clickButton(dialog, QStringLiteral("Close"));
    });

    // Removing the last link empties the file and does not delete it.
    EXPECT_TRUE(QFileInfo::exists(labFile()));
    EXPECT_EQ(test::fileBytes(labFile()), "");
}

TEST_F(ImageOrderCorrelationTest, AFailedRewriteIsLoggedAndTheRemovalStands)
{
    AlbumFixture::write(labFile(), "5x3=8x10\n9x9=8x10\n");

    open([&](QWidget *dialog) {
        // A folder in the file's place makes the rewrite fail.
        ASSERT_TRUE(QFile::remove(labFile()));
        ASSERT_TRUE(QDir().mkpath(labFile()));
        // Made after the folder is in place, and alive until the body ends, so the removal's
        // message falls within it.
        test::LogCapture log;
        clickCorrelationRow(dialog, QStringLiteral("9x9"));
        test::clickButton(dialog, QStringLiteral("Remove Correlation"));
        EXPECT_NE(log.text().find("COULD NOT WRITE THE SIZE CORRELATIONS"), std::string::npos) << log.text();
        EXPECT_EQ(correlationRows(dialog), CorrelationRows({{"5x3", "8x10"}}));
        EXPECT_TRUE(dialog->isVisible());
        test::clickButton(dialog, QStringLiteral("Close"));
    });

    // The folder still stands, so the failed write put nothing in its place.
    EXPECT_TRUE(QFileInfo(labFile()).isDir());
}

struct HandOverCase
{
    const char *name;
    bool removal;
    // True closes the window itself; false presses its Close button.
    bool closeBox;
    QMap<QString, QString> albumCorrelations;
    QStringList albumNoOrderList;
};

class CorrelationHandOverTest : public ImageOrderCorrelationTest,
                                public ::testing::WithParamInterface<HandOverCase>
{
};

TEST_P(CorrelationHandOverTest, TheOpenAlbumTakesOverTheLabsTableOnlyAfterARemoval)
{
    const HandOverCase &c = GetParam();
    AlbumFixture::write(labFile(), "5x3=8x10\n9x9=8x10\n");
    AlbumFixture::write(DataHome::getLabAlbumDoNotOrderSizeFile(), "11x14\n");
    // Given its own tables after both lab files are written, so 5x3 or 11x14 found in it later
    // must have come over when the dialog closed.
    BuildAlbum &album = openAlbum();

    open([&](QWidget *dialog) {
        if (c.removal) {
            clickCorrelationRow(dialog, QStringLiteral("9x9"));
            test::clickButton(dialog, QStringLiteral("Remove Correlation"));
        }
        // Nothing reaches the album while the dialog is open.
        EXPECT_EQ(album.getLabSizeCorrelations(), (QMap<QString, QString>{{"7x7", "5x7"}}));
        if (c.closeBox)
            dialog->close();
        else
            test::clickButton(dialog, QStringLiteral("Close"));
    });

    EXPECT_EQ(album.getLabSizeCorrelations(), c.albumCorrelations);
    EXPECT_EQ(album.orders().getNoOrderList(), c.albumNoOrderList);
}

// The takeover replaces the album's tables and does not merge them: with 9x9 removed the album
// holds 5x3 alone, and its own 7x7 is gone. The list with 11x14 comes over too, although the
// removal was of a link. Both ways of closing give the same result.
INSTANTIATE_TEST_SUITE_P(
    Closing,
    CorrelationHandOverTest,
    ::testing::Values(HandOverCase{"WithoutRemoval", false, false, {{"7x7", "5x7"}}, {}},
                      HandOverCase{"AfterRemovalByClose", true, false, {{"5x3", "8x10"}}, {"11x14"}},
                      HandOverCase{"AfterRemovalByTheCloseBox", true, true, {{"5x3", "8x10"}}, {"11x14"}}),
    [](const auto &row) { return std::string(row.param.name); });

// From the main window, as the photographer reaches it: the album builder's Settings menu.
class SizeCorrelationsMenuTest : public test::AlbumMainFixture
{
};

TEST_F(SizeCorrelationsMenuTest, TheSettingsItemListsTheLabsCorrelationsAndARemovalReachesTheOpenAlbum)
{
    const QString file = DataHome::getLabAlbumSizeCorrelationsFile();
    AlbumFixture::write(file, "5x3=8x10\n9x9=8x10\n");
    // A failed ASSERT inside a helper returns from the helper alone; this macro makes it end the
    // test as well.
    ASSERT_NO_FATAL_FAILURE(showColumn());
    ASSERT_NO_FATAL_FAILURE(openAlbum(writeThreeSides(record(QStringLiteral("1700000000001"), "Lee"))));
    // The album starts with a size for 9x9, so the null string found after the removal is a real
    // change.
    ASSERT_EQ(album().getBuildAlbum()->getOrderSize("9x9", "m1", "1"), "8x10");

    // The checks in the body would be skipped silently if the window did not show; the flag proves
    // that they ran.
    bool shown = false;
    const auto watch = test::whenWindowShows(QStringLiteral("Size Correlations"), [&](QWidget *dialog) {
        shown = true;
        EXPECT_EQ(dialog->parentWidget(), &window());
        // 115 pixels left of and 225 above the main window's centre.
        const QRect bounds = window().frameGeometry();
        // The halves are whole-number divisions: a width of 801 gives 400, and the dialog's left
        // edge lies 400 - 115 = 285 pixels right of the window's.
        EXPECT_EQ(dialog->pos(),
                  QPoint(bounds.x() + bounds.width() / 2 - 115, bounds.y() + bounds.height() / 2 - 225));
        EXPECT_EQ(correlationRows(dialog), CorrelationRows({{"5x3", "8x10"}, {"9x9", "8x10"}}));
        clickCorrelationRow(dialog, QStringLiteral("9x9"));
        test::clickButton(dialog, QStringLiteral("Remove Correlation"));
        test::clickButton(dialog, QStringLiteral("Close"));
    });
    chooseFrameItem({QStringLiteral("Settings"), QStringLiteral("Image Size Correlations")});

    EXPECT_TRUE(shown);
    EXPECT_EQ(test::fileBytes(file), "5x3=8x10\n");
    // A null string means that no order size is known. 5x3 keeps its size, so the removal touched
    // one link and not the table as a whole.
    EXPECT_TRUE(album().getBuildAlbum()->getOrderSize("9x9", "m1", "1").isNull());
    EXPECT_EQ(album().getBuildAlbum()->getOrderSize("5x3", "m1", "1"), "8x10");
}

} // namespace
} // namespace orvella
