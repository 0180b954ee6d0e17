/*
 * Paints an ImageDisplay that holds one project picture and its first crop set, and checks the
 * scaled picture, its tone, the crop outline and the handling of an outdated scale job. A paint
 * starts the scaling and the result arrives later, so the tests grab the widget and then wait for
 * isScaling() to turn false before they read sizes or pixels. The hooks that watch scale jobs
 * belong to the class rather than to one display, which is why TearDown resets them for the next
 * test.
 */
#include "designer/ImageDisplay.h"

#include "editor/CropSetCropper.h"
#include "image/CropSet.h"
#include "image/ImageData.h"

#include "support/EditorTestProject.h"
#include "support/EventWait.h"
#include "support/TempHomeTest.h"

#include <QImage>

#include <gtest/gtest.h>

#include <future>
#include <map>
#include <mutex>

namespace orvella::test {

class ImageDisplayTest : public TempHomeTest
{
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        m_kit = std::make_unique<EditorTestProject>(QStringList{QStringLiteral("a.jpg")});
        ASSERT_TRUE(m_kit->project);
        m_image = m_kit->images.front();
        m_crop = m_image->getCropSets().first();
        m_display.resize(600, 400);
    }
    void TearDown() override
    {
        // The hooks of a test can refer to its local variables, so they are cleared before another
        // test can start a scale job.
        ImageDisplay::setScaleJobHooks({});
        m_kit.reset();
        TempHomeTest::TearDown();
    }

    // Paints the view and waits until its scale job has handed its picture over.
    bool paintAndScale()
    {
        // The widget is not shown on screen, so grab() forces the paint that starts the job.
        m_display.grab();
        return waitUntil([this] { return !m_display.isScaling(); });
    }
    // Needs a picture that has already been scaled, since a null image has no pixel to read. Call
    // it after paintAndScale().
    QRgb centre() const
    {
        const QImage &picture = m_display.getDisplayedImage();
        return picture.pixel(picture.width() / 2, picture.height() / 2);
    }

    std::unique_ptr<EditorTestProject> m_kit;
    std::shared_ptr<ImageData> m_image;
    std::shared_ptr<CropSet> m_crop;
    ImageDisplay m_display;
};

TEST_F(ImageDisplayTest, FitsThePictureIntoTheViewOrShowsItAtTheZoom)
{
    // The proxy is 1100 x 733; the view less its inset is 592 x 392.
    const struct
    {
        const char *name;
        // A negative zoom means fit to the view. For the fit, the height is the tighter limit: 392
        // / 733 is about 0.535, which gives a width of 588, while filling the width of 592 would
        // need a height of 394.
        float zoom;
        QSize shown;
        // The inset of 4 plus half of the room left over. For the fit, 592 - 588 leaves 4 across,
        // so x is 4 + 2 = 6, and nothing is left down, so y stays 4.
        QPoint offset;
        // The shown size plus the inset on both sides, so 550 x 367 asks for 558 x 375. A fitted
        // picture asks for no minimum, which lets the view shrink.
        QSize minimum;
    } cases[] = {
        {"fit", -1.0f, QSize(588, 392), QPoint(6, 4), QSize(0, 0)},
        {"half", 0.5f, QSize(550, 367), QPoint(4, 4), QSize(558, 375)},
        {"one to one", 1.0f, QSize(1100, 733), QPoint(4, 4), QSize(1108, 741)},
    };
    m_display.setImage(m_image, m_crop, nullptr);
    // The size stays unset until a scale job has delivered, so callers must test it before they
    // dereference it.
    EXPECT_FALSE(m_display.getCurrentImageDim());
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        m_display.zoom(c.zoom);
        if (c.zoom <= 0)
            m_display.resize(600, 400);
        ASSERT_TRUE(paintAndScale());
        ASSERT_TRUE(m_display.getCurrentImageDim());
        EXPECT_EQ(*m_display.getCurrentImageDim(), c.shown);
        EXPECT_EQ(m_display.getCurrentImageDimension(), QSizeF(c.shown));
        EXPECT_EQ(m_display.getDisplayedImage().size(), c.shown);
        EXPECT_EQ(m_display.getTranslate(), c.offset);
        EXPECT_EQ(m_display.minimumSize(), c.minimum);
    }
}

TEST_F(ImageDisplayTest, TheMasksToneDecidesThePicture)
{
    const QColor proxy = EditorTestProject::proxyColour(0);
    const struct
    {
        const char *name;
        bool blackAndWhite;
        bool sepia;
    } cases[] = {
        {"colour", false, false},
        {"black and white", true, false},
        {"sepia", false, true},
    };
    m_display.setImage(m_image, m_crop, nullptr);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        m_crop->setIsBlackAndWhite(c.blackAndWhite);
        m_crop->setIsSepia(c.sepia);
        // Comes after both flags are set, so that the next job scales with the tone of this case.
        m_display.updateImage();
        ASSERT_TRUE(paintAndScale());
        const QColor shown(centre());
        if (!c.blackAndWhite && !c.sepia) {
            // Up to 3 levels of difference per channel are accepted, as the shown pixel comes out
            // of scaling and need not match exactly.
            EXPECT_NEAR(shown.red(), proxy.red(), 3);
            EXPECT_NEAR(shown.green(), proxy.green(), 3);
            EXPECT_NEAR(shown.blue(), proxy.blue(), 3);
        } else if (c.blackAndWhite) {
            EXPECT_EQ(shown.red(), shown.green());
            EXPECT_EQ(shown.green(), shown.blue());
        } else {
            // A warm brown: more red than green, more green than blue.
            EXPECT_GT(shown.red(), shown.green());
            EXPECT_GT(shown.green(), shown.blue());
        }
    }
}

// Holds the first job inside its started hook, makes it outdated by a resize and a second paint,
// and only then lets it go. The first job must end without storing its picture and the second must
// store its own.
TEST_F(ImageDisplayTest, ANewPictureStopsTheRunningScaleJobAndOnlyTheLastIsShown)
{
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::mutex mutex;
    std::map<quint64, bool> ended;
    ImageDisplay::ScaleJobHooks hooks;
    // A once_flag can be neither copied nor moved, so it sits behind a shared pointer that the
    // copyable hook can carry.
    hooks.started = [released, first = std::make_shared<std::once_flag>()](quint64) {
        // Only the first job is held.
        std::call_once(*first, [&] { released.wait(); });
    };
    // Runs outside the test's own flow of control, so the map is guarded by the mutex here and
    // wherever the test reads it.
    hooks.ended = [&](quint64 job, bool stored) {
        std::lock_guard<std::mutex> lock(mutex);
        ended[job] = stored;
    };
    ImageDisplay::setScaleJobHooks(hooks);

    m_display.setImage(m_image, m_crop, nullptr);
    m_display.grab();
    ASSERT_TRUE(m_display.isScaling());
    // The view is resized while the first picture is still being scaled.
    m_display.resize(400, 300);
    m_display.grab();
    release.set_value();
    // The lock is taken anew on each poll and dropped in between. Holding it across the wait would
    // keep the ended hook from recording anything.
    ASSERT_TRUE(waitUntil([&] {
        std::lock_guard<std::mutex> lock(mutex);
        return ended.size() == 2;
    }));
    std::lock_guard<std::mutex> lock(mutex);
    // The map is sorted by job number, so begin() is the earlier job and rbegin() the later one.
    EXPECT_FALSE(ended.begin()->second);
    EXPECT_TRUE(ended.rbegin()->second);
    // The view of 400 x 300 less its inset is 392 x 292. Here the width limits: 392 / 1100 * 733
    // is about 261.
    EXPECT_EQ(*m_display.getCurrentImageDim(), QSize(392, 261));
    EXPECT_EQ(m_display.getDisplayedImage().size(), QSize(392, 261));
}

TEST_F(ImageDisplayTest, TheCropperIsMadeForTheMaskAndDrawnOverThePicture)
{
    m_display.setImage(m_image, m_crop, nullptr);
    ASSERT_NE(m_display.getCropper(), nullptr);
    EXPECT_EQ(m_display.getCropper()->getCropSet(), m_crop);
    EXPECT_TRUE(m_display.getCropper()->isEnabled());
    ASSERT_TRUE(paintAndScale());
    // A second grab is needed because the first one was painted before the scaled picture had
    // arrived.
    const QImage painted = m_display.grab().toImage();
    // The crop's green outline at its top-left corner, 10 % into the picture.
    const QPoint corner = m_display.getTranslate()
                          + QPoint(int(0.1 * m_display.getCurrentImageDim()->width()),
                                   int(0.1 * m_display.getCurrentImageDim()->height()) + 20);
    EXPECT_EQ(QColor(painted.pixel(corner)), QColor(0, 255, 0));
    m_display.setImage(nullptr, nullptr, nullptr);
    EXPECT_EQ(m_display.getCropper(), nullptr);
}

} // namespace orvella::test
