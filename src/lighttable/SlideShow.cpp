/*
 * Opens a black, frameless window for a slide show and ties it to a show thread through a shared
 * state. The GUI sends commands to the thread, and the thread answers with tasks posted back to
 * this window. Ending takes two steps: stopSlideShow hides the windows and signals the thread, and
 * dispose, posted when the thread reports its end, drops the pictures and deletes the window.
 */
#include "lighttable/SlideShow.h"

#include "base/AppState.h"
#include "base/OrderedHandoff.h"
#include "base/UiUtils.h"
#include "base/UserDialogs.h"
#include "base/WaitClock.h"
#include "base/settings/ProjectionPreferences.h"
#include "framework/GuiThreadCheck.h"
#include "framework/ProjectSession.h"
#include "image/ImageData.h"
#include "lighttable/CtrlWindow.h"
#include "lighttable/SlideShowState.h"
#include "lighttable/SlideShowThread.h"
#include "lighttable/audio/Mp3Player.h"
#include "project/ImageProject.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMutexLocker>
#include <QScreen>

#include <random>

namespace orvella {

namespace {

// One clock for the whole process, used by shows made after it is set. While it is null, each show
// makes its own.
std::shared_ptr<WaitClock> &slideShowTestClock()
{
    static std::shared_ptr<WaitClock> clock;
    return clock;
}

std::optional<unsigned> &slideShowTestSeed()
{
    static std::optional<unsigned> seed;
    return seed;
}

} // namespace

void SlideShow::setClockForShows(std::shared_ptr<WaitClock> clock)
{
    slideShowTestClock() = std::move(clock);
}

void SlideShow::setMovementSeed(std::optional<unsigned> seed)
{
    slideShowTestSeed() = seed;
}

// The window has no parent and deletes itself in dispose, so the caller must not delete the result
// or count on it after the show has ended. An empty list gives null.
SlideShow *SlideShow::startShow(const ImageList &images, QWidget *parent)
{
    // This check also protects init, which takes the first image without testing for one.
    if (images.empty()) {
        UiUtils::showMessageAndWait(parent,
                                    QStringLiteral("No images to view in the slideshow!"),
                                    QStringLiteral("Message"),
                                    UserDialogs::INFORMATION_MESSAGE);
        return nullptr;
    }
    QScreen *screen = ProjectionPreferences::getDisplay(2);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    auto *show = new SlideShow(images, screen);
    show->init();
    return show;
}

SlideShow::SlideShow(const ImageList &images, QScreen *screen)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("slideshow"));
    setWindowTitle(QLatin1String(AppState::PROGRAM_NAME) + QStringLiteral(" Slide Show"));
    // With these two attributes Qt doesn't fill the background before painting, so the painting
    // has to cover the whole window.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, Qt::black);
    setPalette(colours);
    setFocusPolicy(Qt::StrongFocus);
    if (screen)
        setScreen(screen);
    const QRect bounds = screen ? screen->geometry() : QRect(0, 0, 1024, 768);
    setGeometry(bounds);

    const SlideShowSettings settings = SlideShowSettings::read();
    ImageProject *project = AppState::getProject();
    std::shared_ptr<WaitClock> clock = slideShowTestClock();
    if (!clock)
        clock = std::make_shared<WaitClock>();
    const unsigned seed = slideShowTestSeed() ? *slideShowTestSeed() : std::random_device{}();
    m_state = std::make_shared<SlideShowState>(
        images, settings, bounds.size(), project ? project->getCurrentOrder() : nullptr, clock, seed);
    m_state->projectHold = ProjectSession::owner();
    m_mp3Player = std::make_shared<Mp3Player>();

    // Both callbacks hold a bare pointer to this window, which is why dispose and the destructor
    // clear them.
    m_state->setFrame([this](SlideShowState::Task task) { OrderedHandoff::post(this, std::move(task)); },
                      [this] { update(); });
    // The thread's callbacks hold the state weakly, so they don't keep it alive and do nothing
    // once it is gone. Window methods are called just from the posted task, not directly by the
    // callback.
    const std::weak_ptr<SlideShowState> state = m_state;
    SlideShowThread::FrameCalls calls;
    calls.stopped = [this, state] {
        if (const std::shared_ptr<SlideShowState> show = state.lock())
            show->postToFrame([this] { showStopped(); });
    };
    calls.ended = [this, state] {
        if (const std::shared_ptr<SlideShowState> show = state.lock())
            show->postToFrame([this] { dispose(); });
    };
    m_showThread = std::make_shared<SlideShowThread>(m_state, m_mp3Player, std::move(calls));
}

SlideShow::~SlideShow()
{
    // Nothing reaches this frame any more; threads still running end on the stop flag.
    m_state->setFrame(nullptr, nullptr);
    if (!m_state->stopped.load())
        m_showThread->stopShow();
}

void SlideShow::init()
{
    {
        SlideShowState &state = *m_state;
        // The first slide is loaded before the lock is taken, so the lock isn't held during the
        // loading.
        const QImage first = state.loadImage(state.images.front());
        const QMutexLocker guard(&state.lock);
        state.index = 0;
        state.currentName = state.images.front() ? state.images.front()->getName() : QString();
        state.currentImage = first;
        state.currentCentre = state.screenCentre();
        state.currentZoom = state.defaultZoomOf(first);
    }
    m_state->setupAlphas();
    show();
    raise();
    // Launched only now because the first slide, its centre and zoom and the alphas must be in
    // place before the thread uses them.
    m_showThread->launch();

    m_ctrlWin = new CtrlWindow(this);
    m_ctrlWin->buildDisplay(false, bool(m_mp3Player));
    m_ctrlWin->placeOn(geometry());
    // Keys are handled for both windows, since either can have the focus.
    m_ctrlWin->addKeyListeners(this);
    m_ctrlWin->addKeyListeners(m_ctrlWin);
    if (!m_state->controlsHidden.load())
        m_ctrlWin->show();
    // Showing the control window may have taken the activation, so it is brought back to the
    // slides.
    activateWindow();
    setFocus();
}

void SlideShow::ff()
{
    if (!m_stopping)
        m_showThread->post(SlideShowThread::Command::Forward);
}

void SlideShow::rw()
{
    if (!m_stopping)
        m_showThread->post(SlideShowThread::Command::Back);
}

// Returns the new setting, true for paused. The flag flips even while stopping, but then no
// command is posted.
bool SlideShow::togglePause()
{
    m_paused = !m_paused;
    if (!m_stopping)
        m_showThread->post(m_paused ? SlideShowThread::Command::Pause : SlideShowThread::Command::Play);
    return m_paused;
}

// Safe to repeat: the user, stopAll and the thread's own stop message can all lead here, and the
// flag lets just the first call through.
void SlideShow::stopSlideShow()
{
    if (m_stopping)
        return;
    m_stopping = true;
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    hide();
    if (m_ctrlWin)
        m_ctrlWin->hide();
    // Only flags change here; the show thread queues the disposal once everything has ended.
    m_showThread->stopShow();
    QGuiApplication::restoreOverrideCursor();
}

void SlideShow::stopAll()
{
    GuiThreadCheck::assertGuiThread("SlideShow::stopAll");
    // Shows are found among the application's top-level windows, so no list of them is kept. One
    // that is already stopping but not yet deleted is found too, and ignores the call.
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (auto *show = dynamic_cast<SlideShow *>(window))
            show->stopSlideShow();
    }
}

void SlideShow::showStopped()
{
    GuiThreadCheck::assertGuiThread("SlideShow::showStopped");
    stopSlideShow();
}

void SlideShow::dispose()
{
    GuiThreadCheck::assertGuiThread("SlideShow::dispose");
    hide();
    if (m_ctrlWin)
        m_ctrlWin->close();
    // The callbacks go first, so no further repaint or task is sent here while the pictures are
    // released. Deletion is deferred because this method itself runs from a posted task.
    m_state->setFrame(nullptr, nullptr);
    m_state->releaseRasters();
    close();
    deleteLater();
}

bool SlideShow::muteMusic()
{
    return m_mp3Player ? m_mp3Player->mute() : false;
}

bool SlideShow::isMusicMuted() const
{
    // Without a player the music counts as muted.
    return m_mp3Player ? m_mp3Player->isPlayerMuted() : true;
}

void SlideShow::setVolume(int volume)
{
    if (m_mp3Player)
        m_mp3Player->setVolume(volume);
}

void SlideShow::clearWindows()
{
    // Each call flips the setting: the first hides visible controls, the next brings them back. It
    // is kept in the shared state, where init also reads it.
    const bool hidden = !m_state->controlsHidden.load();
    m_state->controlsHidden = hidden;
    if (m_ctrlWin)
        m_ctrlWin->setVisible(!hidden);
    update();
}

} // namespace orvella
