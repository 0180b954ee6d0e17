/*
 * Checks where the full screen view puts album pages and what it does with them when its window
 * changes size. The fixture opens a three-sided album, shows the designer and then has the view
 * set up, after which a test shows a page and resizes the window. A resize does not act at once
 * but starts a delay, whose state is visible through the static isRelayoutPending. Tests follow
 * that delay on the real clock or step it by hand, and tell a rebuild from a mere new layout by
 * the widgets added to the view.
 */
#include "albumdesigner/AlbumFullScreen.h"

#include "album/BuildAlbum.h"
#include "albumdesigner/AlbumMatCloneView.h"
#include "albumdesigner/BuildAlbumFullScreen.h"
#include "albumdesigner/FullScreenAlbumDesigner.h"
#include "base/WaitClock.h"

#include "albumbuilder/AlbumMainFixture.h"
#include "support/EventWait.h"

#include <QTest>

#include <gtest/gtest.h>

#include <optional>

namespace orvella {
namespace {

// Counts the view's rebuilds: each one gives the view a new panel of pages.
class RebuildCount : public QObject
{
public:
    // Counts from this moment on, so it is created after the first page is shown, whose own panel
    // would otherwise be included.
    explicit RebuildCount(QObject *view) { view->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        // Children that are not widgets raise this event too. While a child is still being
        // constructed, isWidgetType is about all that can be asked of it.
        if (event->type() == QEvent::ChildAdded && static_cast<QChildEvent *>(event)->child()->isWidgetType())
            ++count;
        // Returning false passes the event on, so the view behaves as if it were not watched.
        return false;
    }
};

// The re-layout delay counts on a manual clock while this lives.
class ManualRelayoutClock
{
public:
    // The clock is set on the class, not on one view, so it has to be taken back in the destructor
    // before the clock object itself goes.
    ManualRelayoutClock() { AlbumFullScreen::setRelayoutClock(&m_clock); }
    ~ManualRelayoutClock() { AlbumFullScreen::setRelayoutClock(nullptr); }
    bool advance(int ms) const { return m_clock.advance(ms); }

private:
    mutable WaitClock m_clock{WaitClock::Kind::Manual};
};

// The album builder with the fixture's 10 x 10 album of three sides in a designer of its own.
class AlbumFullScreenTest : public test::AlbumMainFixture
{
protected:
    void SetUp() override
    {
        AlbumMainFixture::SetUp();
        // A fatal failure inside a helper ends only that helper. The wrapper makes SetUp stop as
        // well, before a designer is built around an album that did not open.
        ASSERT_NO_FATAL_FAILURE(
            openAlbum(writeThreeSides(record(QStringLiteral("1700000000002"), "Portraits"))));
        m_designer = new FullScreenAlbumDesigner(&window(), album());
        m_designer->resize(900, 700);
        m_designer->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_designer));
        album().setInFullScreenAlbumDesigner(true);
        pages().newAlbumFullScreenSetup(true);
        ASSERT_NE(pages().getView(), nullptr);
    }
    void TearDown() override
    {
        album().setInFullScreenAlbumDesigner(false);
        // The QPointer turns null if the designer has already been destroyed, and deleting null
        // does nothing.
        delete m_designer.data();
        AlbumMainFixture::TearDown();
    }
    BuildAlbumFullScreen &pages() const { return album().getFullScreenPages(); }
    AlbumFullScreen &view() const { return *pages().getView(); }

    QPointer<FullScreenAlbumDesigner> m_designer;
    // Outlives the designer, whose going calls off a delay still counting on it.
    std::optional<ManualRelayoutClock> m_relayoutClock;
};

TEST_F(AlbumFullScreenTest, ASpreadsTwoPagesSitCentredFivePixelsApart)
{
    pages().showMatFullScreen(*album().getBuildAlbum()->getAlbumPage(2), true);
    ASSERT_TRUE(
        test::waitUntil([this] { return view().getMats().size() == 2 && view().getMats()[0]->isVisible(); }));
    const QRect left = view().getMats()[0]->geometry();
    const QRect right = view().getMats()[1]->geometry();
    // QRect::right() is the last column inside the rectangle, hence the extra 1. A left page from
    // 0 to 99 and a right page starting at 105 give 105 - 99 - 1 = 5 free columns.
    EXPECT_EQ(right.left() - left.right() - 1, 5);
    EXPECT_EQ(left.top(), right.top());
    const QWidget *panel = view().getMats()[0]->parentWidget();
    // An odd number of spare pixels cannot be halved evenly, so the margins may differ by one.
    EXPECT_LE(std::abs(left.left() - (panel->width() - right.right() - 1)), 1) << "centred across";
    EXPECT_LE(std::abs(left.top() - (panel->height() - left.bottom() - 1)), 1) << "centred down";

    view().removeMats(view().getMats()[0]);
    EXPECT_EQ(view().getMats().size(), 1u);
}

TEST_F(AlbumFullScreenTest, SizeChangesOverTwoSecondsRebuildThePagesOnceAfterTheLast)
{
    pages().showMatFullScreen(*album().getBuildAlbum()->getAlbumPage(1), false);
    RebuildCount rebuilds(&view());
    // The allowance is added so that the area left for the page is 1000 x 600, from which the
    // expected page size at the end follows.
    const QSize last = QSize(1000, 600) + m_designer->getPageAreaAllowance();
    // The delay counts on a manual clock: a busy machine cannot stretch the pause between two size
    // changes past it.
    const ManualRelayoutClock &clock = m_relayoutClock.emplace();

    // 200 steps of 10 ms make the two seconds. Events are processed before the clock moves, so
    // that the resize restarts the delay first, and again afterwards, so that a delay that has run
    // out would show as a rebuild.
    for (int step = 0; step < 200; ++step) {
        m_designer->resize(900 + step % 100, 700 + step % 50);
        QCoreApplication::processEvents();
        ASSERT_TRUE(clock.advance(10));
        QCoreApplication::processEvents();
    }
    m_designer->resize(last);
    QCoreApplication::processEvents();
    const int duringBurst = rebuilds.count;
    EXPECT_EQ(duringBurst, 0) << "no rebuild while the window is still being sized";

    ASSERT_TRUE(clock.advance(AlbumFullScreen::RELAYOUT_DELAY_MS));
    ASSERT_TRUE(test::waitUntil([&] { return rebuilds.count > duringBurst; }));
    EXPECT_TRUE(test::waitUntil([] { return !AlbumFullScreen::isRelayoutPending(); }));
    // Another 600 ms go by to bring out a second rebuild, should one still be waiting; the count
    // must stay at 1.
    ASSERT_TRUE(clock.advance(2 * 300));
    QCoreApplication::processEvents();
    EXPECT_EQ(rebuilds.count, 1);
    ASSERT_EQ(view().getMats().size(), 1u);
    EXPECT_EQ(view().getMats()[0]->size(), QSize(550, 550)) << "made again for the last size";
}

TEST_F(AlbumFullScreenTest, OutsideTheDesignerASizeChangeOnlyLaysThePagesOutAgain)
{
    pages().showMatFullScreen(*album().getBuildAlbum()->getAlbumPage(1), false);
    // Kept to compare identity later: a rebuild would put a different page object in its place.
    const AlbumMatCloneView *shown = view().getMats().front();
    RebuildCount rebuilds(&view());
    album().setInFullScreenAlbumDesigner(false);

    m_designer->resize(1100, 800);
    // The delay has to be seen starting before its end is awaited. Waiting for the end alone could
    // succeed before the resize had even been handled.
    ASSERT_TRUE(test::waitUntil([] { return AlbumFullScreen::isRelayoutPending(); }));
    ASSERT_TRUE(test::waitUntil([] { return !AlbumFullScreen::isRelayoutPending(); }));
    EXPECT_EQ(rebuilds.count, 0);
    ASSERT_EQ(view().getMats().size(), 1u);
    EXPECT_EQ(view().getMats().front(), shown) << "the same page, laid out again";
}

TEST_F(AlbumFullScreenTest, AViewThatGoesCallsOffItsPendingRebuild)
{
    pages().showMatFullScreen(*album().getBuildAlbum()->getAlbumPage(1), false);
    m_designer->resize(1000, 750);
    ASSERT_TRUE(test::waitUntil([] { return AlbumFullScreen::isRelayoutPending(); }));
    pages().newAlbumFullScreenSetup(false);
    // Carries out deletions put off by deleteLater, so that a view released that way is really
    // gone before the pending state is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(AlbumFullScreen::isRelayoutPending());
    // Real time passes here, giving a delay that had not been called off the chance to fire after
    // its view is gone.
    QTest::qWait(2 * 300);
    EXPECT_EQ(pages().getView(), nullptr);
}

} // namespace
} // namespace orvella
