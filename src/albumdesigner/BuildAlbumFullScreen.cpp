/*
 * Shows one side, or a spread, large by filling an AlbumFullScreen with clones sized to its
 * window. showMatFullScreen uses the designer, launching it if needed, and remembers the side for
 * rebuildMatFullScreen; showMatFullScreenNonDesigner makes a new view each time, in the designer
 * if that is shown and else in a plain window. Both find the entry on the strip's album and go
 * through addClones, which also records which clone stands for which entry. The current view and
 * container are shared state: a new view must be set up before addClones, and a closing window
 * must make the object forget them.
 */
#include "albumdesigner/BuildAlbumFullScreen.h"

#include "album/AlbumMatCover.h"
#include "album/AlbumMatPage.h"
#include "album/AlbumMatPagePanorama.h"
#include "album/BuildAlbum.h"
#include "album/FullScreenClone.h"
#include "albumdesigner/AlbumFullScreen.h"
#include "albumdesigner/FullScreenAlbumDesigner.h"
#include "base/settings/SystemPlatform.h"
#include "framework/WidgetUtils.h"
#include "framework/PlatformCalls.h"

#include <QKeyEvent>
#include <QLayout>
#include <QPointer>
#include <QVBoxLayout>

#include <functional>

namespace orvella {

namespace {

// The clone that shows the mat in the view; the cover's at the page size with its title a third of
// the page wide.
struct PageClone
{
    std::shared_ptr<FullScreenClone> clone; // null for the cover
    std::shared_ptr<AlbumMat> mat;
};

// Sides are tried first, then the cover. Any other entry gives two null pointers, which addToView
// skips.
PageClone makeClone(AlbumMat &entry, QSize pageSize, bool registered)
{
    if (auto *side = dynamic_cast<AlbumMatPage *>(&entry)) {
        std::shared_ptr<FullScreenClone> clone = side->createClone(pageSize, QSize(0, 0), registered);
        // Shares ownership with the clone while pointing at the side inside it, so holding the mat
        // keeps the whole clone alive. It has to be made before the clone pointer is moved from.
        std::shared_ptr<AlbumMat> mat(clone, &clone->getCloneSide());
        return {std::move(clone), std::move(mat)};
    }
    if (auto *cover = dynamic_cast<AlbumMatCover *>(&entry))
        return {nullptr, std::shared_ptr<AlbumMat>(cover->createClone(pageSize, pageSize.width() / 3))};
    return {};
}

// Runs the action when Escape is pressed in the window it watches (and is its child).
class EscapeKey : public QObject
{
public:
    // As a child of the window, the filter is deleted with it and needs no owner of its own.
    EscapeKey(QWidget *window, std::function<void()> action)
        : QObject(window)
        , m_action(std::move(action))
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress || static_cast<QKeyEvent *>(event)->key() != Qt::Key_Escape)
            return false;
        // The action may close the window. Its deletion on close is deferred, so this child object
        // still exists when the call returns.
        m_action();
        return true;
    }

private:
    std::function<void()> m_action;
};

void addToView(AlbumFullScreen &view, const PageClone &page, const std::shared_ptr<AlbumMat> &entry)
{
    if (page.clone)
        view.addMats(page.clone, entry);
    else if (page.mat)
        view.addMats(page.mat);
}

} // namespace

BuildAlbumFullScreen::BuildAlbumFullScreen(Owner albumMain)
    : m_albumMain(std::move(albumMain))
{}

// Deleted in the body, while the members still exist, because the window's destroyed handler calls
// closeMatFullScreen on this object. Deleting null is harmless when no plain window is left.
BuildAlbumFullScreen::~BuildAlbumFullScreen()
{
    // The plain window outlives nothing it shows.
    delete m_plainWindow.data();
}

// The largest page of the album's shape that fits the area, or an empty size if a dimension is not
// positive. A 300 x 200 album in 1000 x 900 is bound by the width: 1000 x 666 alone, and 490 x 326
// for both sides, where each gets half the width less 10. A 200 x 300 album shown alone is bound
// by the height, which first loses 50: 566 x 850. The 64-bit products cannot overflow.
QSize BuildAlbumFullScreen::getPageSize(QSize albumSize, QSize area, bool bothSides)
{
    int width = area.width();
    int height = area.height();
    if (bothSides)
        width = width / 2 - 10;
    if (albumSize.width() <= 0 || albumSize.height() <= 0 || width <= 0 || height <= 0)
        return {};
    // album width / album height > width / height, without rounding.
    if (qint64(albumSize.width()) * height > qint64(width) * albumSize.height())
        return {width, int(qint64(width) * albumSize.height() / albumSize.width())};
    if (!bothSides)
        height -= 50;
    if (height <= 0)
        return {};
    return {int(qint64(height) * albumSize.width() / albumSize.height()), height};
}

FullScreenAlbumDesigner *BuildAlbumFullScreen::designer() const
{
    // There is one designer at a time: the one the album builder opened, else the one there is.
    if (FullScreenAlbumDesigner *open = m_albumMain.designerOpen())
        return open;
    return FullScreenAlbumDesigner::getInstance();
}

AlbumFullScreen *BuildAlbumFullScreen::getView() const
{
    return m_view;
}

bool BuildAlbumFullScreen::isInFullScreenAlbumDesigner() const
{
    return m_albumMain.isDesignerShown();
}

// The keys are weak, so each is locked and compared by address; an entry that no longer exists
// locks to null and cannot match.
std::shared_ptr<AlbumMat> BuildAlbumFullScreen::getFullScreenClone(const AlbumMat &side) const
{
    for (const auto &[shown, clone] : m_fullScreenMap) {
        const std::shared_ptr<AlbumMat> entry = shown.lock();
        if (entry.get() == &side)
            return clone;
    }
    return nullptr;
}

// Turns the reference into the album's own shared pointer. The index is -1, and the result null,
// without an album or when the side is not in it.
std::shared_ptr<AlbumMat> BuildAlbumFullScreen::findEntry(const AlbumMat &side, int &index) const
{
    BuildAlbum *album = m_albumMain.albumOnStrip();
    index = album ? album->getPagePosition(&side) : -1;
    return index >= 0 ? album->getAlbumPage(index) : nullptr;
}

void BuildAlbumFullScreen::clearContainer() const
{
    if (!m_container || !m_container->layout())
        return;
    while (QLayoutItem *item = m_container->layout()->takeAt(0)) {
        if (QWidget *widget = item->widget()) {
            // Deletion waits for the event loop, so the widget is hidden at once to keep it from
            // showing beside its successor.
            widget->hide();
            widget->deleteLater();
        }
        // takeAt hands the item over to the caller, and deleting it does not delete its widget.
        delete item;
    }
}

void BuildAlbumFullScreen::relayoutContainer() const
{
    if (!m_container)
        return;
    if (m_container->layout())
        m_container->layout()->activate();
    m_container->update();
}

// Overwrites the current view and container without disposing of them, so callers deal with the
// old view first. An existing layout is reused, since a widget can have only one.
void BuildAlbumFullScreen::newDesignerView(FullScreenAlbumDesigner &open)
{
    m_container = open.getFullScreenContainer();
    m_view = new AlbumFullScreen(*this, m_container);
    if (!m_container->layout())
        new QVBoxLayout(m_container);
    m_container->layout()->addWidget(m_view);
    m_view->setWatchedWindow(&open);
}

void BuildAlbumFullScreen::newAlbumFullScreenSetup(bool create)
{
    if (m_view && m_container && m_container->layout() && m_container->layout()->count() > 0) {
        // The view is emptied before clearContainer schedules it for deletion.
        m_view->removeAllMats();
        clearContainer();
        relayoutContainer();
    }
    // The emptied view goes with the container's old content.
    m_view = nullptr;
    if (!create)
        return;
    FullScreenAlbumDesigner *open = designer();
    if (!open)
        return;
    newDesignerView(*open);
    m_fullScreenMap.clear();
}

// Only forgets the view, the container and the clones; it closes and deletes no window. The last
// side stays remembered, so rebuildMatFullScreen can still show it later.
void BuildAlbumFullScreen::closeMatFullScreen()
{
    m_view = nullptr;
    m_container = nullptr;
    m_fullScreenMap.clear();
}

// The window's size less what surrounds the pages. Without a view or a watched window the size is
// invalid, getPageSize then gives an empty one and addClones adds nothing.
QSize BuildAlbumFullScreen::getPageArea() const
{
    const QWidget *window = m_view ? m_view->getWatchedWindow() : nullptr;
    if (!window)
        return {};
    QSize allowance(PLAIN_WINDOW_MARGIN_WIDTH, PLAIN_WINDOW_MARGIN_HEIGHT);
    if (isInFullScreenAlbumDesigner())
        if (const FullScreenAlbumDesigner *open = designer())
            allowance = open->getPageAreaAllowance();
    return window->size() - allowance;
}

// Needs a current view. Entries pair up as 0 with 1, 2 with 3 and so on, the even one on the left;
// of five entries, number 4 has no partner and gets the full width.
void BuildAlbumFullScreen::addClones(BuildAlbum &album,
                                     const std::shared_ptr<AlbumMat> &side,
                                     int index,
                                     bool bothSides,
                                     QSize area,
                                     bool registered)
{
    const BuildAlbum::Pages pages = album.getMatList();
    // A left side with no right side is shown alone.
    if (index == pages.size() - 1 && pages.size() % 2 == 1)
        bothSides = false;
    const QSize pageSize = getPageSize(album.getAlbumDimension(), area, bothSides);
    if (pageSize.isEmpty())
        return;
    const PageClone own = makeClone(*side, pageSize, registered);
    if (!own.mat)
        return;
    if (!bothSides) {
        addToView(*m_view, own, side);
    } else {
        const int partnerIndex = index % 2 == 0 ? index + 1 : index - 1;
        const std::shared_ptr<AlbumMat> partner
            = partnerIndex >= 0 && partnerIndex < pages.size() ? pages.at(partnerIndex) : nullptr;
        const PageClone other = partner ? makeClone(*partner, pageSize, registered) : PageClone{};
        // The two clones were made independently, so panorama halves are linked here, each to the
        // other's clone.
        if (own.clone && other.clone) {
            auto *ownHalf = dynamic_cast<AlbumMatPagePanorama *>(&own.clone->getCloneSide());
            auto *otherHalf = dynamic_cast<AlbumMatPagePanorama *>(&other.clone->getCloneSide());
            if (ownHalf && otherHalf) {
                ownHalf->setOppositePage(otherHalf);
                otherHalf->setOppositePage(ownHalf);
            }
        }
        // The even entry is added first whichever of the two was asked for, so the spread keeps
        // its order.
        if (index % 2 == 0) {
            addToView(*m_view, own, side);
            addToView(*m_view, other, partner);
        } else {
            addToView(*m_view, other, partner);
            addToView(*m_view, own, side);
        }
        // Also keeps a missing partner from becoming a null key.
        if (other.mat)
            m_fullScreenMap[partner] = other.mat;
    }
    m_fullScreenMap[side] = own.mat;
}

void BuildAlbumFullScreen::showMatFullScreen(AlbumMat &side, bool bothSides)
{
    if (!isInFullScreenAlbumDesigner())
        m_albumMain.launchDesigner();
    int index = -1;
    const std::shared_ptr<AlbumMat> entry = findEntry(side, index);
    BuildAlbum *album = m_albumMain.albumOnStrip();
    if (!entry || !album)
        return;
    // Remembered before the view is checked, so a later rebuildMatFullScreen can show this side
    // once there is a view.
    m_lastSide = entry;
    m_lastBothSides = bothSides;
    if (!m_view)
        return;
    m_view->removeAllMats();
    addClones(*album, entry, index, bothSides, getPageArea(), true);
    relayoutContainer();
}

void BuildAlbumFullScreen::rebuildMatFullScreen()
{
    // Does nothing when no side was shown yet or the last one no longer exists.
    if (const std::shared_ptr<AlbumMat> side = m_lastSide.lock())
        showMatFullScreen(*side, m_lastBothSides);
}

void BuildAlbumFullScreen::showMatFullScreenNonDesigner(AlbumMat &side, bool bothSides)
{
    int index = -1;
    const std::shared_ptr<AlbumMat> entry = findEntry(side, index);
    BuildAlbum *album = m_albumMain.albumOnStrip();
    if (!entry || !album)
        return;
    const bool inDesigner = isInFullScreenAlbumDesigner();
    FullScreenAlbumDesigner *open = inDesigner ? designer() : nullptr;
    // Returns before the old view is touched, so a failed request leaves it in place.
    if (inDesigner && !open)
        return;
    if (m_view) {
        if (inDesigner) {
            if (m_container && m_container->layout() && m_container->layout()->count() > 0) {
                m_view->dispose();
                clearContainer();
            }
        } else {
            // Read before dispose, while the view still tells its window. The window is closed
            // only if it is the plain one.
            QWidget *window = m_view->getWatchedWindow();
            m_view->dispose();
            if (window && window == m_plainWindow.data())
                window->close();
        }
        m_view = nullptr;
    }

    album->changeCursor(Qt::WaitCursor);
    if (inDesigner) {
        newDesignerView(*open);
    } else {
        // The window comes back already sized and shown, which getPageArea relies on when the
        // clones are measured below.
        QWidget *window = createAlbumFullScreenContainer();
        m_container = window;
        m_view = new AlbumFullScreen(*this, window);
        window->layout()->addWidget(m_view);
        m_view->setWatchedWindow(window);
    }
    // The plain view's clones show the sides as they are now; only the designer's follow them.
    addClones(*album, entry, index, bothSides, getPageArea(), false);
    album->changeCursor(Qt::ArrowCursor);
    relayoutContainer();
    if (!inDesigner) {
        PlatformCalls::setMaximizedBoth(m_container);
        if (SystemPlatform::isMac())
            m_view->update();
    }
}

QWidget *BuildAlbumFullScreen::createAlbumFullScreenContainer()
{
    QWidget *mainWindow = m_albumMain.parentForMessages();
    // The window flag makes it a top-level window despite its parent, with which it is deleted if
    // still open.
    auto *window = new QWidget(mainWindow, Qt::Window);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowTitle(QStringLiteral("Album Full Screen"));
    if (mainWindow)
        window->setWindowIcon(mainWindow->windowIcon());
    auto *layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    window->resize(PLAIN_WINDOW_SIZE, PLAIN_WINDOW_SIZE);
    if (SystemPlatform::isMac())
        WidgetUtils::setDimensionToPercentageOfScreen(window, 0.98);
    else
        PlatformCalls::setMaximizedBoth(window);
    // Escape anywhere in the window closes it.
    new EscapeKey(window, [this, window] {
        // Forgets the view before the window goes, but only if the window still holds the current
        // one.
        if (m_container == window)
            closeMatFullScreen();
        window->close();
    });
    // The close box forgets the view as Escape does, so no later call reaches a view that went
    // with its window.
    QObject::connect(window, &QObject::destroyed, window, [this, window] {
        // The guarded pointer may already read null when destroyed is sent, so null counts as this
        // window. Another container means a newer view has taken over, which must survive the late
        // deletion of the old window.
        if (m_container.data() == window || m_container.isNull())
            closeMatFullScreen();
    });
    m_plainWindow = window;
    window->show();
    return window;
}

} // namespace orvella
