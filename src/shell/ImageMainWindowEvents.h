#pragma once

#include <QObject>

#include <vector>

class QMainWindow;

namespace orvella {

class FrameMinimizedNotifier;

// The main window's own events, watched for it: the log line of its first showing, its close
// button (which never closes it but asks systemExit to end the program) and its minimising and
// restoring, told to the listeners the window keeps. The window owns it and outlives it. GUI
// thread.
class ImageMainWindowEvents : public QObject
{
public:
    explicit ImageMainWindowEvents(QMainWindow &window);

    // Listeners are not owned and are removed before they go; adding one twice tells it once.
    void addMinimizedListener(FrameMinimizedNotifier *listener);
    void removeMinimizedListener(FrameMinimizedNotifier *listener);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void tellMinimized();

    QMainWindow &m_window;
    bool m_announcedShown = false;
    bool m_minimized = false;
    std::vector<FrameMinimizedNotifier *> m_minimizedListeners;
};

} // namespace orvella
