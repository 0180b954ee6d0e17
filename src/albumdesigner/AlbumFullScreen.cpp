#include "albumdesigner/AlbumFullScreen.h"

#include "album/AlbumMat.h"
#include "album/FullScreenClone.h"
#include "albumdesigner/AlbumMatCloneView.h"
#include "albumdesigner/BuildAlbumFullScreen.h"
#include "framework/MainWindowRoles.h"
#include "shell/DelayThread.h"

#include <QEvent>
#include <QGridLayout>
#include <QHash>

#include <mutex>

namespace orvella {

namespace {

// One delay for all views: a resize burst in any window lays out once.
struct RelayoutDelay
{
    std::mutex lock;
    bool idle = true;
    std::unique_ptr<DelayThread> pending;
    const AlbumFullScreen *owner = nullptr;
    WaitClock *clock = nullptr; // not owned; null for the real clock
    // Counts the delays started; a queued action knows its own.
    quint64 generation = 0;
};

RelayoutDelay &relayoutDelay()
{
    static RelayoutDelay delay;
    return delay;
}

// Which view watches which window's size: a new watcher replaces the old one.
QHash<QWidget *, QPointer<AlbumFullScreen>> &sizeWatchers()
{
    static QHash<QWidget *, QPointer<AlbumFullScreen>> watchers;
    return watchers;
}

// Columns fill, page, 5, page, fill; rows fill, page, fill: one or two pages centred.
QWidget *newMatPanel(QWidget *parent)
{
    auto *panel = new QWidget(parent);
    auto *grid = new QGridLayout(panel);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    grid->setColumnStretch(0, 1);
    grid->setColumnMinimumWidth(2, 5);
    grid->setColumnStretch(4, 1);
    grid->setRowStretch(0, 1);
    grid->setRowStretch(2, 1);
    return panel;
}

} // namespace

AlbumFullScreen::AlbumFullScreen(BuildAlbumFullScreen &pages, QWidget *parent)
    : QWidget(parent)
    , m_pages(pages)
    , m_matPanel(newMatPanel(this))
{
    auto *layout = new QGridLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_matPanel, 0, 0);
}

AlbumFullScreen::~AlbumFullScreen()
{
    cancelRelayout();
    if (m_watchedWindow && sizeWatchers().value(m_watchedWindow) == this)
        sizeWatchers().remove(m_watchedWindow);
    dispose();
}

void AlbumFullScreen::addMats(std::shared_ptr<FullScreenClone> clone, std::shared_ptr<AlbumMat> side)
{
    auto *view = new AlbumMatCloneView(clone, m_pages.mainWindowRoles().screens, m_matPanel);
    addView(view, Shown{view, std::move(clone), std::move(side)});
}

void AlbumFullScreen::addMats(std::shared_ptr<AlbumMat> cover)
{
    auto *view = new AlbumMatCloneView(std::move(cover), m_matPanel);
    addView(view, Shown{view, nullptr, nullptr});
}

void AlbumFullScreen::addView(AlbumMatCloneView *view, Shown shown)
{
    auto *grid = static_cast<QGridLayout *>(m_matPanel->layout());
    const int column = 2 * int(getMats().size()) + 1;
    grid->addWidget(view, 1, column, Qt::AlignCenter);
    m_shown.push_back(std::move(shown));
}

std::vector<AlbumMatCloneView *> AlbumFullScreen::getMats() const
{
    std::vector<AlbumMatCloneView *> mats;
    for (const Shown &shown : m_shown)
        if (shown.view)
            mats.push_back(shown.view);
    return mats;
}

void AlbumFullScreen::removeMats(AlbumMatCloneView *mat)
{
    for (auto it = m_shown.begin(); it != m_shown.end(); ++it) {
        if (it->view != mat)
            continue;
        mat->dispose();
        delete mat;
        if (it->clone)
            it->clone->dispose();
        m_shown.erase(it);
        m_matPanel->layout()->activate();
        update();
        return;
    }
}

void AlbumFullScreen::removeAllMats()
{
    if (m_shown.empty())
        return;
    // The pages go with their panel; their clones let go of their pictures now rather than when
    // the view goes, so a designer resized many times holds only the pages it shows.
    refreshLayout();
    layout()->activate();
    update();
}

void AlbumFullScreen::refreshLayout()
{
    for (auto it = m_shown.rbegin(); it != m_shown.rend(); ++it)
        if (it->clone)
            it->clone->dispose();
    m_shown.clear();
    QWidget *old = m_matPanel;
    m_matPanel = newMatPanel(this);
    static_cast<QGridLayout *>(layout())->addWidget(m_matPanel, 0, 0);
    delete old;
}

void AlbumFullScreen::dispose()
{
    for (auto it = m_shown.rbegin(); it != m_shown.rend(); ++it)
        if (it->view)
            it->view->dispose();
    for (auto it = m_shown.rbegin(); it != m_shown.rend(); ++it)
        if (it->clone)
            it->clone->dispose();
    for (auto it = m_shown.rbegin(); it != m_shown.rend(); ++it)
        delete it->view.data();
    m_shown.clear();
}

void AlbumFullScreen::setWatchedWindow(QWidget *window)
{
    if (m_watchedWindow) {
        m_watchedWindow->removeEventFilter(this);
        sizeWatchers().remove(m_watchedWindow);
    }
    m_watchedWindow = window;
    if (!window)
        return;
    if (AlbumFullScreen *other = sizeWatchers().value(window))
        window->removeEventFilter(other);
    sizeWatchers().insert(window, this);
    window->installEventFilter(this);
}

void AlbumFullScreen::resetBuildAlbum()
{
    m_pages.closeMatFullScreen();
}

bool AlbumFullScreen::isRelayoutPending()
{
    RelayoutDelay &delay = relayoutDelay();
    const std::lock_guard lock(delay.lock);
    return !delay.idle;
}

bool AlbumFullScreen::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_watchedWindow && event->type() == QEvent::Resize)
        sizeChanged();
    return QWidget::eventFilter(watched, event);
}

void AlbumFullScreen::setRelayoutClock(WaitClock *clock)
{
    RelayoutDelay &delay = relayoutDelay();
    const std::lock_guard lock(delay.lock);
    delay.clock = clock;
}

void AlbumFullScreen::sizeChanged()
{
    RelayoutDelay &delay = relayoutDelay();
    const std::lock_guard lock(delay.lock);
    // A delay that has handed its action over can no longer be moved on: a change after that
    // starts a new one.
    if (!delay.idle && delay.pending && delay.owner == this && !delay.pending->done()->load()) {
        delay.pending->restart();
        return;
    }
    if (delay.pending)
        delay.pending->destroy();
    const QPointer<AlbumFullScreen> self(this);
    const quint64 generation = ++delay.generation;
    delay.pending = std::make_unique<DelayThread>(nullptr, RELAYOUT_DELAY_MS, [self, generation] {
        if (self)
            self->relayout(generation);
    });
    delay.pending->setEventThread(this);
    if (delay.clock)
        delay.pending->setClock(delay.clock);
    delay.owner = this;
    delay.idle = false;
    delay.pending->start();
}

void AlbumFullScreen::relayout(quint64 generation)
{
    RelayoutDelay &delay = relayoutDelay();
    if (m_pages.isInFullScreenAlbumDesigner())
        m_pages.rebuildMatFullScreen();
    bool cancelled = false;
    {
        const std::lock_guard lock(delay.lock);
        cancelled = delay.idle || delay.owner != this;
        // The next change starts a new delay unless one started meanwhile. The delay thread may
        // not yet have marked itself done: its action is queued before it ends.
        if (!cancelled && delay.generation == generation)
            delay.idle = true;
    }
    if (cancelled)
        return;
    m_matPanel->layout()->activate();
    layout()->activate();
    update();
}

void AlbumFullScreen::cancelRelayout()
{
    RelayoutDelay &delay = relayoutDelay();
    std::unique_ptr<DelayThread> pending;
    {
        const std::lock_guard lock(delay.lock);
        if (delay.owner != this)
            return;
        pending = std::move(delay.pending);
        delay.owner = nullptr;
        delay.idle = true;
    }
    // Waits for the delay thread, which posts to this view at most before it ends.
    pending.reset();
}

} // namespace orvella
