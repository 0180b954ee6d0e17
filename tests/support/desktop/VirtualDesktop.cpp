#include "support/desktop/VirtualDesktop.h"

#include <QDeadlineTimer>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

namespace orvella::test {

namespace {

// Long enough for a machine busy with four times its cores of other tests.
constexpr int desktopStartDeadlineMs = 60000;

// Starts the program with the arguments; it is ended when this process ends, however it ends.
// keepOpen stays open in the child (the server writes its display number there).
pid_t startDesktopProgram(const std::vector<std::string> &arguments, int keepOpen = -1)
{
    const pid_t parent = getpid();
    const pid_t child = fork();
    if (child != 0)
        return child;
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (getppid() != parent)
        _exit(127);
    // The programs' own chatter stays out of the test's output.
    if (const int quiet = ::open("/dev/null", O_WRONLY); quiet >= 0) {
        if (keepOpen != STDOUT_FILENO)
            dup2(quiet, STDOUT_FILENO);
        dup2(quiet, STDERR_FILENO);
    }
    std::vector<char *> argv;
    for (const std::string &argument : arguments)
        argv.push_back(const_cast<char *>(argument.c_str()));
    argv.push_back(nullptr);
    execvp(argv.front(), argv.data());
    _exit(127);
}

void endDesktopProgram(pid_t &pid)
{
    if (pid <= 0)
        return;
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    pid = -1;
}

// Waits, up to the deadline, for the descriptor to have something to read.
bool waitReadable(int fd, const QDeadlineTimer &deadline)
{
    pollfd watched{fd, POLLIN, 0};
    for (;;) {
        const int remaining = int(std::max<qint64>(deadline.remainingTime(), 0));
        const int ready = poll(&watched, 1, remaining);
        if (ready > 0)
            return true;
        if (ready == 0 || errno != EINTR)
            return false;
    }
}

// Whether a window manager that follows the desktop conventions runs on the display.
bool hasWindowManager(Display *display)
{
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char *data = nullptr;
    const int status = XGetWindowProperty(display,
                                          DefaultRootWindow(display),
                                          check,
                                          0,
                                          1,
                                          False,
                                          XA_WINDOW,
                                          &type,
                                          &format,
                                          &count,
                                          &after,
                                          &data);
    const bool found = status == Success && count == 1;
    if (data)
        XFree(data);
    return found;
}

// Whether the window manager maps a window of ours. It announces itself before its start-up is
// over, and drops the maps asked for in between: the probe asks again each half second, and a
// window of the tests is shown only once the window manager takes maps.
bool windowManagerMapsAWindow(Display *display, const QDeadlineTimer &deadline)
{
    const Window probe = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 10, 10, 0, 0, 0);
    XSelectInput(display, probe, StructureNotifyMask);
    bool mapped = false;
    while (!mapped && !deadline.hasExpired()) {
        XMapWindow(display, probe);
        XFlush(display);
        const QDeadlineTimer ask(std::min<qint64>(500, std::max<qint64>(deadline.remainingTime(), 0)));
        while (!mapped && !ask.hasExpired()) {
            if (!XPending(display) && !waitReadable(ConnectionNumber(display), ask))
                break;
            while (XPending(display)) {
                XEvent event;
                XNextEvent(display, &event);
                if (event.type == MapNotify && event.xmap.window == probe)
                    mapped = true;
            }
        }
    }
    XDestroyWindow(display, probe);
    XSync(display, False);
    return mapped;
}

} // namespace

VirtualDesktop::VirtualDesktop(const QSize &screen)
{
    if (startServer(screen))
        startWindowManager();
}

VirtualDesktop::~VirtualDesktop()
{
    endDesktopProgram(m_windowManager);
    endDesktopProgram(m_server);
}

bool VirtualDesktop::startServer(const QSize &screen)
{
    int numberPipe[2];
    if (pipe(numberPipe) != 0) {
        m_error = QStringLiteral("no pipe for the X server's display number");
        return false;
    }
    // The server picks the first free number and writes it to the pipe once it takes clients, so
    // desktops of tests run side by side never meet.
    const std::string size = std::to_string(screen.width()) + "x" + std::to_string(screen.height()) + "x24";
    m_server = startDesktopProgram({"Xvfb",
                                    "-displayfd",
                                    std::to_string(numberPipe[1]),
                                    "-screen",
                                    "0",
                                    size,
                                    "-dpi",
                                    "96",
                                    "-nolisten",
                                    "tcp",
                                    "-noreset"},
                                   numberPipe[1]);
    ::close(numberPipe[1]);
    const QDeadlineTimer deadline(desktopStartDeadlineMs);
    std::string number;
    char read = 0;
    while (waitReadable(numberPipe[0], deadline) && ::read(numberPipe[0], &read, 1) == 1 && read != '\n')
        number += read;
    ::close(numberPipe[0]);
    if (number.empty()) {
        m_error = QStringLiteral("Xvfb did not start (is the xvfb package installed?)");
        return false;
    }
    m_display = QStringLiteral(":") + QString::fromStdString(number);
    qputenv("DISPLAY", m_display.toLatin1());
    return true;
}

bool VirtualDesktop::startWindowManager()
{
    Display *display = XOpenDisplay(m_display.toLatin1().constData());
    if (!display) {
        m_error = QStringLiteral("the X server on %1 takes no client").arg(m_display);
        return false;
    }
    XSelectInput(display, DefaultRootWindow(display), PropertyChangeMask);
    XSync(display, False);
    m_windowManager = startDesktopProgram({"openbox", "--sm-disable"});
    const QDeadlineTimer deadline(desktopStartDeadlineMs);
    bool running = hasWindowManager(display);
    while (!running && !deadline.hasExpired()) {
        if (!XPending(display) && !waitReadable(ConnectionNumber(display), deadline))
            break;
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
        }
        running = hasWindowManager(display);
    }
    XCloseDisplay(display);
    if (running) {
        Display *probing = XOpenDisplay(m_display.toLatin1().constData());
        running = probing && windowManagerMapsAWindow(probing, deadline);
        if (probing)
            XCloseDisplay(probing);
    }
    if (!running)
        m_error = QStringLiteral("openbox did not take the display %1 (is the openbox package installed?)")
                      .arg(m_display);
    return running;
}

} // namespace orvella::test
