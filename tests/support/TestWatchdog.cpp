/*
 * Writes the stacks of a stuck or crashing test process by running gdb on it from a forked child.
 * Two paths lead to that step: a thread that waits out a time limit, and a handler for fatal
 * signals. Both use the argument list and process id kept in static storage, which the constructor
 * completes before it installs the handler or starts the thread. The destructor wakes the waiting
 * thread and joins it.
 */
#include "support/TestWatchdog.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace orvella::test {

namespace {

constexpr int kDefaultWatchdogSeconds = 240;
constexpr int kFatalSignals[] = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL};

// Built before any signal can come, so that the handler only forks and executes: both are safe in a
// signal handler, building text is not.
char watchdogPid[16];
// The pid entry points at the buffer itself, so the text the constructor prints there later is
// what gdb receives. The closing null ends the list for execvp.
char *watchdogGdbArguments[] = {const_cast<char *>("gdb"),
                                const_cast<char *>("-nx"),
                                const_cast<char *>("-batch"),
                                const_cast<char *>("-p"),
                                watchdogPid,
                                const_cast<char *>("-ex"),
                                const_cast<char *>("set print thread-events off"),
                                const_cast<char *>("-ex"),
                                const_cast<char *>("thread apply all bt"),
                                nullptr};
// Never set back to 0, so at most the first fatal signal handled gets its stacks written.
volatile std::sig_atomic_t watchdogHandlingSignal = 0;

void watchdogWrite(const char *text)
{
    const ssize_t written = ::write(STDERR_FILENO, text, std::strlen(text));
    static_cast<void>(written);
}

// The signal being handled stays blocked here, so the raised one is delivered with its default
// action once the handler returns.
void watchdogOnFatalSignal(int signal)
{
    // A second fault while the stacks are written (or in another thread meanwhile) ends at once.
    if (watchdogHandlingSignal == 0) {
        watchdogHandlingSignal = 1;
        watchdogWrite("\n[test watchdog] fatal signal; the stacks of every thread follow\n");
        TestWatchdog::writeAllStacks();
    }
    ::signal(signal, SIG_DFL);
    ::raise(signal);
}

// Unset or empty text, trailing characters and values outside 0 to 99999 give the default: "30"
// gives 30, "30s" and "-5" give 240.
int watchdogSeconds()
{
    const char *set = std::getenv("ORVELLA_TEST_WATCHDOG_SECONDS");
    if (!set || !*set)
        return kDefaultWatchdogSeconds;
    char *end = nullptr;
    const long seconds = std::strtol(set, &end, 10);
    return *end == '\0' && seconds >= 0 && seconds < 100000 ? int(seconds) : kDefaultWatchdogSeconds;
}

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kSanitizerReportsCrashes = true;
#else
constexpr bool kSanitizerReportsCrashes = false;
#endif

} // namespace

TestWatchdog::TestWatchdog()
{
    std::snprintf(watchdogPid, sizeof watchdogPid, "%d", int(::getpid()));
    // Where the kernel lets only ancestors trace a process, gdb (our child) is let in by name.
    ::prctl(PR_SET_PTRACER, PR_SET_PTRACER_ANY, 0, 0, 0);
    if (!kSanitizerReportsCrashes) {
        struct sigaction action = {};
        action.sa_handler = &watchdogOnFatalSignal;
        sigemptyset(&action.sa_mask);
        for (const int signal : kFatalSignals)
            ::sigaction(signal, &action, nullptr);
    }
    const int seconds = watchdogSeconds();
    if (seconds > 0)
        m_thread = std::thread([this, seconds] { watch(seconds); });
}

TestWatchdog::~TestWatchdog()
{
    {
        // Setting the flag under the mutex keeps the wake-up from falling between the thread's
        // check of it and its wait.
        const std::lock_guard lock(m_mutex);
        m_ending = true;
    }
    m_wake.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

void TestWatchdog::watch(int seconds)
{
    std::unique_lock lock(m_mutex);
    // True when the destructor set the flag, even before the wait began; false when the time ran
    // out.
    if (m_wake.wait_for(lock, std::chrono::seconds(seconds), [this] { return m_ending; }))
        return;
    // Lets the destructor set its flag while gdb runs; its join still waits for gdb to finish.
    lock.unlock();
    char line[160];
    std::snprintf(line, sizeof line,
                  "\n[test watchdog] still running after %d s (ORVELLA_TEST_WATCHDOG_SECONDS); the stacks of "
                  "every thread follow\n",
                  seconds);
    watchdogWrite(line);
    writeAllStacks();
}

void TestWatchdog::writeAllStacks()
{
    const pid_t child = ::fork();
    if (child == 0) {
        // gdb's own output joins ours on standard error; it reads nothing.
        ::dup2(STDERR_FILENO, STDOUT_FILENO);
        const int nothing = ::open("/dev/null", O_RDONLY);
        if (nothing >= 0)
            ::dup2(nothing, STDIN_FILENO);
        ::execvp(watchdogGdbArguments[0], watchdogGdbArguments);
        watchdogWrite("[test watchdog] gdb could not be started; no stacks\n");
        ::_exit(127);
    }
    if (child < 0) {
        watchdogWrite("[test watchdog] no process for gdb; no stacks\n");
        return;
    }
    // A signal may interrupt the wait, which is then repeated.
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    watchdogWrite("[test watchdog] end of stacks\n");
}

} // namespace orvella::test
