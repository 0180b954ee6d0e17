/*
 * Keeps the installed views in one process-wide atomic pointer, so install and get need no lock
 * between threads.
 */
#include "project/ImportViews.h"

#include <atomic>

namespace orvella {

namespace {

std::atomic<ImportViews *> &installed()
{
    static std::atomic<ImportViews *> views{nullptr};
    return views;
}

} // namespace

void ImportViews::install(ImportViews *views)
{
    installed().store(views);
}

ImportViews *ImportViews::get()
{
    return installed().load();
}

} // namespace orvella
