#include "shell/ImageMainState.h"

#include "project/ImageProject.h"
#include "project/ProjectLock.h"

namespace orvella {

ImageMainState &ImageMainState::get()
{
    static ImageMainState state;
    return state;
}

} // namespace orvella
