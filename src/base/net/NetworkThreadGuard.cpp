/*
 * Detects network waits on the GUI thread, counts and logs them, and passes them to one
 * process-wide observer; check only reports and never blocks the caller.
 */
#include "base/net/NetworkThreadGuard.h"

#include "base/Console.h"
#include "base/UiUtils.h"

#include <atomic>

namespace orvella {

namespace {

// Atomic because violationCount may read it from any thread while the GUI thread adds to it.
std::atomic<int> gNetworkWaitsOnGuiThread{0};

NetworkThreadGuard::Observer &networkWaitObserver()
{
    static NetworkThreadGuard::Observer observer;
    return observer;
}

} // namespace

bool NetworkThreadGuard::check(const char *where)
{
    if (!UiUtils::isGuiThread())
        return true;
    ++gNetworkWaitsOnGuiThread;
    Console::errorLog(QStringLiteral(" NETWORK WAIT ON THE GUI THREAD: ") + QLatin1String(where)
                      + QLatin1Char(' '));
    if (const Observer &observer = networkWaitObserver())
        observer(where);
    return false;
}

int NetworkThreadGuard::violationCount()
{
    return gNetworkWaitsOnGuiThread.load();
}

void NetworkThreadGuard::setObserver(Observer observer)
{
    networkWaitObserver() = std::move(observer);
}

} // namespace orvella
