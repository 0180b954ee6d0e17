/*
 * Tests the calling thread through UiUtils, and logs and counts each failure in one process-wide
 * tally.
 */
#include "framework/GuiThreadCheck.h"

#include "base/Console.h"
#include "base/UiUtils.h"

#include <atomic>
#include <string>

namespace orvella {
namespace {

// Atomic because the calls that raise it come from threads other than the GUI thread.
std::atomic<int> gViolations{0};

} // namespace

bool GuiThreadCheck::assertGuiThread(const char *where)
{
    if (UiUtils::isGuiThread())
        return true;
    ++gViolations;
    Console::log(QStringLiteral(" NOT ON THE GUI THREAD: ") + QLatin1String(where) + QLatin1Char(' '));
    return false;
}

int GuiThreadCheck::violationCount()
{
    return gViolations.load();
}

} // namespace orvella
