#include "lighttable/SlideShowFixture.h"

#include "framework/GuiThreadCheck.h"
#include "lighttable/audio/Mp3Player.h"
#include "support/QtThreadWarnings.h"

#include <QAbstractButton>
#include <QElapsedTimer>
#include <QSlider>

#include <gtest/gtest.h>

namespace orvella::test {
namespace {

class SlideShowTest : public SlideShowFixture
{
protected:
    // The slide shown at once, centred at its default zoom, with no frame on screen.
    void expectCutTo(int index)
    {
        EXPECT_EQ(shownIndex(), index);
        const QMutexLocker guard(&state().lock);
        EXPECT_EQ(state().shownFrame, -1);
        EXPECT_EQ(state().currentCentre, state().screenCentre());
        EXPECT_DOUBLE_EQ(state().currentZoom, state().defaultZoomOf(state().currentImage));
        EXPECT_FALSE(state().transitioning.load());
    }
};

TEST_F(SlideShowTest, StartReadsTheSettingsOnceAndShowsOnlyWithImages)
{
    struct Case
    {
        const char *name;
        const char *slideShowTime;
        const char *hideControls;
        bool emptyGroup;
        int slideTimeMs;
        bool controlsShown;
    };
    const Case cases[] = {
        {"no images", nullptr, nullptr, true, 0, false},
        {"zero seconds", "0", nullptr, false, 100, true},
        {"absent", nullptr, nullptr, false, 3000, true},
        {"not a number", "abc", nullptr, false, 3000, true},
        {"two seconds", "2", nullptr, false, 2000, true},
        {"controls hidden", nullptr, "true", false, 3000, false},
    };
    openWithProxies();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        setPref("slide-show-time", c.slideShowTime);
        setPref("hide-controls", c.hideControls);
        chooseGroup(group(c.emptyGroup ? "Kids" : "All Images"));
        const std::size_t messagesBefore = shownTitled(QStringLiteral("Message")).size();
        if (c.emptyGroup) {
            click(panel()->findChild<QWidget *>(QStringLiteral("slideshow")));
            ASSERT_TRUE(waitForMessage(QStringLiteral("Message"), messagesBefore + 1));
            EXPECT_EQ(shownTitled(QStringLiteral("Message")).back().message.text,
                      QStringLiteral("No images to view in the slideshow!"));
            EXPECT_EQ(shownSlideShow(), nullptr);
            continue;
        }
        ASSERT_TRUE(startByButton());
        EXPECT_EQ(state().settings.slideTimeMs, c.slideTimeMs);
        EXPECT_EQ(controls()->isVisible(), c.controlsShown);
        {
            const QMutexLocker guard(&state().lock);
            EXPECT_EQ(state().nameBox.isEmpty(), !c.controlsShown);
        }
        EXPECT_EQ(m_show->geometry(), QGuiApplication::primaryScreen()->geometry());
        stopAndWait();
    }
}

TEST_F(SlideShowTest, OneImageShowsForTheSlideTimeAndTheShowEnds)
{
    for (const char *fade : {"no-fade", "fade-next-image", "move-and-fade"}) {
        SCOPED_TRACE(fade);
        if (!m_clock)
            break;
        setPref("slide-show-fade", fade);
        if (!panel())
            openWithProxies();
        group("Kids")->addImages({image("Zoo.jpg")});
        chooseGroup(group("Kids"));
        ASSERT_TRUE(startByButton());
        advance(state().settings.slideTimeMs - 1);
        EXPECT_TRUE(m_show->isVisible());
        advance(1);
        EXPECT_TRUE(waitForShowGone());
        group("Kids")->removeImages({image("Zoo.jpg")});
    }
}

} // namespace
} // namespace orvella::test
