/*
 * Keeps one process-wide atomic count of live guards, so isRunning holds true until the last one
 * is destroyed.
 */
#include "project/ProjectWork.h"

#include <atomic>

namespace orvella {

namespace {

std::atomic<int> projectWorkRunning{0};

} // namespace

ProjectWork::Guard::Guard()
{
    projectWorkRunning.fetch_add(1);
}

ProjectWork::Guard::~Guard()
{
    projectWorkRunning.fetch_sub(1);
}

bool ProjectWork::isRunning()
{
    return projectWorkRunning.load() > 0;
}

} // namespace orvella
