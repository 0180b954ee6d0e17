// "Choose Default Mats", reached from the album builder's Settings menu over an open album: the
// numbers offered, the tiles of a number, choosing, switching numbers, and what is written on
// "Save and Close" and not written otherwise.

#include "album/ui/AlbumDefaultMats.h"

#include "album/AlbumMatPage.h"
#include "album/BuildAlbum.h"
#include "album/ui/AlbumDefaultMatsPane.h"
#include "album/ui/AlbumMatDefaultMats.h"

#include "framework/GuiThreadCheck.h"

#include "albumbuilder/AlbumMainFixture.h"
#include "support/QtThreadWarnings.h"
#include "support/TestFileReading.h"
#include "support/UiDriver.h"
#include "base/settings/DataHome.h"
#include "widgets/SelectionLook.h"

#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QTest>

#include <gtest/gtest.h>

namespace orvella {
namespace {

using test::AlbumCatalogueBuilder;
using test::AlbumFixture;

// The dialog is found by this window title, so choose() depends on the text matching exactly.
const QString kTitle = QStringLiteral("Choose Default Mats");

// Builds a catalogue mat with the given count of openings. When numImages is left empty, the tests
// expect the mat to be offered under that count; usualMats() passes "two" to get a mat that fits
// no number.
AlbumCatalogueBuilder::Mat
mat(const char *id, int openings, bool panorama = false, const char *numImages = "")
{
    AlbumCatalogueBuilder::Mat made{QString::fromLatin1(id), {}, panorama, QString::fromLatin1(numImages)};
    // The openings are numbered from 1, and the fourth value is the number less 2, so a mat of
    // four gets -1, 0, 1 and 2. With openings 0 the loop adds nothing and the caller supplies its
    // own, as the tile frame test does.
    for (int i = 1; i <= openings; ++i)
        made.openings.append({QString::number(i), "2", "2", QString::number(i - 2), "0", "Rectangle", ""});
    return made;
}

// Mats of 1, 2 and 4 openings, a panorama of one and a mat whose number of images is no number.
QList<AlbumCatalogueBuilder::Mat> usualMats()
{
    return {mat("7", 1), mat("8", 2), mat("9", 1, true), mat("10", 4), mat("11", 2, false, "two")};
}

// Fixture for the tests that open the dialog. A test first calls openAlbumOf(), which also sets
// m_dm, then choose() with a body that acts on the dialog. The static helpers read or click the
// dialog and are meant to be called from inside that body.
class AlbumDefaultMatsTest : public test::AlbumMainFixture
{
protected:
    // Opens an album of one empty side over a size with these mats and a mat "12" without
    // NumImages, the photographer's default mats file holding the bytes (none when null).
    void openAlbumOf(const QList<AlbumCatalogueBuilder::Mat> &mats, const QByteArray &dmFile = {})
    {
        AlbumCatalogueBuilder::Company company = AlbumFixture::albumCompany();
        AlbumFixture::albumSize(company).mats = mats;
        AlbumFixture::albumSize(company).extraXml
            = QStringLiteral("<AlbumMat ID='12' Pages='1'><MatImage ID='1' Width='2' Height='2' OffsetX='0' "
                             "OffsetY='0' Shape='Rectangle'/></AlbumMat>");
        // The catalogue has to be on disk before the album opens, since the album's mats come from
        // it.
        AlbumCatalogueBuilder(DataHome::getAlbumCompaniesProgramDirectory()).write(company);
        // The album reads the file as it opens.
        m_dm = AlbumFiling::getDefaultMatsFile(QStringLiteral("F"),
                                               QString::fromLatin1(AlbumFixture::SIZE_KEY));
        // Null and empty differ here: a null array leaves no file at all, while an empty but
        // non-null one would write an empty file.
        if (!dmFile.isNull()) {
            ASSERT_NO_FATAL_FAILURE(AlbumFixture::write(m_dm, dmFile));
        }
        // An ASSERT_ inside a helper returns only from that helper, so the wrapper is needed to
        // stop here as well.
        ASSERT_NO_FATAL_FAILURE(showColumn());
        ASSERT_NO_FATAL_FAILURE(openAlbum(writeAlbum(
            AlbumFixture::record(), {{QStringLiteral("1.ap"), {QStringLiteral("m1"), QString(), {}, {}}}})));
        // Proves that the album uses the very path the tests write and read; otherwise a check
        // that no file was written could pass while looking at the wrong place.
        ASSERT_EQ(album().getBuildAlbum()->getDefaultMatsFile(), m_dm);
    }

    // Settings > "Set Default Mats"; the body runs while the dialog is up and must close it.
    void choose(const std::function<void(AlbumDefaultMats &)> &body)
    {
        // The watch is set before the menu item is chosen, because the modal dialog runs inside
        // that call. The body therefore runs while chooseFrameItem() is still waiting, and the two
        // checks after it run once the dialog has gone.
        const auto watch = test::whenWindowShows(kTitle, [&body](QWidget *shown) {
            if (auto *dialog = qobject_cast<AlbumDefaultMats *>(shown))
                body(*dialog);
            else
                ADD_FAILURE() << "another window of the title";
            // A body that stopped at a failed assertion must not leave the modal dialog blocking.
            if (shown->isVisible()) {
                ADD_FAILURE() << "the dialog was left open";
                shown->close();
            }
        });
        chooseFrameItem({QStringLiteral("Settings"), QStringLiteral("Set Default Mats")});
        // Without this check a dialog that did not appear would skip the body and with it all of
        // its expectations.
        EXPECT_TRUE(watch->fired());
        EXPECT_EQ(test::findWindow(kTitle), nullptr);
    }

    static QComboBox *selector(AlbumDefaultMats &dialog)
    {
        return dialog.findChild<QComboBox *>(QStringLiteral("number-selector"));
    }
    // The selector's entries in the order shown, as text.
    static QStringList numbers(AlbumDefaultMats &dialog)
    {
        QStringList items;
        for (int i = 0; i < selector(dialog)->count(); ++i)
            items << selector(dialog)->itemText(i);
        return items;
    }
    // The selector's next or previous entry, by the keyboard.
    static void step(AlbumDefaultMats &dialog, Qt::Key key)
    {
        selector(dialog)->setFocus();
        QTest::keyClick(selector(dialog), key);
    }
    // The layout IDs of a pane's tiles in the pane's order. It serves both the list of mats and
    // the preview, which is a pane too.
    static QStringList tiles(const AlbumDefaultMatsPane &pane)
    {
        QStringList ids;
        for (const auto &tile : pane.getTiles())
            ids << tile->getMatLayoutID();
        return ids;
    }
    // Sends the click to the pane at the centre of the tile's rectangle, because the tiles are
    // painted by the pane and are not widgets of their own. The index must be that of a tile under
    // the number now shown.
    static void clickTile(AlbumDefaultMats &dialog, int index)
    {
        AlbumDefaultMatsPane *pane = dialog.getMatPane();
        QTest::mouseClick(pane, Qt::LeftButton, Qt::NoModifier, pane->getTileGeometry(index).center());
    }
    static QString shownMatId(AlbumDefaultMats &dialog)
    {
        return dialog.findChild<QLabel *>(QStringLiteral("mat-id"))->text();
    }
    // A hidden preview counts as showing nothing, whatever tiles it may still hold. An empty list
    // therefore does not tell a hidden preview from a visible one without tiles.
    static QStringList previewed(AlbumDefaultMats &dialog)
    {
        return dialog.getPreview()->isVisible() ? tiles(*dialog.getPreview()) : QStringList();
    }

    // Path of the default mats file for the fixture's company folder and size. It is set by
    // openAlbumOf() whether or not the file exists.
    QString m_dm;
};

TEST_F(AlbumDefaultMatsTest, OpensOnOneOverTheSizesWholeNumbersWithTheTilesOfOne)
{
    ASSERT_NO_FATAL_FAILURE(openAlbumOf(usualMats()));
    choose([this](AlbumDefaultMats &dialog) {
        EXPECT_EQ(dialog.size(), QSize(620, 540));
        EXPECT_TRUE(dialog.isModal());
        EXPECT_EQ(dialog.parentWidget(), &window());
        const QRect main = window().frameGeometry();
        // Exact centring of a 620 by 540 dialog would subtract 310 and 270. Subtracting 275 and
        // 235 puts it 35 pixels further right and down.
        EXPECT_EQ(dialog.pos(),
                  QPoint(main.x() + main.width() / 2 - 275, main.y() + main.height() / 2 - 235));
        EXPECT_EQ(dialog.findChild<QLabel *>(QStringLiteral("heading"))->text(),
                  "<html><font size=4><b>Default mats for : Velmora- Classic, Square");
        // Shows first that mat "12" was read from the catalogue. Only then does its absence from
        // the numbers and tiles below say anything about how the dialog sorts mats.
        ASSERT_EQ(dialog.getMatAttribute(AlbumFixture::matKey("12"), QStringLiteral("ID")), "12")
            << "the mat without NumImages";
        EXPECT_EQ(numbers(dialog), QStringList({"1", "2", "4"}))
            << "\"two\" and none are no number of images";
        EXPECT_EQ(selector(dialog)->currentText(), "1");
        EXPECT_EQ(dialog.getCurrentNumber(), 1);

        const AlbumDefaultMatsPane &pane = *dialog.getMatPane();
        // Mats "7" and "9" have one opening each. Mat "12" has one as well but states no
        // NumImages, so it is not among the tiles.
        ASSERT_EQ(tiles(pane), QStringList({AlbumFixture::matKey("7"), AlbumFixture::matKey("9")}));
        EXPECT_EQ(pane.getTileGeometry(0).size(), QSize(75, 75));
        EXPECT_EQ(pane.getTileGeometry(1).size(), QSize(155, 75)) << "the panorama";
        EXPECT_EQ(pane.getTiles().at(0)->getToolTip(), "7");
        EXPECT_TRUE(pane.getTiles().at(1)->isScaled());
        EXPECT_TRUE(dialog.findChild<QLabel *>(QStringLiteral("prompt"))->isVisible());
        EXPECT_EQ(previewed(dialog), QStringList());
        test::clickButton(&dialog, QStringLiteral("Cancel"));
    });
    // Cancelling with nothing chosen must not even create an empty file.
    EXPECT_FALSE(QFileInfo::exists(m_dm));
}

TEST_F(AlbumDefaultMatsTest, AChoiceForTwoIsShownAgainAfterVisitingFour)
{
    ASSERT_NO_FATAL_FAILURE(openAlbumOf(usualMats()));
    choose([](AlbumDefaultMats &dialog) {
        step(dialog, Qt::Key_Down);
        ASSERT_EQ(dialog.getCurrentNumber(), 2);
        ASSERT_EQ(tiles(*dialog.getMatPane()), QStringList({AlbumFixture::matKey("8")}));
        clickTile(dialog, 0);
        EXPECT_EQ(shownMatId(dialog), "8");
        ASSERT_EQ(previewed(dialog), QStringList({AlbumFixture::matKey("8")}));
        EXPECT_EQ(dialog.getMatPane()->getTiles().at(0)->getBackground(), SelectionLook::background());

        // The selector holds only 1, 2 and 4, so one step down from 2 lands on 4.
        step(dialog, Qt::Key_Down);
        EXPECT_EQ(dialog.getCurrentNumber(), 4);
        EXPECT_EQ(tiles(*dialog.getMatPane()), QStringList({AlbumFixture::matKey("10")}));
        // Nothing has been chosen for four, so the choice for two must not linger in the preview
        // or the mat ID.
        EXPECT_EQ(previewed(dialog), QStringList());
        EXPECT_EQ(shownMatId(dialog), "");

        step(dialog, Qt::Key_Up);
        EXPECT_EQ(dialog.getCurrentNumber(), 2);
        EXPECT_EQ(previewed(dialog), QStringList({AlbumFixture::matKey("8")}));
        EXPECT_EQ(shownMatId(dialog), "8");
        // Only the number that was clicked has an entry; visiting one and four adds none.
        EXPECT_EQ(dialog.getDefaults(), (QMap<int, QString>{{2, AlbumFixture::matKey("8")}}));
        test::clickButton(&dialog, QStringLiteral("Cancel"));
    });
}

// One way of leaving the dialog unsaved, together with the default mats file that lies on disk
// beforehand.
struct LeaveCase
{
    const char *name;
    QByteArray dmFile; // null: none
    bool byCloseBox;   // else "Cancel"
};

class LeavingWithoutSavingTest : public AlbumDefaultMatsTest, public ::testing::WithParamInterface<LeaveCase>
{
};

TEST_P(LeavingWithoutSavingTest, WritesNothingAndKeepsTheAlbumsDefaults)
{
    ASSERT_NO_FATAL_FAILURE(openAlbumOf(usualMats(), GetParam().dmFile));
    // The shared pointer is compared by address at the end, so the album must still hold the same
    // object and not just an equal one. Keeping it here also stops a new object from taking over
    // that address.
    const std::shared_ptr<const BuildAlbum::DefaultMats> before = album().getBuildAlbum()->getDefaultMats();
    choose([](AlbumDefaultMats &dialog) {
        // Tile 1 is mat "9", which differs from the stored "7", and the click under two adds a new
        // number. The dialog is thus left with both a changed and an added default.
        clickTile(dialog, 1);
        step(dialog, Qt::Key_Down);
        clickTile(dialog, 0);
        ASSERT_EQ(dialog.getDefaults().value(2), AlbumFixture::matKey("8"));
        if (GetParam().byCloseBox)
            dialog.close();
        else
            test::clickButton(&dialog, QStringLiteral("Cancel"));
    });
    // An existing file must be unchanged to the byte. That includes the line "x=7", which a
    // rewrite from the parsed defaults could drop.
    if (GetParam().dmFile.isNull())
        EXPECT_FALSE(QFileInfo::exists(m_dm));
    else
        EXPECT_EQ(test::fileBytes(m_dm), GetParam().dmFile);
    EXPECT_EQ(album().getBuildAlbum()->getDefaultMats(), before);
}

INSTANTIATE_TEST_SUITE_P(AlbumDefaultMats,
                         LeavingWithoutSavingTest,
                         ::testing::Values(LeaveCase{"CloseBox", QByteArray("1=C1_M2_S3_7\n"), true},
                                           LeaveCase{"Cancel", QByteArray("1=C1_M2_S3_7\n"), false},
                                           LeaveCase{"CancelWithoutFile", QByteArray(), false},
                                           LeaveCase{
                                               "CloseBoxOverAnUnreadableLine", QByteArray("x=7\n"), true}),
                         [](const auto &testCase) { return std::string(testCase.param.name); });

TEST_F(AlbumDefaultMatsTest, SaveAndCloseWritesEveryNumbersDefaultAndNewSidesStartWithThem)
{
    ASSERT_NO_FATAL_FAILURE(openAlbumOf(usualMats(), "1=C1_M2_S3_9\n4=C1_M2_S3_10\n"));
    // The counter may already hold violations from earlier, so only its growth during this test is
    // judged.
    const int violationsBefore = GuiThreadCheck::violationCount();
    const test::QtThreadWarnings threadWarnings;
    choose([](AlbumDefaultMats &dialog) {
        EXPECT_EQ(shownMatId(dialog), "9") << "the stored default shows as chosen";
        ASSERT_EQ(previewed(dialog), QStringList({AlbumFixture::matKey("9")}));
        EXPECT_EQ(dialog.getPreview()->getTiles().at(0)->getScalePercent(), QSize(50, 50));
        // Replaces the stored "9" by "7" for number one. Number two gets its first default next,
        // and number four keeps its stored one without being visited.
        clickTile(dialog, 0);
        EXPECT_EQ(previewed(dialog), QStringList({AlbumFixture::matKey("7")}));
        step(dialog, Qt::Key_Down);
        clickTile(dialog, 0);
        test::clickButton(&dialog, QStringLiteral("Save and Close"));
    });
    // The file is rewritten whole, in ascending order of number. The line for 4 survives although
    // the dialog did not show that number.
    EXPECT_EQ(test::fileBytes(m_dm), "1=C1_M2_S3_7\n2=C1_M2_S3_8\n4=C1_M2_S3_10\n");
    // Lets events still queued from saving run before the violations and warnings are counted.
    QCoreApplication::processEvents();
    EXPECT_EQ(GuiThreadCheck::violationCount(), violationsBefore);
    EXPECT_EQ(threadWarnings.seen(), 0);

    BuildAlbum &strip = *album().getBuildAlbum();
    strip.addGenericMats(1);
    // Side 1 was in the album before saving and side 2 has just been added. Both must report mat
    // "7", so the saved defaults also reach an empty side that already existed.
    for (const int index : {1, 2}) {
        const auto side = std::dynamic_pointer_cast<AlbumMatPage>(strip.getAlbumPage(index));
        ASSERT_NE(side, nullptr) << index;
        const std::optional<AlbumStrip::DefaultMat> first = side->getDefaultMat();
        ASSERT_TRUE(first.has_value()) << index;
        EXPECT_EQ(first->matId, AlbumFixture::matKey("7")) << index;
        EXPECT_FALSE(first->layout.isEmpty()) << index;
    }
}

// The mats of a catalogue and what the pane for number one must look like over them: its tiles,
// its height, whether the message shows and what is previewed.
struct PaneCase
{
    const char *name;
    QList<AlbumCatalogueBuilder::Mat> mats;
    QByteArray dmFile;
    int tiles;
    int height;
    bool message;
    QStringList preview;
};

class MatPaneTest : public AlbumDefaultMatsTest, public ::testing::WithParamInterface<PaneCase>
{
};

TEST_P(MatPaneTest, GrowsARowOfEightyPixelsForEveryFourMats)
{
    const PaneCase &row = GetParam();
    ASSERT_NO_FATAL_FAILURE(openAlbumOf(row.mats, row.dmFile));
    choose([&row](AlbumDefaultMats &dialog) {
        const AlbumDefaultMatsPane &pane = *dialog.getMatPane();
        EXPECT_EQ(int(pane.getTiles().size()), row.tiles);
        // The expected heights fit 150 + 80 x (places / 4) in whole numbers, with a panorama
        // taking two places. Three singles give 150, six give 150 + 80 = 230, and six with a
        // panorama take 8 places and give 150 + 160 = 310.
        EXPECT_EQ(pane.sizeHint(), QSize(350, row.height));
        const QLabel *message = pane.findChild<QLabel *>();
        ASSERT_NE(message, nullptr);
        EXPECT_EQ(message->isVisible(), row.message);
        // The label exists and holds its text in every case; only its visibility depends on there
        // being no mats.
        EXPECT_EQ(message->text(),
                  "<html>There are no mats available for the selected <p>number of images</p></html>");
        // In the last case no mat has one opening, yet the file names mat "8" as the default for
        // one. The preview shows that stored mat while the pane shows the message.
        EXPECT_EQ(previewed(dialog), row.preview);
        // Checks the real size of the pane and not its hint, so that no tile is cut off or out of
        // reach of a click.
        for (int i = 0; i < row.tiles; ++i)
            EXPECT_TRUE(QRect(QPoint(0, 0), pane.size()).contains(pane.getTileGeometry(i))) << i;
        test::clickButton(&dialog, QStringLiteral("Cancel"));
    });
}

INSTANTIATE_TEST_SUITE_P(
    AlbumDefaultMats,
    MatPaneTest,
    ::testing::Values(
        PaneCase{"SixSingles",
                 {mat("1", 1), mat("2", 1), mat("3", 1), mat("4", 1), mat("5", 1), mat("6", 1)},
                 {},
                 6,
                 230,
                 false,
                 {}},
        PaneCase{"ThreeSingles", {mat("1", 1), mat("2", 1), mat("3", 1)}, {}, 3, 150, false, {}},
        PaneCase{
            "SixSinglesAndAPanorama",
            {mat("1", 1), mat("2", 1), mat("3", 1), mat("4", 1), mat("5", 1), mat("6", 1), mat("9", 1, true)},
            {},
            7,
            310,
            false,
            {}},
        PaneCase{
            "NoMatOfOneWithItsStoredDefault", {mat("8", 2)}, "1=C1_M2_S3_8\n", 0, 150, true, {AlbumFixture::matKey("8")}}),
    [](const auto &testCase) { return std::string(testCase.param.name); });

struct FrameCase
{
    const char *name;
    const char *width; // of the one opening, in inches of the 10 x 10 album
    const char *height;
    QSize scale;
    bool framed;
};

class TileFrameTest : public AlbumDefaultMatsTest, public ::testing::WithParamInterface<FrameCase>
{
};

TEST_P(TileFrameTest, FramesScaledTilesAndOpeningsAcrossTheTile)
{
    const FrameCase &row = GetParam();
    // Starts without openings so that the case can set the size of the only one.
    AlbumCatalogueBuilder::Mat one = mat("7", 0);
    one.openings.append({"1", row.width, row.height, "0", "0", "Rectangle", ""});
    ASSERT_NO_FATAL_FAILURE(openAlbumOf({one}));
    choose([&row, this](AlbumDefaultMats &dialog) {
        // The tile is made by hand inside the dialog's run because its constructor takes the open
        // dialog. This lets the test set the scale and the background itself.
        AlbumMatDefaultMats tile(row.scale,
                                 false,
                                 QSize(10, 10),
                                 QSize(75, 75),
                                 AlbumFixture::matKey("7"),
                                 album().getBuildAlbum()->getMatLayout(AlbumFixture::matKey("7")),
                                 dialog);
        tile.setBackground(Qt::blue);
        // A new QImage has undefined contents, so the two pixels read below are only meaningful
        // because paint() sets them.
        QImage picture(75, 75, QImage::Format_RGB32);
        QPainter painter(&picture);
        tile.paint(painter);
        painter.end();
        // In each case the opening is 4 of 10 inches in at least one direction, or 30 of the 75
        // pixels, so it does not reach the corner. The corner is black only through the frame and
        // otherwise shows the background.
        EXPECT_EQ(QColor(picture.pixel(0, 0)), row.framed ? QColor(Qt::black) : QColor(Qt::blue));
        EXPECT_EQ(QColor(picture.pixel(37, 37)), QColor(Qt::white));
        test::clickButton(&dialog, QStringLiteral("Cancel"));
    });
}

// A frame is expected when the scale is below 100 percent in one direction, or when the opening
// spans the full 10 inches in width or height. Only the unscaled, inset opening goes without.
INSTANTIATE_TEST_SUITE_P(AlbumDefaultMats,
                         TileFrameTest,
                         ::testing::Values(FrameCase{"Inset", "4", "4", QSize(100, 100), false},
                                           FrameCase{"Scaled", "4", "4", QSize(50, 100), true},
                                           FrameCase{"FullWidth", "10", "4", QSize(100, 100), true},
                                           FrameCase{"FullHeight", "4", "10", QSize(100, 100), true}),
                         [](const auto &testCase) { return std::string(testCase.param.name); });

} // namespace
} // namespace orvella
