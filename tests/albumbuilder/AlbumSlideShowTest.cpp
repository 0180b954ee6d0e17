// The album slide show reached from the album builder's View > "Album Slideshow": its spreads,
// their pictures, stepping, pausing and stopping by the control window's buttons and by keys, the
// interval keys, and that the show thread touches no widget.

#include "albumbuilder/AlbumSlideShow.h"

#include "album/AlbumMatCover.h"
#include "album/AlbumMatPage.h"
#include "album/BuildAlbum.h"
#include "base/settings/ViewerPreferences.h"
#include "image/ImageData.h"

#include "albumbuilder/AlbumMainFixture.h"
#include "support/EventWait.h"
#include "support/QtThreadWarnings.h"

#include <QAbstractButton>
#include <QApplication>
#include <QPainter>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace orvella {
namespace {

using test::AlbumFixture;
using test::waitUntil;

// Seconds per spread long enough that the show never advances by itself during a test.
constexpr int SLIDE_SHOW_STILL = 1000;

// Opens albums of chosen sides, starts the show from the menu and hands out its window. The show
// runs a thread beside the event loop, so tests ask for a step by key or button and then wait for
// the shown index before they look at the picture.
class AlbumSlideShowTest : public test::AlbumMainFixture
{
protected:
    void SetUp() override
    {
        test::AlbumMainFixture::SetUp();
        // A fixed screen makes the page sizes and pixel positions below the same on every machine.
        AlbumSlideShow::setScreenSizeForTesting(QSize(1280, 1024));
        ViewerPreferences::setSlideShowTime(SLIDE_SHOW_STILL);
    }
    void TearDown() override
    {
        // The show's sides belong to the open album: it goes first.
        AlbumSlideShow::endAllShows();
        // The size is set through a static call and would otherwise stay in force for tests that
        // run later.
        AlbumSlideShow::setScreenSizeForTesting(QSize());
        test::AlbumMainFixture::TearDown();
    }

    // An album of sides after the cover, each laid out with mat 7 (the first holding a.jpg) or
    // blank; shown in the column and opened. Each album id is a new album.
    void openSides(const std::vector<bool> &laidOut,
                   const QString &albumId = QString::fromLatin1(AlbumFixture::ALBUM_ID))
    {
        const std::shared_ptr<ImageData> a = kit->images.front();
        std::vector<std::pair<QString, AlbumPageFile::Content>> pages;
        for (size_t i = 0; i < laidOut.size(); ++i) {
            AlbumPageFile::Content content{
                QStringLiteral("m%1").arg(i + 1), laidOut[i] ? AlbumFixture::matKey("7") : QString(), {}, {}};
            // Only the first side gets a picture. It lands at page index 1, on the first spread,
            // where a later test removes it to make a visible change.
            if (i == 0 && laidOut[i])
                content.images = {{a->getID(),
                                   AlbumFixture::matKey("7") + QStringLiteral("_1"),
                                   a->getCropSets().first()->getId(),
                                   {}}};
            pages.push_back({QStringLiteral("%1.ap").arg(i + 1), content});
        }
        // A test may open several albums in turn, but the column is shown once.
        if (!m_columnShown) {
            ASSERT_NO_FATAL_FAILURE(showColumn());
            m_columnShown = true;
        }
        ASSERT_NO_FATAL_FAILURE(
            openAlbum(writeAlbum(record(albumId, QStringLiteral("Album ") + albumId), pages)));
    }

    // View > "Album Slideshow"; the show's window, nothing processed after the click.
    AlbumSlideShow *startShow()
    {
        chooseFrameItem({QStringLiteral("View"), QStringLiteral("Album Slideshow")});
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            // Visibility is checked because a closed show may stay among the top-level widgets
            // until it is deleted; the one just started is wanted.
            if (auto *show = dynamic_cast<AlbumSlideShow *>(widget); show && show->isVisible())
                return show;
        }
        return nullptr;
    }

    static QAbstractButton *button(AlbumSlideShow &show, const char *name)
    {
        return show.getControlWindow()->findChild<QAbstractButton *>(QString::fromLatin1(name));
    }
    static void click(AlbumSlideShow &show, const char *name)
    {
        QAbstractButton *found = button(show, name);
        // The failed check leaves only this helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE
        // to stop as well.
        ASSERT_NE(found, nullptr) << name;
        QTest::mouseClick(found, Qt::LeftButton);
    }
    static bool shows(const QPointer<AlbumSlideShow> &show, int index)
    {
        // The pointer is taken by reference and tested on each try: a show deleted during the wait
        // makes it null, and the wait fails instead of reading a dead object.
        return waitUntil([&] { return show && show->getShownIndex() == index; });
    }

    // Page-list indexes of each spread's left and right entries; -1 for none.
    std::vector<std::pair<int, int>> spreadIndexes(const AlbumSlideShow &show) const
    {
        // Entries are found by pointer, which works because a spread refers to the album's own
        // pages and not to copies. The album must still be open. A null right entry is not in the
        // list and gives -1.
        const BuildAlbum::Pages pages = album().getBuildAlbum()->getMatList();
        std::vector<std::pair<int, int>> found;
        for (const AlbumSlideShow::Spread &spread : show.getSpreads())
            found.emplace_back(int(pages.indexOf(spread.left)), int(pages.indexOf(spread.right)));
        return found;
    }

    bool m_columnShown = false;

    // The cover as the show draws it at the page size, under that title.
    QImage coverPage(QSize size, const QString &title) const
    {
        const auto &cover = dynamic_cast<const AlbumMatCover &>(*album().getBuildAlbum()->getMatList().at(0));
        // The format counts in QImage's comparison, so it has to be that of the spread image this
        // page is compared with.
        QImage page(size, QImage::Format_RGB32);
        page.fill(cover.getBackground());
        // The title is set on a clone; setting it on the cover itself would change the open album.
        const std::unique_ptr<AlbumMatCover> copy = cover.createClone(size, AlbumSlideShow::COVER_TITLE_SIZE);
        copy->setTitle(title);
        QPainter painter(&page);
        copy->paintMat(painter);
        return page;
    }
};

TEST_F(AlbumSlideShowTest, SpreadsPairTheSidesAfterTheCoverAndLeaveOutPairsWithoutLayouts)
{
    // Page 0 is the cover, so sides start at 1 and pairs run 0-1, 2-3 and so on. Two sides leave
    // page 2 over, which is closed with the cover again as 2-0. In the third row page 2 has a
    // layout and keeps blank page 3, while blank page 4, left over, is dropped with its closing
    // cover.
    const struct
    {
        const char *name;
        std::vector<bool> sides;
        std::vector<std::pair<int, int>> spreads;
    } cases[] = {
        {"two sides close on the back of the cover", {true, true}, {{0, 1}, {2, 0}}},
        {"three sides need no closing spread", {true, true, true}, {{0, 1}, {2, 3}}},
        {"one laid-out side keeps its pair", {true, true, false, false}, {{0, 1}, {2, 3}}},
        {"a pair without layouts is left out", {true, false, false}, {{0, 1}}},
        {"a last side without layout is left out", {true, true, true, false}, {{0, 1}, {2, 3}}},
    };
    int number = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Gives each round an id of its own, 1700000000101 for the first, so that no round meets
        // the files of another.
        ASSERT_NO_FATAL_FAILURE(openSides(c.sides, QString::number(1700000000100LL + ++number)));
        ASSERT_EQ(album().getBuildAlbum()->getMatList().size(), qsizetype(c.sides.size() + 1));
        AlbumSlideShow *show = startShow();
        ASSERT_NE(show, nullptr);
        EXPECT_EQ(spreadIndexes(*show), c.spreads);
        // Closing the album also ends its show, so the next round starts with neither.
        album().closeAlbumFile();
    }
}

TEST_F(AlbumSlideShowTest, ACoverAloneIsOneSpreadBesideAnEmptyPage)
{
    BuildAlbum::Pages pages{std::make_shared<AlbumMatCover>(
        QString(), AlbumMatLayout(), QSize(100, 100), QSize(10, 10), Qt::darkBlue, Qt::white)};

    // Called without a window or an open album: the pairing depends on the page list alone. A lone
    // cover gets no closing cover beside it.
    const QList<AlbumSlideShow::Spread> spreads = AlbumSlideShow::buildSpreads(pages);

    ASSERT_EQ(spreads.size(), 1);
    EXPECT_EQ(spreads.at(0).left, pages.at(0));
    EXPECT_EQ(spreads.at(0).right, nullptr);
}

TEST_F(AlbumSlideShowTest, APageKeepsTheAlbumsProportionsInHalfTheScreen)
{
    // The sizes fit a box of half the screen's width less 10 by its height less 10. For 1920 x
    // 1080 that is 950 x 1070: a 12 x 8 album fills the width, 950 * 8 / 12 = 633, and an 8 x 12
    // one the height, 1070 * 8 / 12 = 713. Fractions are dropped.
    const struct
    {
        QSize screen;
        QSize album;
        QSize page;
    } cases[] = {
        {{1280, 1024}, {12, 12}, {630, 630}},
        {{1920, 1080}, {12, 8}, {950, 633}},
        {{1920, 1080}, {8, 12}, {713, 1070}},
        {{1280, 1024}, {10, 8}, {630, 504}},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(AlbumSlideShow::getPageDisplaySize(c.screen, c.album), c.page)
            << c.screen.width() << "x" << c.screen.height() << " " << c.album.width() << "x"
            << c.album.height();
    }
}

TEST_F(AlbumSlideShowTest, TheFirstSpreadShowsTheCoverAndTheClosingOneEndOfShow)
{
    ASSERT_NO_FATAL_FAILURE(openSides({true, true}));
    test::QtThreadWarnings warnings;
    QPointer<AlbumSlideShow> show = startShow();
    ASSERT_NE(show, nullptr);
    EXPECT_EQ(show->geometry(), QRect(0, 0, 1280, 1024));
    EXPECT_EQ(show->getPageSize(), QSize(630, 630));
    ASSERT_TRUE(shows(show, 0));
    const QImage first = show->getSpreadImage();
    // Two pages of 630 with 5 dots before, between and after them make 1275; one page with 5 above
    // and below makes 640.
    EXPECT_EQ(first.size(), QSize(1275, 640));
    EXPECT_EQ(first.copy(5, 5, 630, 630), coverPage(QSize(630, 630), QStringLiteral("Cover")));

    QTest::keyClick(show.data(), Qt::Key_Right);
    ASSERT_TRUE(shows(show, 1));
    const QImage closing = show->getSpreadImage();
    // The right page starts at 5 + 630 + 5 = 640. With two sides the closing spread is 2-0, so the
    // cover comes back here under another title.
    EXPECT_EQ(closing.copy(640, 5, 630, 630), coverPage(QSize(630, 630), QStringLiteral("End of show")));
    // The left page is the second side's clone, on its mat colour.
    const QColor side = album().getBuildAlbum()->getMatList().at(2)->getBackground();
    // The first dot inside the margin is the left page's corner.
    EXPECT_EQ(closing.pixelColor(5, 5), side);
    EXPECT_EQ(warnings.seen(), 0);
}

TEST_F(AlbumSlideShowTest, SteppingStopsAtTheFirstSpreadAndEndsThePastTheLast)
{
    // Three sides give two spreads, 0-1 and 2-3, so index 1 is the last.
    ASSERT_NO_FATAL_FAILURE(openSides({true, true, true}));
    test::QtThreadWarnings warnings;
    QPointer<AlbumSlideShow> show = startShow();
    ASSERT_NE(show, nullptr);
    QPointer<QWidget> controls = show->getControlWindow();
    ASSERT_TRUE(controls && controls->isVisible());
    EXPECT_EQ(controls->pos(), QPoint(0, 0));
    ASSERT_TRUE(shows(show, 0));

    // Steps run in the order asked: a back step at the first spread that moved anywhere would
    // leave the forward step elsewhere than the second spread.
    ASSERT_NO_FATAL_FAILURE(click(*show, "StepBack"));
    QTest::keyClick(show.data(), Qt::Key_Left);
    ASSERT_NO_FATAL_FAILURE(click(*show, "StepForward"));
    ASSERT_TRUE(shows(show, 1));
    QTest::keyClick(show.data(), Qt::Key_Left);
    ASSERT_TRUE(shows(show, 0));
    QTest::keyClick(show.data(), Qt::Key_Right);
    ASSERT_TRUE(shows(show, 1));
    EXPECT_TRUE(show->isVisible());

    QTest::keyClick(show.data(), Qt::Key_Right);
    // Both pointers turn null only when the windows are deleted, so hiding them would not be
    // enough.
    EXPECT_TRUE(waitUntil([&] { return !show && !controls; }));
    EXPECT_EQ(warnings.seen(), 0);
}

TEST_F(AlbumSlideShowTest, APausedShowStepsOnRequestAndStaysPaused)
{
    // Four sides give three spreads, so the step below lands on the middle one and cannot end the
    // show.
    ASSERT_NO_FATAL_FAILURE(openSides({true, true, true, true}));
    QPointer<AlbumSlideShow> show = startShow();
    ASSERT_NE(show, nullptr);
    ASSERT_NO_FATAL_FAILURE(click(*show, "Pause"));
    EXPECT_TRUE(show->isPaused());
    EXPECT_TRUE(button(*show, "Pause")->isChecked());

    ASSERT_NO_FATAL_FAILURE(click(*show, "StepForward"));
    ASSERT_TRUE(shows(show, 1));
    EXPECT_TRUE(show->isPaused());

    // The same button resumes: each click turns the pause over.
    ASSERT_NO_FATAL_FAILURE(click(*show, "Pause"));
    EXPECT_FALSE(show->isPaused());
}

TEST_F(AlbumSlideShowTest, ThePlusAndMinusKeysChangeTheIntervalBySeconds)
{
    // Plus shortens the interval by 1000 ms and minus lengthens it. No seconds at all gives 100
    // ms, so one minus makes 1100. A plus that would bring it to zero or below is not taken: from
    // 5000, four make 1000 and the fifth leaves it there.
    const struct
    {
        int seconds;
        const char *keys;
        int interval;
    } cases[] = {
        {0, "", 100},
        {0, "+", 100},
        {0, "-", 1100},
        {5, "++++", 1000},
        {5, "+++++", 1000},
        {3, "-+-", 4000},
    };
    ASSERT_NO_FATAL_FAILURE(openSides({true, true, true, true}));
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.keys) + " at " + std::to_string(c.seconds));
        // Set before the start, because the show begins with this value.
        ViewerPreferences::setSlideShowTime(c.seconds);
        AlbumSlideShow *show = startShow();
        ASSERT_NE(show, nullptr);
        // Paused at once and not left to the event loop, so even 100 ms per spread cannot end it.
        ASSERT_NO_FATAL_FAILURE(click(*show, "Pause"));
        for (const char *key = c.keys; *key; ++key)
            QTest::keyClick(show, *key);
        EXPECT_EQ(show->getInterval(), c.interval);
        // Deleted outright, with no wait for a close, so the next round's search finds its own
        // show and no old one.
        delete show;
    }
}

TEST_F(AlbumSlideShowTest, EscapeAndStopCloseBothWindows)
{
    ASSERT_NO_FATAL_FAILURE(openSides({true, true}));
    for (const bool byKey : {true, false}) {
        SCOPED_TRACE(byKey ? "Escape" : "Stop");
        QPointer<AlbumSlideShow> show = startShow();
        ASSERT_NE(show, nullptr);
        QPointer<QWidget> controls = show->getControlWindow();
        if (byKey)
            QTest::keyClick(show.data(), Qt::Key_Escape);
        else
            ASSERT_NO_FATAL_FAILURE(click(*show, "Stop"));
        // The wait also keeps the rounds apart: the second show starts when the first has been
        // deleted.
        EXPECT_TRUE(waitUntil([&] { return !show && !controls; }));
    }
}

TEST_F(AlbumSlideShowTest, TheShowDrawsTheSidesAsTheyWereWhenItStarted)
{
    // The spreads are taken from the album when the show starts; the show thread never reads the
    // album again. A change made meanwhile shows in the next show only.
    ASSERT_NO_FATAL_FAILURE(openSides({true, true, true}));
    test::QtThreadWarnings warnings;
    QPointer<AlbumSlideShow> show = startShow();
    ASSERT_NE(show, nullptr);
    ASSERT_TRUE(shows(show, 0));
    const QImage first = show->getSpreadImage();

    auto &side = dynamic_cast<AlbumMatPage &>(*album().getBuildAlbum()->getMatList().at(1));
    // Without a picture to remove, the later comparisons would prove nothing.
    ASSERT_FALSE(side.getImageTable().empty());
    side.removeAllImages(false);
    // Going on and back makes the show leave the first spread and return to it, so the comparison
    // is not with a picture that simply stayed up.
    QTest::keyClick(show.data(), Qt::Key_Right);
    ASSERT_TRUE(shows(show, 1));
    QTest::keyClick(show.data(), Qt::Key_Left);
    ASSERT_TRUE(shows(show, 0));
    EXPECT_EQ(show->getSpreadImage(), first);

    ASSERT_NO_FATAL_FAILURE(click(*show, "Stop"));
    ASSERT_TRUE(waitUntil([&] { return !show; }));
    show = startShow();
    ASSERT_NE(show, nullptr);
    ASSERT_TRUE(shows(show, 0));
    // The counterpart of the check above: the removal does alter the picture, so the equality
    // there was not for lack of a visible change.
    EXPECT_NE(show->getSpreadImage(), first);
    EXPECT_EQ(warnings.seen(), 0);
}

TEST_F(AlbumSlideShowTest, ClosingTheAlbumEndsARunningShow)
{
    ASSERT_NO_FATAL_FAILURE(openSides({true, true, true}));
    QPointer<AlbumSlideShow> show = startShow();
    ASSERT_NE(show, nullptr);
    QPointer<QWidget> controls = show->getControlWindow();
    // The step is asked for and not waited for, so the album closes while the show may still be
    // busy with it.
    QTest::keyClick(show.data(), Qt::Key_Right);

    chooseFrameItem({QStringLiteral("File"), QStringLiteral("Close Album")});

    EXPECT_TRUE(waitUntil([&] { return !show && !controls; }));
    EXPECT_EQ(album().getBuildAlbum(), nullptr);
}

} // namespace
} // namespace orvella
