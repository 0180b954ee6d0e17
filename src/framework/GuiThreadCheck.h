#pragma once

namespace orvella {

// The framework's own check that widget code runs on the GUI thread. A call from another thread is
// a programming error: it is written to the log with the name of the entry and counted, so tests can
// assert that a worker never reached widget code. May be called from any thread.
class GuiThreadCheck
{
public:
    GuiThreadCheck() = delete;

    // True on the GUI thread; otherwise logs " NOT ON THE GUI THREAD: <where> " and counts it.
    static bool assertGuiThread(const char *where);
    // How many calls failed the check since the process started.
    static int violationCount();
};

} // namespace orvella
