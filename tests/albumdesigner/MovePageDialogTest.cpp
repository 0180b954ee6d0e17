/*
 * Drives the album strip's pop-up menus with real mouse clicks and checks that moving, inserting
 * and removing sides changes the album in memory and its numbered page files alike. Each test
 * chooses an item with choose() and then compares sides(), read from the album, with filedSides(),
 * read from disk, against one expected order. Dialogs are answered by watchers or scripted replies
 * that must be in place before the item is clicked. Cancelled and failed commands have to leave
 * the album as it was, and expectIdle() checks that the user can go on working afterwards.
 */
#include "albumdesigner/MovePageDialog.h"

#include "album/AlbumMatPage.h"
#include "album/BuildAlbum.h"
#include "albumdesigner/AlbumMatPagePopUp.h"
#include "albumdesigner/AlbumStripView.h"
#include "image/ImageData.h"

#include "albumbuilder/AlbumMainFixture.h"
#include "support/QtThreadWarnings.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

namespace orvella {
namespace {

using test::ScriptedUser;

// The album builder shown with the three sides of AlbumMainFixture (m1 holding a.jpg, m2, m3
// without a layout), worked through the sides' pop-up menus; sides made blank read "+". Its size allows four
// entries, so three sides and the cover are at the page limit.
class AlbumSideStructureTest : public test::AlbumMainFixture
{
protected:
    // The column must show before the album opens and the strip is clicked. The assertions end
    // only this method when a step fails, and GoogleTest then skips the test body.
    void SetUp() override
    {
        AlbumMainFixture::SetUp();
        ASSERT_NO_FATAL_FAILURE(showColumn());
        ASSERT_NO_FATAL_FAILURE(
            openAlbum(writeThreeSides(AlbumMainFixture::record("1700000000001", "Smith"))));
        // The album's folder bears the id of its record, so this path has to match the id given to
        // record() just above.
        m_folder = kit->project->getProjectDir() + QStringLiteral("/Albums/1700000000001");
    }

    AlbumStripView &strip() const { return *album().getStripView(); }
    BuildAlbum &stripAlbum() const { return *album().getBuildAlbum(); }
    // The sides after the cover by mat id.
    QStringList sides() const
    {
        QStringList ids;
        const BuildAlbum::Pages pages = stripAlbum().getMatList();
        // Counting starts at 1 to leave out the cover, so the position in the returned list is one
        // less than the side's index.
        for (qsizetype i = 1; i < pages.size(); ++i) {
            const QString id = std::dynamic_pointer_cast<AlbumMatPage>(pages.at(i))->getMatID();
            // The fixture's mat ids begin with "m". The id of a side made blank is not known
            // beforehand, so it is shown as "+" to keep the expected lists fixed.
            ids << (id.startsWith(QLatin1Char('m')) ? id : QStringLiteral("+"));
        }
        return ids;
    }
    // The page files 1.ap onwards by the mat id each holds, as sides() names them.
    QStringList filedSides() const
    {
        QStringList ids;
        // The count stops at the first missing number, so a gap shows up as a shorter list: with
        // 1.ap and 3.ap on disk, only the first is reported.
        for (int i = 1; QFile::exists(m_folder + QStringLiteral("/%1.ap").arg(i)); ++i) {
            const QString id
                = AlbumPageFile::openAlbumPage(m_folder + QStringLiteral("/%1.ap").arg(i)).value("MatID");
            ids << (id.startsWith(QLatin1Char('m')) ? id : QStringLiteral("+"));
        }
        return ids;
    }
    static std::string text(const QStringList &names) { return names.join(QLatin1Char(' ')).toStdString(); }

    // Opens the side's pop-up with a right click on its mat and clicks the item.
    void choose(int index, const QString &item)
    {
        const QRect page = strip().pageRect(index);
        // Three pixels in from the corner the click falls on the mat's edge and not on an opening
        // or its image.
        QTest::mouseClick(&strip(), Qt::RightButton, Qt::NoModifier, page.topLeft() + QPoint(3, 3));
        QMenu *menu = strip().getPopUp().getMenu();
        ASSERT_NE(menu, nullptr);
        ASSERT_TRUE(menu->isVisible());
        for (QAction *action : menu->actions()) {
            if (action->text() == item) {
                ASSERT_TRUE(action->isEnabled());
                // The click goes to the item's place in the menu rather than to trigger(), so the
                // menu closes and acts as it does for a person.
                QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
                return;
            }
        }
        FAIL() << "no item " << item.toStdString();
    }
    // The cursor came back and the builder's menus are usable again.
    void expectIdle() const
    {
        EXPECT_NE(strip().cursor().shape(), Qt::WaitCursor);
        EXPECT_NE(frame()->cursor().shape(), Qt::WaitCursor);
        // The item is looked up afresh and checked for null first, since the next line
        // dereferences it.
        ASSERT_NE(frameItem({"File", "New Album"}), nullptr);
        EXPECT_TRUE(frameItem({"File", "New Album"})->isEnabled());
    }

    QString m_folder;
};

TEST_F(AlbumSideStructureTest, MoveToAsksForAPositionAndMovesTheSideThere)
{
    // It watches from before the first command, and its count is read once after the last case, so
    // a warning in any of the four rounds fails the test.
    const test::QtThreadWarnings threads;
    struct Case
    {
        const char *name;
        int side;
        int downPresses; // in "move-page", from 1; -1: Cancel, -2: the close box
        QStringList after;
    };
    // The cases share one album, and each begins with the order the previous one left. Moving side
    // 1 to place 3 turns m1 m2 m3 into m2 m3 m1; then side 2, which is m3, goes to place 1 and
    // gives m3 m2 m1. The last two must leave that order alone.
    const Case cases[] = {
        {"the first side to the last", 1, 2, {"m2", "m3", "m1"}},
        {"the second to the first", 2, 0, {"m3", "m2", "m1"}},
        {"cancelled", 2, -1, {"m3", "m2", "m1"}},
        {"closed", 2, -2, {"m3", "m2", "m1"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QMap<QString, QByteArray> before = test::AlbumFixture::snapshot(m_folder);
        bool looked = false;
        // The watcher is set up before the click, because the dialog is modal and has to be
        // answered while choose() is still running.
        const auto watch = test::whenWindowShows(QStringLiteral("Move Page To"), [&](QWidget *dialog) {
            looked = true;
            EXPECT_TRUE(dialog->isModal());
            EXPECT_EQ(dialog->parentWidget(), &window());
            EXPECT_EQ(dialog->minimumSize(), dialog->maximumSize()) << "not resizable";
            auto *box = dialog->findChild<QComboBox *>(QStringLiteral("move-page"));
            ASSERT_NE(box, nullptr);
            QStringList offered;
            for (int i = 0; i < box->count(); ++i)
                offered << box->itemText(i);
            // Three places for three sides: the cover is not offered as a target.
            EXPECT_EQ(offered, (QStringList{"1", "2", "3"}));
            // The number is captioned, so the photographer knows it is the side's new place.
            const QLabel *caption = nullptr;
            for (const QLabel *label : dialog->findChildren<QLabel *>()) {
                if (label->text() == QLatin1String("Move to page:"))
                    caption = label;
            }
            ASSERT_NE(caption, nullptr);
            EXPECT_LT(caption->geometry().right(), box->geometry().left());
            if (c.downPresses == -2) {
                dialog->close();
                return;
            }
            if (c.downPresses == -1) {
                test::clickButton(dialog, QStringLiteral("Cancel"));
                return;
            }
            // The box opens on "1", so two presses of the down key choose "3" and none leaves "1".
            for (int i = 0; i < c.downPresses; ++i)
                QTest::keyClick(box, Qt::Key_Down);
            test::clickButton(dialog, QStringLiteral("OK"));
        });

        choose(c.side, QStringLiteral("Move To"));

        // Without this check the cancelled cases would pass even if no dialog had appeared, as
        // they expect no change.
        ASSERT_TRUE(looked);
        EXPECT_EQ(test::findWindow(QStringLiteral("Move Page To")), nullptr);
        EXPECT_EQ(text(sides()), text(c.after));
        EXPECT_EQ(text(filedSides()), text(c.after));
        if (c.downPresses < 0) {
            // The whole folder is compared, so a cancelled move may not even rewrite a page file
            // with other bytes.
            EXPECT_EQ(test::AlbumFixture::snapshot(m_folder), before);
        }
        expectIdle();
    }
    EXPECT_EQ(threads.seen(), 0);
}

TEST_F(AlbumSideStructureTest, InsertSideConfirmsAtThePageLimitAndRemoveSideTakesItsImagesOut)
{
    ScriptedUser &user = *ScriptedUser::install();
    // The first question is answered with button 1, which cancels, and the second with button 0,
    // which goes on. The order of the two calls below depends on this.
    user.answerInTurn(QStringLiteral("Recommended capacity reached"),
                      {ScriptedUser::Reply{1, false, QString()}, ScriptedUser::Reply{0, false, QString()}});

    choose(2, QStringLiteral("Insert Side"));
    EXPECT_EQ(text(sides()), text({"m1", "m2", "m3"})) << "cancelled";
    EXPECT_EQ(user.shownTitled(QStringLiteral("Recommended capacity reached")).size(), 1u);

    choose(2, QStringLiteral("Insert Side"));
    EXPECT_EQ(user.shownTitled(QStringLiteral("Recommended capacity reached")).size(), 2u);
    // The blank side takes the place of the side that was clicked: m2 moves from place 2 to place
    // 3 and m3 behind it.
    EXPECT_EQ(text(sides()), text({"m1", "+", "m2", "m3"}));
    EXPECT_EQ(text(filedSides()), text({"m1", "+", "m2", "m3"}));
    EXPECT_EQ(strip().pageRect(4).isEmpty(), false) << "the strip is laid out for the new side";
    expectIdle();

    const std::shared_ptr<ImageData> a = kit->images.front();
    ASSERT_TRUE(a->isInAlbum());
    choose(1, QStringLiteral("Remove Side"));

    EXPECT_EQ(text(sides()), text({"+", "m2", "m3"}));
    EXPECT_EQ(text(filedSides()), text({"+", "m2", "m3"}));
    // Three sides are left, so the files close up to 1.ap to 3.ap and the last number must
    // disappear, or reopening the folder could find a stale side.
    EXPECT_FALSE(QFile::exists(m_folder + QStringLiteral("/4.ap")));
    EXPECT_FALSE(a->isInAlbum());
    // The order records are checked besides the image's own flag, as the two are kept apart and
    // could disagree.
    EXPECT_FALSE(stripAlbum().orders().getImagesInAlbum().contains(a->getID()));
    expectIdle();
}

TEST_F(AlbumSideStructureTest, ASideWhoseLastPageFileCannotGoKeepsItsImagesAndTheFileIsNamed)
{
    const QString last = m_folder + QStringLiteral("/3.ap");
    // Taking the last file away beforehand is what makes its removal fail. Removing a side
    // shortens the numbered files by one, so 3.ap is the file that would have to go, even though
    // side 1 is chosen.
    ASSERT_TRUE(QFile::remove(last));
    const std::shared_ptr<ImageData> a = kit->images.front();

    choose(1, QStringLiteral("Remove Side"));

    EXPECT_TRUE(
        test::waitUntil([] { return !shownTitled(QStringLiteral("Could not remove page")).empty(); }));
    ASSERT_EQ(shownTitled(QStringLiteral("Could not remove page")).size(), 1u);
    // The message must give the path of the file that could not go, not that of the side the user
    // clicked.
    EXPECT_TRUE(shownTitled(QStringLiteral("Could not remove page")).front().message.text.contains(last));
    EXPECT_EQ(text(sides()), text({"m1", "m2", "m3"}));
    const auto side = std::dynamic_pointer_cast<AlbumMatPage>(stripAlbum().getAlbumPage(1));
    // The side still holds its one image, so the failure was dealt with without emptying the side.
    EXPECT_EQ(side->getImageTable().size(), 1u);
    EXPECT_TRUE(a->isInAlbum());
    // The file on disk must still name the image as well, otherwise the next opening of the album
    // would lose it.
    EXPECT_TRUE(
        AlbumPageFile::openAlbumPage(m_folder + QStringLiteral("/1.ap")).values().contains(a->getID()));
    expectIdle();
}

} // namespace
} // namespace orvella
