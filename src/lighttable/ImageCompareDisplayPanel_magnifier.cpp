/*
 * Opens a frameless lens window over a pane and keeps it showing the part of the picture that lies
 * under its middle. onZoom builds the window and takeMagnifier binds it to a pane; after that,
 * scaling, refreshing and dragging all end in centerZoom, which scrolls the lens. The window
 * pointer, the active flag and the two pointers into the window are set together in takeMagnifier
 * and cleared together in disposeZoom or zoomMoved, so a pane holds either a whole magnifier or
 * none.
 */
#include "lighttable/ImageCompareDisplayPanel.h"

#include "lighttable/ImageCompareComparePanel.h"

#include <QPalette>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

namespace orvella {

namespace {

// The lens's frame: two pixels of light grey, seen on a dark pane and on a light picture alike.
constexpr int kMagnifierFrameWidth = 2;
constexpr int kMagnifierFrameGrey = 220;

} // namespace

void ImageCompare::DisplayPanel::activateZoom(bool on)
{
    if (on)
        onZoom(m_surface->rect().center());
    else
        disposeZoom();
}

void ImageCompare::DisplayPanel::onZoom(const QPoint &surfacePoint)
{
    // A lens this pane already holds goes first, since takeMagnifier would overwrite the pointers
    // to it.
    disposeZoom();
    // The parent is the view's frame and not this pane, because the window may be handed to
    // another pane by zoomMoved.
    auto *window = new QWidget(m_view->getFrame(), Qt::Tool | Qt::FramelessWindowHint);
    window->setObjectName(QStringLiteral("magnifierWindow"));
    window->setFixedSize(MAGNIFIER_SIZE, MAGNIFIER_SIZE);
    window->installEventFilter(m_view);
    auto *layout = new QVBoxLayout(window);
    layout->setContentsMargins(
        kMagnifierFrameWidth, kMagnifierFrameWidth, kMagnifierFrameWidth, kMagnifierFrameWidth);
    auto *scroll = new QScrollArea(window);
    scroll->setObjectName(QStringLiteral("magnifierScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    // The hidden bars still hold the scroll position, which centerZoom sets through them.
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setAlignment(Qt::AlignCenter);
    layout->addWidget(scroll);
    // One surface serves every pane the window passes to, so a drag goes on across panes.
    auto *surface = new ComparePanel(m_view, this, scroll);
    surface->setObjectName(QStringLiteral("magnifierSurface"));
    surface->installEventFilter(m_view);
    // The view filters the window, the surface and the viewport, because a mouse event goes to
    // whichever of them lies under the pointer.
    scroll->viewport()->installEventFilter(m_view);
    scroll->setWidget(surface);
    const QPoint centre = m_surface->mapToGlobal(surfacePoint);
    window->move(centre - QPoint(MAGNIFIER_SIZE / 2, MAGNIFIER_SIZE / 2));
    m_view->setComponentColor(window);
    // A light frame, in the margin around the lens's view, sets it off the picture it lies on and
    // the black around the panes; the view inside keeps the window's colours.
    QPalette frame = window->palette();
    frame.setColor(QPalette::Window, QColor(kMagnifierFrameGrey, kMagnifierFrameGrey, kMagnifierFrameGrey));
    window->setPalette(frame);
    window->setAutoFillBackground(true);
    window->show();
    // The scroll area knows its ranges once laid out.
    layout->activate();
    // Comes last: centerZoom needs the viewport's final size and the scroll ranges.
    takeMagnifier(window, centre);
}

// Binds an open lens window to this pane, for a new window as well as for one handed over. The
// scroll area and surface are found again from the window itself, so the object name must stay the
// one onZoom sets and the scroll area's widget must stay a ComparePanel.
void ImageCompare::DisplayPanel::takeMagnifier(QWidget *window, const QPoint &globalCentre)
{
    m_magnifier = window;
    m_magnifierActive = true;
    m_zoomScroll = window->findChild<QScrollArea *>(QStringLiteral("magnifierScroll"));
    m_zoomSurface = static_cast<ComparePanel *>(m_zoomScroll->widget());
    m_zoomSurface->setPane(this);
    m_zoomSurface->setImageData(getImageData());
    // The scale is set before centring, because centerZoom reads the zoomed surface's size.
    m_zoomSurface->zoom(m_view->getZoomFactor());
    centerZoom(m_surface, m_surface->mapFromGlobal(globalCentre));
}

void ImageCompare::DisplayPanel::giveZoomBox(QWidget *window)
{
    // The lens is a top-level window, so its geometry is already in global coordinates.
    takeMagnifier(window, window->geometry().center());
}

void ImageCompare::DisplayPanel::centerZoom(ComparePanel *surface, const QPoint &surfacePoint)
{
    if (!m_zoomScroll || !m_zoomSurface)
        return;
    const QRect image = surface->getImageRect();
    if (image.isEmpty())
        return;
    // The point is taken as a share of the image, held to 0..1 so that a point beside the picture
    // counts as its nearest edge. With the image at x 100 and 400 wide, a pointer at x 200 gives
    // 0.25; on a zoomed width of 1600 and a view 200 wide the bar is set to 400 - 100 = 300. The
    // scroll bar itself limits values outside its range.
    const double x = std::clamp(double(surfacePoint.x() - image.x()) / image.width(), 0.0, 1.0);
    const double y = std::clamp(double(surfacePoint.y() - image.y()) / image.height(), 0.0, 1.0);
    const QSize zoomed = m_zoomSurface->size();
    const QSize view = m_zoomScroll->viewport()->size();
    m_zoomScroll->horizontalScrollBar()->setValue(int(x * zoomed.width() - view.width() / 2.0));
    m_zoomScroll->verticalScrollBar()->setValue(int(y * zoomed.height() - view.height() / 2.0));
}

void ImageCompare::DisplayPanel::spyZoom(double factor)
{
    zoom(factor);
}

// Rescales an open lens about the point under its middle. The factor is not kept here: refreshZoom
// and takeMagnifier read the view's own factor again.
void ImageCompare::DisplayPanel::zoom(double factor)
{
    if (!m_zoomSurface || !m_magnifier)
        return;
    m_zoomSurface->zoom(factor);
    centerZoom(m_surface, m_surface->mapFromGlobal(m_magnifier->geometry().center()));
}

void ImageCompare::DisplayPanel::refreshZoom()
{
    if (!m_zoomSurface || !m_magnifier)
        return;
    m_zoomSurface->setImageData(getImageData());
    m_zoomSurface->zoom(m_view->getZoomFactor());
    centerZoom(m_surface, m_surface->mapFromGlobal(m_magnifier->geometry().center()));
}

void ImageCompare::DisplayPanel::disposeZoom()
{
    // The state is cleared before the view is told, so a call back into this pane finds no
    // magnifier. A second call finds the flag down and tells the view nothing.
    const bool wasActive = m_magnifierActive;
    m_magnifierActive = false;
    m_zoomScroll = nullptr;
    m_zoomSurface = nullptr;
    if (QWidget *window = m_magnifier) {
        m_magnifier = nullptr;
        window->removeEventFilter(m_view);
        window->hide();
        // Deleted later, since the call may come from an event that the window is still handling.
        window->deleteLater();
    }
    if (wasActive)
        m_view->magnifierClosed();
}

void ImageCompare::DisplayPanel::zoomMoved()
{
    if (!m_magnifier)
        return;
    // The middle of the lens, not the pointer, decides which pane it belongs to.
    const QPoint centre = m_magnifier->geometry().center();
    for (DisplayPanel *pane : m_view->getShownPanes()) {
        ComparePanel *surface = pane->getSurface();
        if (pane == this || !surface->rect().contains(surface->mapFromGlobal(centre)))
            continue;
        QWidget *window = m_magnifier;
        // This pane lets go before the other takes over, so two panes never hold the same window.
        // disposeZoom would not do here: it closes the window and reports the magnifier closed.
        m_magnifier = nullptr;
        m_magnifierActive = false;
        m_zoomScroll = nullptr;
        m_zoomSurface = nullptr;
        pane->giveZoomBox(window);
        return;
    }
    centerZoom(m_surface, m_surface->mapFromGlobal(centre));
}

} // namespace orvella
