/*
 * Filters the main window's events before the window sees them. Showing and state changes are
 * noted and passed on, while a close is swallowed and becomes a call to systemExit. State changes
 * go through tellMinimized, which remembers the last state told.
 */
#include "shell/ImageMainWindowEvents.h"

#include "base/Console.h"
#include "framework/FrameMinimizedNotifier.h"
#include "shell/ImageMain.h"

#include <QCloseEvent>
#include <QMainWindow>

#include <algorithm>

namespace orvella {

ImageMainWindowEvents::ImageMainWindowEvents(QMainWindow &window)
    : m_window(window)
{
    window.installEventFilter(this);
}

// A null listener is ignored.
void ImageMainWindowEvents::addMinimizedListener(FrameMinimizedNotifier *listener)
{
    if (listener
        && std::find(m_minimizedListeners.begin(), m_minimizedListeners.end(), listener)
               == m_minimizedListeners.end())
        m_minimizedListeners.push_back(listener);
}

void ImageMainWindowEvents::removeMinimizedListener(FrameMinimizedNotifier *listener)
{
    m_minimizedListeners.erase(
        std::remove(m_minimizedListeners.begin(), m_minimizedListeners.end(), listener),
        m_minimizedListeners.end());
}

bool ImageMainWindowEvents::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != &m_window)
        return false;
    switch (event->type()) {
    case QEvent::Show:
        if (!m_announcedShown) {
            m_announcedShown = true;
            Console::log(QString::fromUtf8(ImageMain::PROGRAM_NAME) + QLatin1Char(' ')
                         + QString::fromUtf8(ImageMain::VERSION)
                         + QStringLiteral(": the main window is shown"));
        }
        return false;
    case QEvent::Close:
        // The window stays until the project is closed; systemExit then ends the program.
        event->ignore();
        ImageMain::systemExit();
        return true;
    case QEvent::WindowStateChange:
        tellMinimized();
        return false;
    default:
        return false;
    }
}

void ImageMainWindowEvents::tellMinimized()
{
    // Maximising also arrives as a state change. From normal to maximised both sides are false, so
    // nobody is told.
    if (m_window.isMinimized() == m_minimized)
        return;
    m_minimized = m_window.isMinimized();
    // A copy: a listener may remove itself while it is told.
    const std::vector<FrameMinimizedNotifier *> listeners = m_minimizedListeners;
    for (FrameMinimizedNotifier *listener : listeners) {
        // An earlier listener in this round may have removed this one, which may no longer exist;
        // the copy alone would still call it.
        if (std::find(m_minimizedListeners.begin(), m_minimizedListeners.end(), listener)
            != m_minimizedListeners.end())
            listener->frameIsMinimized(m_minimized);
    }
}

} // namespace orvella
