/*
 * Holds the program's one installed set of album views, replaced and read atomically.
 */
#include "album/AlbumViews.h"

#include <atomic>

namespace orvella {

namespace {

std::atomic<AlbumViews *> &installedAlbumViews()
{
    // Created on first use, so no static initialisation order matters.
    static std::atomic<AlbumViews *> views{nullptr};
    return views;
}

} // namespace

void AlbumViews::install(AlbumViews *views)
{
    installedAlbumViews().store(views);
}

AlbumViews *AlbumViews::get()
{
    return installedAlbumViews().load();
}

} // namespace orvella
