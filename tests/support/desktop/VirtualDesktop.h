#pragma once

#include <QSize>
#include <QString>

#include <sys/types.h>

namespace orvella::test {

// A display of the test process's own: an X server (Xvfb) on the first free display number and a
// window manager (openbox) on it, as a person's desktop has, so windows are stacked, raised and
// focused by the window manager and input goes through the X server. Made before the application
// object; DISPLAY names it from then on. Both programs end with it, or with the test process.
class VirtualDesktop
{
public:
    explicit VirtualDesktop(const QSize &screen);
    ~VirtualDesktop();
    VirtualDesktop(const VirtualDesktop &) = delete;
    VirtualDesktop &operator=(const VirtualDesktop &) = delete;

    // Empty once the server answers and the window manager runs; else what went wrong.
    QString errorString() const { return m_error; }
    QString displayName() const { return m_display; }

private:
    bool startServer(const QSize &screen);
    bool startWindowManager();

    pid_t m_server = -1;
    pid_t m_windowManager = -1;
    QString m_display;
    QString m_error;
};

} // namespace orvella::test
