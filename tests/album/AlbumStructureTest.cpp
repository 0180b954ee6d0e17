/*
 * Checks how inserting, removing and moving sides changes an album, both in memory and in its
 * numbered page files. Each test writes a small album to a temporary home, opens it, makes a
 * change with scripted answers to the questions, then compares the sides by name with the files on
 * disk. Later tests block files or stage a half-done change, and expect the album to be rolled
 * back, or finished at the next opening. The last two work as a pair: the parent starts the same
 * program as a child, kills it mid-change and replays its seeded steps to know what the album may
 * hold.
 */
#include "album/BuildAlbum.h"

#include "album/AlbumCompany.h"
#include "album/AlbumMatPage.h"
#include "album/AlbumMatPagePanorama.h"
#include "album/AlbumPageFile.h"

#include "album/AlbumPageJournal.h"
#include "base/AppState.h"

#include "support/AlbumFixture.h"
#include "support/RecordingAlbumViews.h"
#include "support/ScriptedUser.h"
#include "support/TempHomeTest.h"
#include "support/WriteCounter.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRandomGenerator>
#include <QSet>

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <iostream>

namespace orvella {
namespace {

using test::AlbumFixture;
using Page = AlbumPageFile::Content;
using Reply = test::ScriptedUser::Reply;

constexpr char PLAIN_MAT[] = "C1_M2_S3_7";
constexpr char PANORAMA_MAT[] = "C1_M2_S3_9";

// Albums whose sides are named by their mat ids: "mK" an ordinary side, two "p" ids in a row a
// panorama (its first side, then its second). A side that an operation makes blank reads "+".
class AlbumStructureTest : public test::TempHomeTest
{
protected:
    // The user script and the company settings are reset for each test, so questions counted or
    // limits set by an earlier one do not carry over. The base class goes first, since the
    // fixture's project folder lies in the home it prepares.
    void SetUp() override
    {
        TempHomeTest::SetUp();
        m_user = test::ScriptedUser::install();
        AlbumCompany::getInstance().resetAllMats();
        AlbumCompany::getInstance().resetCompanyAttributes();
        test::AlbumCatalogueBuilder::Company company = AlbumFixture::albumCompany();
        // The limit of 30 is what the page-limit tests count against: the question comes at 28
        // sides plus the cover. The other tests stay well below it.
        AlbumFixture::albumSize(company).maxPages = QStringLiteral("30");
        m_albums = std::make_unique<AlbumFixture>(pathInHome(QStringLiteral("Project")), company);
    }
    // Goes backwards through SetUp: the open album is dropped first, then the fixture that owns
    // its project, then the home they both lie in.
    void TearDown() override
    {
        m_album.reset();
        m_albums.reset();
        TempHomeTest::TearDown();
    }

    // Sides m1 to mN.
    static QStringList plainSides(int count)
    {
        QStringList ids;
        for (int i = 1; i <= count; ++i)
            ids << QStringLiteral("m%1").arg(i);
        return ids;
    }
    // m1 to m9 with the panorama pK, pK+1 in place of mK and mK+1.
    static QStringList withPanoramaAt(int first)
    {
        QStringList ids = plainSides(9);
        ids[first - 1] = QStringLiteral("p%1").arg(first);
        ids[first] = QStringLiteral("p%1").arg(first + 1);
        return ids;
    }

    // Replaces the album on disk and in m_album with one whose n-th id is stored in n.ap, and
    // remembers the ids so that nameOf can tell old sides from new. The "p" ids must come in
    // adjacent pairs, because a first half reads the id after it.
    BuildAlbum &open(const QStringList &ids)
    {
        std::vector<std::pair<QString, Page>> files;
        bool secondHalf = false;
        for (int i = 0; i < ids.size(); ++i) {
            const QString name = QStringLiteral("%1.ap").arg(i + 1);
            if (!ids.at(i).startsWith(QLatin1Char('p'))) {
                files.emplace_back(name, Page{ids.at(i), QString::fromLatin1(PLAIN_MAT), QString(), {}});
                continue;
            }
            // For p6 and p7 the flag is false at p6, which takes the next id, p7, as its opposite.
            // It is true at p7, which looks back to p6. The flag then flips back, ready for
            // another panorama.
            const QString opposite = secondHalf ? ids.at(i - 1) : ids.at(i + 1);
            files.emplace_back(name, Page{ids.at(i), QString::fromLatin1(PANORAMA_MAT), opposite, {}});
            secondHalf = !secondHalf;
        }
        // A test with several cases opens several albums in the same folder. Without this, a
        // higher-numbered page file or a staged change from the previous case would be read as
        // part of the new album.
        QDir(m_albums->albumFolder()).removeRecursively();
        m_folder = m_albums->writeAlbum(AlbumFixture::record(), files);
        m_original = ids;
        // The last argument opens the album as a window does, so an interrupted change found in
        // the folder would be settled here.
        m_album = std::make_unique<BuildAlbum>(AlbumFixture::record(), m_folder, true);
        EXPECT_TRUE(m_album->pageList().isOpened());
        return *m_album;
    }

    // Joined into one string, so a failed comparison prints both orders in full, readable on a
    // line each.
    static std::string text(const QStringList &names) { return names.join(QLatin1Char(' ')).toStdString(); }
    // Indexes count the cover as 0, so side(3) is m3 in a freshly opened album. The pointer is
    // looked up at the time of the call, so after a change the same index can give another side.
    std::shared_ptr<AlbumMatPage> side(int index) const
    {
        return std::dynamic_pointer_cast<AlbumMatPage>(m_album->getAlbumPage(index));
    }
    // A blank side gets an id that the test cannot predict, so an id outside the opened list is
    // shown as "+". This also means that two new sides look the same here.
    QString nameOf(const QString &matId) const
    {
        return m_original.contains(matId) ? matId : QStringLiteral("+");
    }
    // The sides after the cover, by name.
    QStringList sides() const
    {
        QStringList names;
        const BuildAlbum::Pages pages = m_album->getMatList();
        for (qsizetype i = 1; i < pages.size(); ++i)
            names << nameOf(std::dynamic_pointer_cast<AlbumMatPage>(pages.at(i))->getMatID());
        return names;
    }
    // The page files "1.ap" onwards, by the name of the side each holds; "?" for a missing one.
    QStringList filedSides() const
    {
        QStringList names;
        const QStringList files = QDir(m_folder).entryList({QStringLiteral("*.ap")}, QDir::Files);
        // The count of files sets how many numbers are tried. With 1.ap and 3.ap present the
        // result is the first side and "?", so a gap in the numbering shows up as a mismatch.
        for (int i = 1; i <= files.size(); ++i) {
            const QString path = m_folder + QStringLiteral("/%1.ap").arg(i);
            names << (QFile::exists(path) ? nameOf(AlbumPageFile::openAlbumPage(path).value("MatID"))
                                          : QStringLiteral("?"));
        }
        return names;
    }
    // The panoramas' halves, each with the side its file names as its opposite.
    QStringList opposites() const
    {
        QStringList pairs;
        for (int i = 1; i <= filedSides().size(); ++i) {
            const QMap<QString, QString> page
                = AlbumPageFile::openAlbumPage(m_folder + QStringLiteral("/%1.ap").arg(i));
            // A file without this key belongs to an ordinary side and is left out. A half stored
            // in 6.ap with id p4 and opposite p5 reads "6:p4>p5".
            if (page.contains(QStringLiteral("OppositePageID")))
                pairs << QStringLiteral("%1:%2>%3")
                             .arg(i)
                             .arg(nameOf(page.value("MatID")), nameOf(page.value("OppositePageID")));
        }
        return pairs;
    }
    std::size_t shown(const QString &title) const
    {
        // Pending events run first, so that a message which is posted rather than shown at once is
        // counted too.
        QCoreApplication::processEvents();
        return m_user->shownTitled(title).size();
    }
    // Moves the side at the index as "Move To" does, the person choosing the target.
    void moveThroughPopUp(int index, int target)
    {
        // The dialog takes its side from the pop-up and its target from the scripted answer, so
        // both must be set before it is shown.
        m_album->display().setPopUpMat(side(index));
        m_views.movePageAnswer = target;
        m_album->showMovePageDialog();
    }

    // The mat ids of the sides after the cover, as the album reads now: with a window (which
    // finishes or drops an interrupted change first) or without (which writes nothing).
    QStringList readMatIds(bool withWindow,
                           const QString &albumId = QString::fromLatin1(AlbumFixture::ALBUM_ID)) const
    {
        // A second, independent album is built from the folder, so the result comes from the files
        // and not from what m_album holds in memory.
        BuildAlbum album(AlbumFixture::record(albumId), m_albums->albumFolder(albumId), withWindow);
        EXPECT_TRUE(album.pageList().isOpened());
        QStringList ids;
        const BuildAlbum::Pages pages = album.getMatList();
        for (qsizetype i = 1; i < pages.size(); ++i)
            ids << std::dynamic_pointer_cast<AlbumMatPage>(pages.at(i))->getMatID();
        return ids;
    }
    // The files and folders directly in the album's folder, sorted.
    QStringList albumFolderEntries(const QString &albumId = QString::fromLatin1(AlbumFixture::ALBUM_ID)) const
    {
        QStringList names
            = QDir(m_albums->albumFolder(albumId)).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
        // Sorted as text, 10.ap comes before 2.ap. restingEntries sorts in the same way, which is
        // what makes the two lists comparable.
        names.sort();
        return names;
    }
    // What the album's folder holds when no change is under way: the record and the page files
    // 1.ap to <count>.ap, sorted.
    static QStringList restingEntries(int count,
                                      const QString &albumId = QString::fromLatin1(AlbumFixture::ALBUM_ID))
    {
        QStringList names{albumId + QStringLiteral(".album")};
        for (int i = 1; i <= count; ++i)
            names << QStringLiteral("%1.ap").arg(i);
        names.sort();
        return names;
    }

    std::shared_ptr<test::ScriptedUser> m_user;
    // Stands in for the views: it supplies the target of a move and records which side the
    // designer was asked to show.
    test::RecordingAlbumViews m_views;
    std::unique_ptr<AlbumFixture> m_albums;
    std::unique_ptr<BuildAlbum> m_album;
    QString m_folder;
    // The ids given to the last open(), against which nameOf decides what is new.
    QStringList m_original;
};

// Hears the strip lay itself out; the test's call runs inside the change that asked for it.
class LayoutHook : public BuildAlbum::Display
{
public:
    void pagesChanged() override
    {
        // A layout outside a prepared test has no function set, and calling an empty std::function
        // would throw.
        if (onLayout)
            onLayout();
    }
    void labelChanged(const AlbumMat *) override {}
    void pageChanged(const AlbumMat *) override {}
    void preferredSizeChanged(const QSize &) override {}
    void cursorChanged(int) override {}

    std::function<void()> onLayout;
};

// ---- The page limit and inserting ------------------------------------------------------------

TEST_F(AlbumStructureTest, ThePageLimitIsReachedAtExactlyMaxPagesLessOneEntries)
{
    struct Case
    {
        int sides;
        bool atMax;
    };
    // The cover counts as an entry: 27 sides make 28 entries, 28 make 29 and 29 make 30. With a
    // limit of 30 just the middle one matches, so the check is an equality and an album already
    // past that point is not reported.
    for (const Case c : {Case{27, false}, Case{28, true}, Case{29, false}}) {
        SCOPED_TRACE(c.sides);
        open(plainSides(c.sides));
        EXPECT_EQ(m_album->isAlbumAtPageMax(), c.atMax);
        m_album.reset();
    }
}

TEST_F(AlbumStructureTest, InsertingAtThePageLimitAsksFirstAndCancelChangesNothing)
{
    open(plainSides(28));
    const QMap<QString, QByteArray> before = AlbumFixture::snapshot(m_folder);
    // The replies are used up in order. Button 1 cancels the first insertion and button 0 accepts
    // the second, so the same call is seen to do nothing and then to go through.
    m_user->answerInTurn(QStringLiteral("Recommended capacity reached"),
                         {Reply{1, false, QString()}, Reply{0, false, QString()}});

    side(3)->insertMat();

    EXPECT_EQ(shown(QStringLiteral("Recommended capacity reached")), 1u);
    EXPECT_EQ(text(sides()), text(plainSides(28)));
    EXPECT_EQ(AlbumFixture::snapshot(m_folder), before);

    side(3)->insertMat();

    QStringList expected = plainSides(28);
    // Side indexes start at 1 because of the cover, list positions at 0, so a side inserted before
    // index 3 stands at position 2.
    expected.insert(2, QStringLiteral("+"));
    EXPECT_EQ(text(sides()), text(expected));
    EXPECT_EQ(text(filedSides()), text(expected));
}

TEST_F(AlbumStructureTest, InsertingPutsABlankSideBeforeTheSideAndWritesEveryPageFile)
{
    open(plainSides(9));
    // Created after open(), so the writes that set up the album are not counted.
    test::WriteCounter writes({m_folder});

    side(3)->insertMat();

    const QStringList expected{"m1", "m2", "+", "m3", "m4", "m5", "m6", "m7", "m8", "m9"};
    EXPECT_EQ(text(sides()), text(expected));
    EXPECT_EQ(text(filedSides()), text(expected));
    // The new last file is made in place; every other one is replaced.
    writes.drain();
    // Even 1.ap and 2.ap, whose sides do not move, are expected to be written once: a change
    // rewrites the whole album instead of just the part after the insertion.
    for (int i = 1; i <= 9; ++i)
        EXPECT_EQ(writes.writesOf(m_folder + QStringLiteral("/%1.ap").arg(i)), 1) << i;
    // Ten sides and the cover make 11 entries. Comparing the current size with the size for 11
    // shows that the strip was resized after the change.
    EXPECT_EQ(m_album->display().getPreferredSize(), m_album->display().getPreferredSize(11));
    EXPECT_EQ(side(3)->getIndexLabel(), "#3");
    EXPECT_EQ(m_user->shownCount(), 0u) << "nothing to confirm below the limit and without panoramas";
}

// ---- Following the change in the full-screen designer ------------------------------------------

TEST_F(AlbumStructureTest, InTheDesignerEachChangeShowsTheSpreadItTouched)
{
    struct Case
    {
        const char *name;
        bool inDesigner;
        int shownBefore; // the index the designer shows before the change; 0 for none
        // Each change looks its side up when it runs, not when the table is built. At that point
        // no album is open yet.
        std::function<void()> change;
        int shownIndex; // -1 when nothing is shown
        bool bothSides;
    };
    // Moving 2 to 6 shifts sides 3 to 6 down by one, so the designer at index 4 has to show the
    // side that arrived there. Moving 2 to 4 touches nothing at index 8, so no view is expected.
    // After the last of nine sides is removed, index 8 has no partner and is shown alone.
    const Case cases[] = {
        {"insert: the new side", true, 0, [this] { side(3)->insertMat(); }, 3, true},
        {"insert outside the designer", false, 0, [this] { side(3)->insertMat(); }, -1, true},
        {"remove: the side now there", true, 0, [this] { side(3)->removeMat(); }, 3, true},
        {"remove the last: the one before, alone", true, 0, [this] { side(9)->removeMat(); }, 8, false},
        {"move across the shown spread", true, 4, [this] { moveThroughPopUp(2, 6); }, 4, true},
        {"move beside the shown spread", true, 8, [this] { moveThroughPopUp(2, 4); }, -1, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        open(plainSides(9));
        m_views.inDesigner = c.inDesigner;
        // This is a plain pointer into the open album. It is cleared at the end of the case,
        // before the album that owns the side goes away.
        m_views.fullScreenSide = c.shownBefore > 0 ? side(c.shownBefore).get() : nullptr;
        m_views.shownFullScreen.clear();

        c.change();

        if (c.shownIndex < 0) {
            EXPECT_TRUE(m_views.shownFullScreen.empty());
        } else {
            ASSERT_EQ(m_views.shownFullScreen.size(), 1u);
            // The expected side is fetched after the change, so it is the one now at that index
            // and not the one that was there before.
            EXPECT_EQ(m_views.shownFullScreen.front().first, m_album->getAlbumPage(c.shownIndex).get());
            EXPECT_EQ(m_views.shownFullScreen.front().second, c.bothSides);
        }
        m_views.inDesigner = false;
        m_views.fullScreenSide = nullptr;
        m_album.reset();
    }
}

// ---- Splitting panoramas ---------------------------------------------------------------------

TEST_F(AlbumStructureTest, OnlyAPanoramaOnAnEvenIndexAfterTheSideIsSplit)
{
    struct Case
    {
        int panoramaAt;
        int sideAt;
        bool splits;
    };
    // A change at side 3 shifts a panorama at 6 and 7 to an odd start, which splits it. One at 7
    // and 8 would start on an even index instead. A side at 8 lies behind the panorama and does
    // not shift it.
    for (const Case c : {Case{6, 3, true}, Case{7, 3, false}, Case{6, 8, false}, Case{6, 1, true}}) {
        SCOPED_TRACE(testing::Message() << "panorama at " << c.panoramaAt << ", side at " << c.sideAt);
        open(withPanoramaAt(c.panoramaAt));
        EXPECT_EQ(m_album->causesPanOffset(*side(c.sideAt)), c.splits);
        m_album.reset();
    }
}

TEST_F(AlbumStructureTest, InsertingOrRemovingWhereAPanoramaWouldSplitAsksAndOnlyOkGoesOn)
{
    struct Case
    {
        const char *title;
        bool insert;
        int answer; // of OK and Cancel
        QStringList after;
    };
    const Case cases[] = {
        {"Insert Mat Operation", true, 1, withPanoramaAt(6)},
        {"Insert Mat Operation", true, 0, {"m1", "m2", "+", "m3", "m4", "m5", "p6", "p7", "m8", "m9"}},
        {"Remove Mat Operation", false, 1, withPanoramaAt(6)},
        {"Remove Mat Operation", false, 0, {"m1", "m2", "m4", "m5", "p6", "p7", "m8", "m9"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.title << " answered " << c.answer);
        // A fresh script for each case starts the count of shown questions at zero, so exactly one
        // can be expected each time.
        m_user = test::ScriptedUser::install();
        m_user->answer(QString::fromLatin1(c.title), Reply{c.answer, false, QString()});
        open(withPanoramaAt(6));
        const QMap<QString, QByteArray> before = AlbumFixture::snapshot(m_folder);

        if (c.insert)
            side(3)->insertMat();
        else
            side(3)->removeMat();

        EXPECT_EQ(shown(QString::fromLatin1(c.title)), 1u);
        EXPECT_EQ(text(sides()), text(c.after));
        EXPECT_EQ(text(filedSides()), text(c.after));
        // A cancelled question must leave the files byte for byte as they were. After OK the files
        // are judged by the order of sides above.
        if (c.answer == 1) {
            EXPECT_EQ(AlbumFixture::snapshot(m_folder), before);
        }
        m_album.reset();
    }
}

// ---- Moving ----------------------------------------------------------------------------------

TEST_F(AlbumStructureTest, MovingASideOrAPanoramaPutsItAtTheTargetAndRewritesThePageFiles)
{
    struct Case
    {
        const char *name;
        QStringList before;
        int side;
        int target;
        QStringList after;
        const char *asked; // the title of the question, or null
    };
    // A panorama moved to 7 takes 6 and 7, the even-started pair around the target. Moved to 1 it
    // takes 2 and 3, as the cover holds index 0. A single side dropped on a panorama never lands
    // between its halves: moved from 2 to 6 it ends at 5, with the panorama still at 6 and 7, and
    // the question is asked all the same.
    const Case cases[] = {
        {"forward", plainSides(9), 2, 5, {"m1", "m3", "m4", "m5", "m2", "m6", "m7", "m8", "m9"}, nullptr},
        {"back to the cover's spread",
         plainSides(9),
         5,
         1,
         {"m5", "m1", "m2", "m3", "m4", "m6", "m7", "m8", "m9"},
         nullptr},
        {"to the last side",
         plainSides(9),
         1,
         9,
         {"m2", "m3", "m4", "m5", "m6", "m7", "m8", "m9", "m1"},
         nullptr},
        {"a panorama to an odd target",
         withPanoramaAt(4),
         4,
         7,
         {"m1", "m2", "m3", "m6", "m7", "p4", "p5", "m8", "m9"},
         nullptr},
        {"a panorama by its second side",
         withPanoramaAt(4),
         5,
         7,
         {"m1", "m2", "m3", "m6", "m7", "p4", "p5", "m8", "m9"},
         nullptr},
        {"a panorama to the cover's spread",
         withPanoramaAt(4),
         4,
         1,
         {"m1", "p4", "p5", "m2", "m3", "m6", "m7", "m8", "m9"},
         nullptr},
        {"past a panorama, confirmed",
         withPanoramaAt(6),
         2,
         8,
         {"m1", "m3", "m4", "m5", "p6", "p7", "m8", "m2", "m9"},
         "Move"},
        {"back onto a panorama's second side goes before it",
         withPanoramaAt(6),
         9,
         7,
         {"m1", "m2", "m3", "m4", "m5", "m9", "p6", "p7", "m8"},
         "Move"},
        {"on onto a panorama's first side goes before it",
         withPanoramaAt(6),
         2,
         6,
         {"m1", "m3", "m4", "m5", "m2", "p6", "p7", "m8", "m9"},
         "Move"},
        {"on onto a panorama's second side goes after it",
         withPanoramaAt(6),
         2,
         7,
         {"m1", "m3", "m4", "m5", "p6", "p7", "m2", "m8", "m9"},
         "Move"},
    };
    // In this question button 1 goes ahead and button 0 cancels, the reverse of the insert and
    // remove questions. The reply stays in force for every case in the table.
    m_user->answer(QStringLiteral("This operation will cause a panorama"), Reply{1, false, QString()});
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The same script serves all cases, so the questions already shown are subtracted to get
        // the count for this case alone.
        const std::size_t askedBefore = m_user->shownTitled(QStringLiteral("Move")).size();
        open(c.before);

        moveThroughPopUp(c.side, c.target);

        EXPECT_EQ(text(sides()), text(c.after));
        EXPECT_EQ(text(filedSides()), text(c.after));
        EXPECT_EQ(shown(QStringLiteral("Move")) - askedBefore, c.asked ? 1u : 0u);
        for (int i = 1; i <= c.after.size(); ++i)
            EXPECT_EQ(side(i)->getIndexLabel(), QStringLiteral("#%1").arg(i));
        m_album.reset();
    }
}

TEST_F(AlbumStructureTest, MoveToOffersEverySideAndAMoveThatCannotBeDoneLeavesTheAlbum)
{
    open(plainSides(12));
    moveThroughPopUp(4, 1);
    // Twelve is the number of sides without the cover, which is the range of targets offered.
    EXPECT_EQ(m_views.calls.last(), "askMovePage 12");
    EXPECT_EQ(sides().first(), "m4");

    struct Case
    {
        const char *name;
        QStringList before;
        int side;
        std::optional<int> target; // none: the dialog was cancelled
        const char *shown;
    };
    // The three ways to fail differ in what the person sees: nothing after a cancelled dialog, a
    // message for target 10 of 9, and the panorama question when the move itself is declined.
    const Case cases[] = {
        {"cancelled", plainSides(9), 2, std::nullopt, nullptr},
        {"beyond the last side", plainSides(9), 2, 10, "Could not move to location"},
        {"splitting a panorama, cancelled", withPanoramaAt(6), 2, 8, "Move"},
    };
    m_user->answer(QStringLiteral("This operation will cause a panorama"), Reply{0, false, QString()});
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        m_album.reset();
        open(c.before);
        const QMap<QString, QByteArray> before = AlbumFixture::snapshot(m_folder);
        const std::size_t shownBefore = m_user->shownCount();

        // Written out instead of calling moveThroughPopUp, which takes a plain number and cannot
        // pass on a cancelled dialog.
        m_album->display().setPopUpMat(side(c.side));
        m_views.movePageAnswer = c.target;
        m_album->showMovePageDialog();

        QCoreApplication::processEvents();
        EXPECT_EQ(text(sides()), text(c.before));
        EXPECT_EQ(AlbumFixture::snapshot(m_folder), before);
        ASSERT_EQ(m_user->shownCount() - shownBefore, c.shown ? 1u : 0u);
        if (c.shown) {
            EXPECT_EQ(m_user->shown().back().message.title, c.shown);
        }
    }
}

// ---- Removing --------------------------------------------------------------------------------

TEST_F(AlbumStructureTest, RemovingASideDeletesTheLastPageFileAndWritesTheOthersUnderTheirNewNumbers)
{
    open(plainSides(9));
    test::WriteCounter writes({m_folder});

    side(3)->removeMat();

    const QStringList expected{"m1", "m2", "m4", "m5", "m6", "m7", "m8", "m9"};
    EXPECT_EQ(text(sides()), text(expected));
    EXPECT_EQ(text(filedSides()), text(expected));
    EXPECT_FALSE(QFile::exists(m_folder + QStringLiteral("/9.ap")));
    writes.drain();
    // The eight remaining files are each written once, including those before the removed side.
    // Their number is fixed by the new order, so m4 is now in 3.ap.
    for (int i = 1; i <= 8; ++i)
        EXPECT_EQ(writes.writesOf(m_folder + QStringLiteral("/%1.ap").arg(i)), 1) << i;
    EXPECT_EQ(m_album->display().getPreferredSize(), m_album->display().getPreferredSize(9));
}

TEST_F(AlbumStructureTest, ALastPageFileThatCannotBeDeletedKeepsTheSideAndSaysWhichFile)
{
    open(plainSides(9));
    const QString last = m_folder + QStringLiteral("/9.ap");
    // With 9.ap already gone, the album's own attempt to delete it cannot succeed. The side must
    // then stay in the album, and the message must give the full path.
    ASSERT_TRUE(QFile::remove(last));

    side(3)->removeMat();

    EXPECT_EQ(text(sides()), text(plainSides(9)));
    ASSERT_EQ(shown(QStringLiteral("Could not remove page")), 1u);
    EXPECT_EQ(
        m_user->shownTitled(QStringLiteral("Could not remove page")).front().message.text,
        QStringLiteral("<html>The album page could not be removed because the file we need to delete:<p>")
            + last + QStringLiteral("<p>is read only."));
}

TEST_F(AlbumStructureTest, RemovingEitherSideOfAPanoramaRemovesBoth)
{
    // Removing both halves shifts the sides behind them by two, so no even start becomes odd and
    // no question is due. m8, for example, goes from index 8 to 6.
    for (const int half : {6, 7}) {
        SCOPED_TRACE(half);
        open(withPanoramaAt(6));

        side(half)->removeMat();

        const QStringList expected{"m1", "m2", "m3", "m4", "m5", "m8", "m9"};
        EXPECT_EQ(text(sides()), text(expected));
        EXPECT_EQ(text(filedSides()), text(expected));
        EXPECT_TRUE(opposites().isEmpty()) << opposites().join(' ').toStdString();
        EXPECT_EQ(shown(QStringLiteral("Remove Mat Operation")), 0u);
        m_album.reset();
    }
}

TEST_F(AlbumStructureTest, MovedPanoramaFilesStillNameEachOther)
{
    open(withPanoramaAt(4));
    moveThroughPopUp(4, 7);
    // The opposite is stored as a mat id and not as a file number, so the link holds when p4 and
    // p5 move from 4.ap and 5.ap to 6.ap and 7.ap.
    EXPECT_EQ(text(opposites()), text((QStringList{"6:p4>p5", "7:p5>p4"})));
}

// ---- Changes the album's files cannot take -------------------------------------------------------

TEST_F(AlbumStructureTest, AChangeWhoseFilesCannotBeginLeavesTheAlbumAndSaysSo)
{
    struct Case
    {
        const char *name;
        std::function<void()> change;
    };
    const Case cases[] = {
        {"insert", [this] { side(3)->insertMat(); }},
        {"remove", [this] { side(3)->removeMat(); }},
        {"move", [this] { moveThroughPopUp(2, 5); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        m_user = test::ScriptedUser::install();
        open(plainSides(9));
        // A file where the folder of a change's new pages belongs.
        AlbumFixture::write(m_folder + QStringLiteral("/NewPages"), "in the way");
        // Taken after the blocking file is written, so that file is part of what must remain. The
        // next open() clears it away with the folder.
        const QMap<QString, QByteArray> before = AlbumFixture::snapshot(m_folder);

        c.change();

        EXPECT_EQ(text(sides()), text(plainSides(9)));
        EXPECT_EQ(AlbumFixture::snapshot(m_folder), before);
        ASSERT_EQ(shown(QStringLiteral("Could not save album pages")), 1u);
        EXPECT_TRUE(m_user->shownTitled(QStringLiteral("Could not save album pages"))
                        .front()
                        .message.text.contains(m_folder + QStringLiteral("/NewPages")));
        m_album.reset();
    }
}

TEST_F(AlbumStructureTest, APageThatCannotBeWrittenDuringAChangePutsTheSidesBackAndKeepsTheFiles)
{
    open(plainSides(9));
    const QMap<QString, QByteArray> before = AlbumFixture::snapshot(m_folder);
    LayoutHook hook;
    // Once the change is under way, a folder takes the name of the third side's new page.
    bool taken = false;
    // The first layout comes after the sides have changed in memory but before the third page is
    // staged, which puts the failure in the middle of the change. A directory with something in it
    // cannot be replaced by a page file. The flag keeps later layouts, such as one for the
    // restored order, from making the folder again.
    hook.onLayout = [this, &taken] {
        if (!taken)
            taken = QDir().mkpath(AlbumPageJournal::stagedPageFile(m_folder, 3) + QStringLiteral("/taken"));
    };
    m_album->display().setDisplay(&hook);

    side(3)->insertMat();

    // The hook is local to the test while the album lives on until TearDown, so it must be
    // detached before it goes out of scope.
    m_album->display().setDisplay(nullptr);
    EXPECT_EQ(text(sides()), text(plainSides(9)));
    for (int i = 1; i <= 9; ++i)
        EXPECT_EQ(side(i)->getIndexLabel(), QStringLiteral("#%1").arg(i));
    // Nine sides and the cover make 10 entries again, so the strip's size was put back along with
    // the order.
    EXPECT_EQ(m_album->display().getPreferredSize(), m_album->display().getPreferredSize(10));
    EXPECT_EQ(AlbumFixture::snapshot(m_folder), before);
    EXPECT_EQ(shown(QStringLiteral("Could not save album pages")), 1u);
}

TEST_F(AlbumStructureTest, AChangedPageThatCannotBePutInPlaceIsReadFromTheChangeUntilItIs)
{
    open(plainSides(9));
    // A folder holds the name of the tenth page file.
    QDir().mkpath(m_folder + QStringLiteral("/10.ap/taken"));

    // Staging works here, but 10.ap cannot be put in place because a folder that is not empty has
    // its name. The change is already decided by then, so it stands and is not rolled back.
    side(3)->insertMat();

    QStringList expected = plainSides(9);
    expected.insert(2, QStringLiteral("+"));
    EXPECT_EQ(text(sides()), text(expected));
    // The real ids are kept here, not "+", so the reads below must find the very same blank side
    // and not just some new one.
    QStringList changed;
    for (int i = 1; i <= 10; ++i)
        changed << side(i)->getMatID();
    m_album.reset();
    // Both readings must see the tenth side while 10.ap is still blocked, so they have to take it
    // from the staged pages. The one with a window may try to finish the change, but cannot yet.
    EXPECT_EQ(readMatIds(false), changed);
    EXPECT_EQ(readMatIds(true), changed);

    QDir(m_folder + QStringLiteral("/10.ap")).removeRecursively();
    EXPECT_EQ(readMatIds(true), changed);
    // Once the name is free, an opening completes the change: ten page files and the record are
    // left, and the staging folder is gone.
    EXPECT_EQ(albumFolderEntries(), restingEntries(10));
}

// ---- A kill at any instant -----------------------------------------------------------------------

TEST_F(AlbumStructureTest, AnOpeningFinishesASwitchedChangeAndDropsOneThatWasNot)
{
    // The album's files as a kill leaves them partway through removing the side m3 of m1 to m9:
    // the change's new pages staged, its record written or not, and some new pages already in
    // place.
    struct Case
    {
        const char *name;
        bool switched;
        int inPlace; // page files already replaced by the change's new pages
        bool lastGone;
    };
    const Case cases[] = {
        {"staged, not switched", false, 0, false},
        {"switched, nothing in place", true, 0, false},
        {"switched, half in place", true, 4, false},
        {"switched, every page in place", true, 8, false},
        {"switched, the last page file gone", true, 8, true},
    };
    const QStringList removed{"m1", "m2", "m4", "m5", "m6", "m7", "m8", "m9"};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        open(plainSides(9));
        // The album is closed before its files are rearranged by hand, so the open object plays no
        // part in what the readings find.
        m_album.reset();
        const QString staging = m_folder + QStringLiteral("/NewPages");
        // With four in place, 1.ap to 4.ap hold m1, m2, m4 and m5, while the old 5.ap still holds
        // m5. Reading the numbered files alone would give m5 twice, so the staged 5 to 8 must take
        // precedence.
        for (int i = 1; i <= removed.size(); ++i) {
            const Page page{removed.at(i - 1), QString::fromLatin1(PLAIN_MAT), QString(), {}};
            const QString target = i <= c.inPlace ? m_folder + QStringLiteral("/%1.ap").arg(i)
                                                  : AlbumPageJournal::stagedPageFile(m_folder, i);
            // Made even when every page goes straight to its final name, because the switch record
            // below is written into this folder.
            QDir().mkpath(staging);
            ASSERT_TRUE(AlbumPageFile::writeAlbumPage(target, page).ok());
        }
        // The presence of this record separates a change to be finished from one to be dropped.
        // Its content matches the eight sides that remain.
        if (c.switched)
            AlbumFixture::write(staging + QStringLiteral("/Switch"), "8\n");
        if (c.lastGone) {
            ASSERT_TRUE(QFile::remove(m_folder + QStringLiteral("/9.ap")));
        }
        const QStringList expected = c.switched ? removed : plainSides(9);
        const QMap<QString, QByteArray> before = AlbumFixture::snapshot(m_folder);

        // The reading without a window has to come first, since the opening with one settles the
        // folder and leaves nothing interrupted to read.
        EXPECT_EQ(text(readMatIds(false)), text(expected)) << "read without a window";
        EXPECT_EQ(AlbumFixture::snapshot(m_folder), before) << "a read without a window writes nothing";
        EXPECT_EQ(text(readMatIds(true)), text(expected)) << "opened with a window";
        // Checks the clean-up as well as the order: a finished removal leaves no 9.ap, a dropped
        // one keeps all nine files, and neither leaves the staging folder.
        EXPECT_EQ(albumFolderEntries(), restingEntries(static_cast<int>(expected.size())));
        EXPECT_EQ(text(readMatIds(true)), text(expected)) << "opened again";
    }
}

const char *const KillLoopProjectVariable = "ORVELLA_TEST_ALBUM_KILL_PROJECT";
const char *const KillLoopAlbumVariable = "ORVELLA_TEST_ALBUM_KILL_ALBUM";
const char *const KillLoopSeedVariable = "ORVELLA_TEST_ALBUM_KILL_SEED";
// The range keeps an album from running empty, and below the 28 sides at which an insertion would
// stop to ask a question that nobody answers in the child.
constexpr int FEWEST_SIDES = 6;
constexpr int MOST_SIDES = 24;

// One change of the kill loop: a blank side inserted before the side at the index, or that side
// removed. The child and the test draw the same steps from the same seed.
struct KillLoopStep
{
    bool insert;
    int index;
};

// Uses the generator in a fixed order: first the choice, then the index. At 6 sides or fewer, and
// at 24 or more, the choice is forced and draws nothing, so two callers stay in step only if they
// pass the same number of sides each time.
KillLoopStep nextKillLoopStep(QRandomGenerator &pick, int sides)
{
    const bool insert = sides <= FEWEST_SIDES || (sides < MOST_SIDES && pick.bounded(2) == 0);
    // bounded() gives 0 to sides - 1, so adding 1 skips the cover and reaches up to the last side.
    // With 12 sides the index is 1 to 12, which means an insertion never comes after the last
    // side.
    return {insert, 1 + static_cast<int>(pick.bounded(static_cast<quint32>(sides)))};
}

// Runs only as a child process of the test below: opens the album and inserts and removes its
// sides as the seed picks them until killed, printing "change <k>" as the k-th change begins.
TEST(AlbumStructureKillLoop, InsertsAndRemovesSidesUntilKilled)
{
    const QString projectFolder = qEnvironmentVariable(KillLoopProjectVariable);
    // An ordinary run of all tests also reaches this one. Without the parent's variable there is
    // no album to work on, so it steps aside.
    if (projectFolder.isEmpty())
        GTEST_SKIP() << "a child of AProcessKilledWhileSidesAreInsertedOrRemovedLeavesEverySideOnce";
    // The test's project and lab; the catalogue is already in the data home.
    test::OrderTestProject kit(projectFolder);
    AppState::setLab(kit.lab, kit.lab->getLabID(), QStringLiteral("Test Lab"));
    AppState::setProject(kit.project.get());
    const QString albumId = qEnvironmentVariable(KillLoopAlbumVariable);
    BuildAlbum album(
        AlbumFixture::record(albumId), projectFolder + QStringLiteral("/Albums/") + albumId, true);
    ASSERT_TRUE(album.pageList().isOpened());
    QRandomGenerator pick(qEnvironmentVariable(KillLoopSeedVariable).toUInt());
    for (int change = 0; change < 1000000; ++change) {
        // The cover is in the list but not in the parent's replay, so it is taken off to give both
        // the same count.
        const KillLoopStep step = nextKillLoopStep(pick, static_cast<int>(album.getMatList().size()) - 1);
        // Holding a shared pointer keeps the side alive while removeMat takes it out of the album.
        const auto side = std::dynamic_pointer_cast<AlbumMatPage>(album.getAlbumPage(step.index));
        // Printed before the change and flushed at once. If the line stayed in a buffer when the
        // kill came, the parent would replay too few steps and reject a correct album.
        std::cout << "change " << change << std::endl;
        if (step.insert)
            album.insertMat(*side);
        else
            album.removeMat(*side);
    }
}

TEST_F(AlbumStructureTest, AProcessKilledWhileSidesAreInsertedOrRemovedLeavesEverySideOnce)
{
    constexpr int kills = 200;
    // Children at work at once, each on an album of its own; child n works on album n % lanes,
    // after the children before it there.
    constexpr int lanes = 4;
    // A child is killed at a random instant of killWindow microseconds after one of its first
    // changes began (the change drawn too): in the middle of a change, or in the next ones.
    constexpr quint32 armingChanges = 3;
    constexpr quint32 killWindow = 5000;
    const QString seedText = qEnvironmentVariable("ORVELLA_TEST_SEED");
    // Printed and recorded so that a failing run can be repeated with the same steps and delays.
    // The exact instant of a kill still depends on the machine.
    const quint32 seed = seedText.isEmpty() ? QRandomGenerator::global()->generate() : seedText.toUInt();
    std::cout << "[ seed     ] " << seed << " (ORVELLA_TEST_SEED=" << seed << " draws the same changes)"
              << std::endl;
    RecordProperty("seed", std::to_string(seed));

    struct Lane
    {
        QString albumId;
        QStringList sides; // the mat ids of the album's sides before its next child
        int nextChild = 0;
        // Destroying a QProcess kills a child that is still running, so a failed assertion that
        // leaves the test early does not leave children at work.
        std::unique_ptr<QProcess> child;
        quint32 runSeed = 0;
        QByteArray armingLine; // the output line after which the kill is set
        qint64 delay = 0;      // microseconds from that line to the kill
        qint64 killAt = -1;    // microseconds on the clock; -1 until set
        QDeadlineTimer deadline;
        QByteArray output;
    };
    std::vector<Lane> albums(lanes);
    for (int i = 0; i < lanes; ++i) {
        Lane &lane = albums[static_cast<std::size_t>(i)];
        lane.albumId = QString::number(1700000000000LL + i);
        lane.sides = plainSides(12);
        lane.nextChild = i;
        std::vector<std::pair<QString, Page>> files;
        for (int k = 0; k < lane.sides.size(); ++k)
            files.emplace_back(QStringLiteral("%1.ap").arg(k + 1),
                               Page{lane.sides.at(k), QString::fromLatin1(PLAIN_MAT), QString(), {}});
        m_albums->writeAlbum(AlbumFixture::record(lane.albumId), files);
    }
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Points the child at the temporary home, where it finds the catalogue and writes its data,
    // instead of the real one.
    environment.insert(QStringLiteral("HOME"), homePath());
    environment.insert(QString::fromLatin1(KillLoopProjectVariable), m_albums->kit.project->getProjectDir());
    QElapsedTimer clock;
    clock.start();
    int checked = 0;
    int changesBegun = 0;
    // One pass serves each lane briefly, so no lane waits for another's child. A lane goes idle
    // when its next number reaches 200, and the loop ends when all the children have been checked.
    while (checked < kills) {
        for (Lane &lane : albums) {
            if (!lane.child) {
                if (lane.nextChild >= kills)
                    continue;
                // Seeding from the run's seed and the child's number makes the draws independent
                // of the order in which the lanes happen to finish.
                const std::array<quint32, 2> childSeed{seed, static_cast<quint32>(lane.nextChild)};
                QRandomGenerator draws(childSeed.data(), static_cast<qsizetype>(childSeed.size()));
                lane.runSeed = draws.generate();
                // The line break is part of the match, so "change 1" is not found in "change 10"
                // and a line that has arrived in part does not count.
                lane.armingLine = "change " + QByteArray::number(draws.bounded(armingChanges)) + '\n';
                lane.delay = draws.bounded(killWindow);
                environment.insert(QString::fromLatin1(KillLoopAlbumVariable), lane.albumId);
                environment.insert(QString::fromLatin1(KillLoopSeedVariable), QString::number(lane.runSeed));
                lane.child = std::make_unique<QProcess>();
                lane.child->setProcessEnvironment(environment);
                // Runs this same test program again, filtered to the child's test, with the
                // variables set above telling it what to do.
                lane.child->start(QCoreApplication::applicationFilePath(),
                                  {QStringLiteral("--gtest_filter=AlbumStructureKillLoop.*")});
                ASSERT_TRUE(lane.child->waitForStarted(10000));
                lane.output.clear();
                lane.killAt = -1;
                lane.deadline = QDeadlineTimer(60000);
                continue;
            }
            SCOPED_TRACE(testing::Message() << "seed " << seed << ", child " << lane.nextChild << ", album "
                                            << lane.albumId.toStdString());
            // Waits at most a millisecond, which also lets QProcess collect output, as no event
            // loop is running here. The other lanes get their turn in between, so the delay is a
            // lower bound on the kill time.
            lane.child->waitForReadyRead(1);
            lane.output += lane.child->readAllStandardOutput();
            const qint64 now = clock.nsecsElapsed() / 1000;
            if (lane.killAt < 0) {
                // Before the kill is set, a child that has ended must have failed or skipped its
                // work, so its output is shown.
                ASSERT_EQ(lane.child->state(), QProcess::Running) << lane.output.toStdString();
                ASSERT_FALSE(lane.deadline.hasExpired()) << "the child began no change in time";
                if (lane.output.contains(lane.armingLine))
                    lane.killAt = now + lane.delay;
                continue;
            }
            if (now < lane.killAt)
                continue;
            lane.child->kill();
            ASSERT_TRUE(lane.child->waitForFinished(10000));
            // Lines printed between the last read and the kill arrive here. They must be counted,
            // or the replay would stop short of the change that was really under way.
            lane.output += lane.child->readAllStandardOutput();
            lane.child.reset();

            // Every change before the last one begun is done; that one may be done or not.
            int begun = 0;
            for (const QByteArray &line : lane.output.split('\n')) {
                if (line.startsWith("change "))
                    begun = line.mid(7).toInt() + 1;
            }
            changesBegun += begun;
            // Seeded like the child's generator and given the same side counts, so it draws the
            // same steps. After two begun changes, "before" has the first step applied and "after"
            // has both.
            QRandomGenerator pick(lane.runSeed);
            QStringList after = lane.sides;
            QStringList before = lane.sides;
            for (int change = 0; change < begun; ++change) {
                before = after;
                const KillLoopStep step = nextKillLoopStep(pick, static_cast<int>(after.size()));
                if (step.insert)
                    after.insert(step.index - 1, QStringLiteral("+"));
                else
                    after.removeAt(step.index - 1);
            }

            const QString folder = m_albums->albumFolder(lane.albumId);
            // The folder exactly as the kill left it. The reading without a window must come
            // before the opening, which is free to alter it.
            const QMap<QString, QByteArray> left = AlbumFixture::snapshot(folder);
            const QStringList read = readMatIds(false, lane.albumId);
            EXPECT_EQ(AlbumFixture::snapshot(folder), left) << "a read without a window writes nothing";
            const QStringList opened = readMatIds(true, lane.albumId);
            // A reading that writes nothing and an opening that settles the change must agree on
            // the order, so what is shown without a window does not change once the album is
            // opened.
            ASSERT_EQ(opened, read);
            // Checked on the real ids, because several blank sides may all read "+" afterwards and
            // a repeated one would go unnoticed.
            ASSERT_EQ(QSet<QString>(opened.cbegin(), opened.cend()).size(), opened.size())
                << "a side twice: " << text(opened);
            // Just the sides this child added read "+". Blank sides left by earlier children on
            // this album are in lane.sides and keep their own ids.
            QStringList names;
            for (const QString &id : opened)
                names << (lane.sides.contains(id) ? id : QStringLiteral("+"));
            // A kill may fall on either side of the point where the last change takes effect, so
            // both orders are accepted. A mixture of the two is not, nor is the loss of an earlier
            // change.
            ASSERT_TRUE(names == after || names == before)
                << "after " << begun << " changes begun: " << text(names)
                << "\n before the last: " << text(before) << "\n after it: " << text(after);
            ASSERT_EQ(albumFolderEntries(lane.albumId),
                      restingEntries(static_cast<int>(opened.size()), lane.albumId));
            // The next child here starts from the settled album, real ids included, so damage
            // would build up across kills and be seen. Adding 4 takes lane 0 from child 0 to child
            // 4, and so on.
            lane.sides = opened;
            lane.nextChild += lanes;
            ++checked;
        }
    }
    std::cout << "[ changes  ] " << changesBegun << " begun in " << kills << " children" << std::endl;
}

} // namespace
} // namespace orvella
