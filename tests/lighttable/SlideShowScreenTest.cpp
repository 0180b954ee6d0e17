/*
 * Checks which screen the slide show opens on and how it zooms images to that screen. The outer
 * test starts the child test once for each case in a separate process with two offscreen screens,
 * and an environment variable carries the case name. Without that variable the child skips itself,
 * so an ordinary run of all tests does not fail on a single screen.
 */
#include "lighttable/SlideShowFixture.h"

#include "base/settings/ProjectionPreferences.h"
#include "support/TwoOffscreenScreens.h"

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QScreen>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace orvella::test {
namespace {

const char *const kSlideShowScreenCase = "ORVELLA_TEST_SLIDESHOW_SCREEN";

// Runs in a child process whose offscreen platform has two screens: 1000 x 800 (primary) and
// 1280 x 720 beside it.
class SlideShowScreenChild : public SlideShowFixture
{
protected:
    void SetUp() override
    {
        if (qEnvironmentVariableIsEmpty(kSlideShowScreenCase))
            GTEST_SKIP() << "runs as the child of SlideShowScreenTest";
        SlideShowFixture::SetUp();
    }

    QScreen *screenSized(QSize size) const
    {
        for (QScreen *screen : QGuiApplication::screens()) {
            if (screen->geometry().size() == size)
                return screen;
        }
        ADD_FAILURE() << "no screen of " << size.width() << " x " << size.height();
        return nullptr;
    }

    double zoomNow() const
    {
        // The show's threads share this state, so it is read under its lock.
        const QMutexLocker guard(&state().lock);
        return state().currentZoom;
    }
};

TEST_F(SlideShowScreenChild, TheFrameCoversItsScreenAndZoomsToIt)
{
    ASSERT_EQ(QGuiApplication::screens().size(), 2);
    openWithProxies({{500, 400}, {2000, 1000}, {300, 200}});
    setPref("slide-show-fade", "no-fade");
    if (qEnvironmentVariable(kSlideShowScreenCase) == QLatin1String("display 2")) {
        QScreen *second = screenSized(QSize(1280, 720));
        ASSERT_TRUE(second);
        ProjectionPreferences::setDisplay(second, 2);
        ASSERT_TRUE(startByButton());
        EXPECT_EQ(m_show->geometry(), second->geometry());
        EXPECT_EQ(m_show->screen(), second);
        return;
    }
    struct Case
    {
        const char *fit;
        double small;
        double large;
    };
    // The screen is 1000 x 800. The 500 x 400 image fits at 2.0 when fitting is on and stays at
    // 1.0 when off. The 2000 x 1000 image needs min(0.5, 0.8) = 0.5 in both cases, as images too
    // large are always reduced.
    for (const Case &c : {Case{"true", 2.0, 0.5}, Case{"false", 1.0, 0.5}}) {
        SCOPED_TRACE(c.fit);
        setPref("slide-show-fit-image", c.fit);
        ASSERT_TRUE(startByButton());
        EXPECT_EQ(m_show->geometry(), QRect(0, 0, 1000, 800));
        EXPECT_DOUBLE_EQ(zoomNow(), c.small);
        key(Qt::Key_Right);
        EXPECT_EQ(shownIndex(), 1);
        EXPECT_DOUBLE_EQ(zoomNow(), c.large);
        // The next round looks for a visible show, so this one must have gone.
        stopAndWait();
    }
}

TEST(SlideShowScreenTest, TheShowOpensOnTheChosenScreenOrThePrimaryOne)
{
    const test::TwoOffscreenScreens screens;
    ASSERT_FALSE(screens.platform().isNull());
    for (const char *caseName : {"primary", "display 2"}) {
        SCOPED_TRACE(caseName);
        screens.runChild(kSlideShowScreenCase, caseName, QStringLiteral("SlideShowScreenChild.*"));
    }
}

} // namespace
} // namespace orvella::test
