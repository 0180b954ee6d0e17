#pragma once

#include <condition_variable>
#include <mutex>
#include <thread>

namespace orvella::test {

// Keeps the stacks of a test process that hangs or crashes: a hang or a crash met once on a busy
// machine is otherwise gone with its process. After ORVELLA_TEST_WATCHDOG_SECONDS (240 by default,
// below ctest's 300 s timeout; 0 turns it off) the watchdog thread has gdb write the backtrace of
// every thread to standard error, which ctest keeps in the test's log, and the process goes on
// (ctest ends it at its timeout). A fatal signal (SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL) writes
// the same stacks, then ends the process by that signal. In a sanitizer build the sanitizer's own
// report stands for the crash stacks and no handler is installed.
//
// Made first in main, on the main thread, and kept for the whole run; one per process.
class TestWatchdog
{
public:
    TestWatchdog();
    ~TestWatchdog();
    TestWatchdog(const TestWatchdog &) = delete;
    TestWatchdog &operator=(const TestWatchdog &) = delete;

    // Writes every thread's stack to standard error now; any thread, and a signal handler.
    static void writeAllStacks();

private:
    void watch(int seconds);

    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_ending = false; // guarded by m_mutex
    std::thread m_thread;
};

} // namespace orvella::test
