/*
 * Shows a start-up picture centred on the primary screen. The constructor fixes the place and may
 * capture the desktop there, showNow puts the window up and paints it, and paintEvent draws the
 * capture first and the picture over it.
 */
#include "shell/SplashWindow.h"

#include "base/Console.h"
#include "base/SystemUtils.h"
#include "base/settings/SystemPlatform.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

namespace orvella {

SplashWindow::SplashWindow(QWidget *mainWindow)
    : QWidget(mainWindow, Qt::SplashScreen | Qt::FramelessWindowHint)
    , m_picture(SystemUtils::getSplashScreen())
{
    QScreen *screen = QGuiApplication::primaryScreen();
    const bool captured = !SystemPlatform::isMac() && !m_picture.isNull();
    if (m_picture.isNull() || !screen) {
        setAttribute(Qt::WA_TranslucentBackground);
        return;
    }
    const QRect area = screen->geometry();
    // On a 1920 x 1080 screen at 0,0 a 600 x 400 picture lands at x = 660, y = 340.
    const QRect bounds(area.x() + (area.width() - m_picture.width()) / 2,
                       area.y() + (area.height() - m_picture.height()) / 2,
                       m_picture.width(),
                       m_picture.height());
    setGeometry(bounds);
    setFixedSize(bounds.size());
    // Without a capture to paint, the window itself must be translucent for the desktop to show
    // through.
    if (!captured) {
        setAttribute(Qt::WA_TranslucentBackground);
        return;
    }
    // Taken before the window shows, so it holds the desktop and not the splash itself.
    m_background = screen->grabWindow(0, bounds.x(), bounds.y(), bounds.width(), bounds.height());
    if (m_background.isNull())
        Console::log(QStringLiteral(
            "Could not capture the screen beneath the splash window; it shows without a background"));
}

SplashWindow::~SplashWindow() = default;

void SplashWindow::showNow()
{
    if (m_picture.isNull())
        return;
    show();
    repaint();
    // Hands pending window system events through, as the event loop may not be running yet; other
    // queued events run here too.
    QCoreApplication::processEvents();
}

void SplashWindow::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    QPainter painter(this);
    if (!m_background.isNull())
        painter.drawPixmap(0, 0, m_background);
    painter.drawImage(0, 0, m_picture);
}

} // namespace orvella
