#pragma once

#include "base/WaitClock.h"
#include "base/settings/DataHome.h"
#include "lighttable/CtrlWindow.h"
#include "lighttable/SlideShow.h"
#include "lighttable/SlideShowState.h"

#include "lighttable/LightTablePanelFixture.h"
#include "support/EventWait.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMutexLocker>
#include <QPointer>

namespace orvella::test {

// The light table's project with a low-resolution proxy of its own colour and size for each
// image, and the slide show on a manual clock with a fixed movement seed. The show is started
// from the panel's " Slide Show " button and worked by keys and clicks.
class SlideShowFixture : public LightTablePanelFixture
{
protected:
    void SetUp() override
    {
        LightTablePanelFixture::SetUp();
        m_clock = std::make_shared<WaitClock>(WaitClock::Kind::Manual);
        SlideShow::setClockForShows(m_clock);
        SlideShow::setMovementSeed(7u);
    }

    void TearDown() override
    {
        if (m_show)
            stopAndWait();
        SlideShow::setClockForShows(nullptr);
        SlideShow::setMovementSeed(std::nullopt);
        LightTablePanelFixture::TearDown();
    }

    // Opens the project; each image gets a proxy of the size (in the images' order).
    void openWithProxies(const std::vector<QSize> &sizes = {{400, 300}, {300, 400}, {500, 250}})
    {
        openPanelProject();
        const QColor colours[] = {QColor(200, 40, 40), QColor(40, 200, 40), QColor(40, 40, 200)};
        for (std::size_t at = 0; at < std::size_t(imageNames().size()) && at < sizes.size(); ++at) {
            const auto record = image(imageNames().at(int(at)));
            QImage proxy(sizes[at], QImage::Format_RGB32);
            proxy.fill(colours[at % 3]);
            const QString file = DataHome::getLowResDir(project().getProjectDir()) + QLatin1Char('/')
                                 + QFileInfo(record->getThumbFile()).fileName();
            ASSERT_TRUE(proxy.save(file, "JPG", 95));
        }
    }

    // Stores the setting, or removes it for a null value; out of line, so that the slide show's
    // tests do not recompile with every new setting.
    static void setPref(const char *key, const char *value);

    // Clicks " Slide Show " and waits until the first slide is on screen and the show's threads wait.
    SlideShow *startByButton()
    {
        QWidget *button = panel()->findChild<QWidget *>(QStringLiteral("slideshow"));
        EXPECT_TRUE(button && button->isEnabled());
        if (!button)
            return nullptr;
        click(button);
        m_show = shownSlideShow();
        if (!m_show)
            return nullptr;
        EXPECT_TRUE(test::waitUntil([&] { return state().firstPaintDone.load(); }));
        EXPECT_TRUE(m_clock->settle());
        return m_show;
    }

    static SlideShow *shownSlideShow()
    {
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (auto *show = dynamic_cast<SlideShow *>(widget); show && show->isVisible())
                return show;
        }
        return nullptr;
    }

    SlideShowState &state() const { return *m_show->getState(); }
    CtrlWindow *controls() const { return m_show->getCtrlWindow(); }

    int shownIndex() const
    {
        const QMutexLocker guard(&state().lock);
        return state().index;
    }
    int shownFrame() const
    {
        const QMutexLocker guard(&state().lock);
        return state().shownFrame;
    }

    // Moves the show's clock on and lets the GUI thread run what the show queued.
    void advance(int ms)
    {
        ASSERT_TRUE(m_clock->advance(ms));
        settleAndPaint();
    }

    void settleAndPaint()
    {
        for (int round = 0; round < 3; ++round) {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
            ASSERT_TRUE(m_clock->settle());
        }
    }

    void key(Qt::Key key, QWidget *target = nullptr)
    {
        pressKey(target ? target : m_show.data(), key);
        settleAndPaint();
    }

    // True once the window has gone and every show thread has ended.
    bool waitForShowGone()
    {
        const std::shared_ptr<SlideShowState> kept = m_show ? m_show->getState() : nullptr;
        const bool gone = test::waitUntil([&] { return m_show.isNull(); }, 20000);
        // A show thread may still be on its way out when the window has gone.
        if (kept) {
            EXPECT_TRUE(test::waitUntil([&] { return kept->clock->threadCount() == 0; }, 20000))
                << kept->clock->threadCount() << " show threads left";
        }
        return gone;
    }

    void stopAndWait()
    {
        if (!m_show)
            return;
        m_show->stopSlideShow();
        EXPECT_TRUE(waitForShowGone());
    }

    std::shared_ptr<WaitClock> m_clock;
    QPointer<SlideShow> m_show;
};

} // namespace orvella::test
