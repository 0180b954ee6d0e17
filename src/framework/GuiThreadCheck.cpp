#include "framework/GuiThreadCheck.h"

#include "base/UiUtils.h"

#include <atomic>
#include <iostream>
#include <string>

namespace orvella {
namespace {

std::atomic<int> gViolations{0};

} // namespace

bool GuiThreadCheck::assertGuiThread(const char *where)
{
    if (UiUtils::isGuiThread())
        return true;
    ++gViolations;
    std::cout << " NOT ON THE GUI THREAD: " << where << " " << std::endl;
    return false;
}

int GuiThreadCheck::violationCount()
{
    return gViolations.load();
}

} // namespace orvella
