/*
 * Follows one press by a flag, its start points and a clock, with a single-shot timer for the hold
 * that runs on a Mac only. Release and drag both finish through end, which stops the timer.
 */
#include "albumdesigner/AlbumPressHold.h"

#include "base/settings/SystemPlatform.h"

#include <QApplication>
#include <QMouseEvent>

#include <utility>

namespace orvella {

AlbumPressHold::AlbumPressHold(std::function<void()> held)
{
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    m_timer.setInterval(PRESS_AND_HOLD_MS);
    QObject::connect(&m_timer, &QTimer::timeout, &m_timer, std::move(held));
}

void AlbumPressHold::start(const QMouseEvent &event)
{
    m_pressed = true;
    m_point = event.position().toPoint();
    m_globalPoint = event.globalPosition().toPoint();
    m_time.start();
    if (SystemPlatform::isMac())
        m_timer.start();
}

void AlbumPressHold::end()
{
    m_pressed = false;
    m_timer.stop();
}

bool AlbumPressHold::startsDrag(const QMouseEvent &event)
{
    // The distance is the sum of both axes: with a start distance of 10, a move of 6 right and 4
    // down is enough.
    if (!m_pressed || !(event.buttons() & Qt::LeftButton)
        || (event.position().toPoint() - m_point).manhattanLength() < QApplication::startDragDistance())
        return false;
    // Ending first keeps the hold from firing during the drag.
    end();
    return true;
}

bool AlbumPressHold::isHeld() const
{
    return m_pressed && m_time.isValid() && m_time.elapsed() >= PRESS_AND_HOLD_MS;
}

} // namespace orvella
