/*
 * Gives strips the program's open project unless they override it.
 */
#include "album/AlbumStrip.h"

#include "base/AppState.h"

namespace orvella {

ImageProject *AlbumStrip::getProject() const
{
    return AppState::getProject();
}

} // namespace orvella
