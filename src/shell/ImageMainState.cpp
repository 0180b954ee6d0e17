/*
 * Keeps the program's shared window state in one object, built at first use and reached through
 * static calls. Atomics are read directly, while the project and the lab reader are copied under
 * the mutex.
 */
#include "shell/ImageMainState.h"

#include "lab/OrvelLab.h"
#include "project/ImageProject.h"
#include "project/ProjectLock.h"

namespace orvella {

ImageMainState &ImageMainState::get()
{
    static ImageMainState state;
    return state;
}

ImageMain *ImageMainState::window()
{
    return get().mainWindow.load();
}

int ImageMainState::startUpExitStatus()
{
    return get().exitStatus.load();
}

void ImageMainState::setLabReader(ImageMain::LabReader reader)
{
    std::lock_guard lock(get().mutex);
    get().labReader = std::move(reader);
}

IoResult<std::shared_ptr<OrvelLab>> ImageMainState::readLab()
{
    ImageMain::LabReader reader;
    {
        // Only the copy is made under the lock. Running the reader inside it would block
        // projectOwner during a slow read, and a reader calling setLabReader would deadlock.
        std::lock_guard lock(get().mutex);
        reader = get().labReader;
    }
    return reader ? reader() : OrvelLab::loadLab();
}

bool ImageMainState::isCompositeDesignerShown()
{
    return get().compositeDesignerShown.load();
}

std::shared_ptr<ImageProject> ImageMainState::projectOwner()
{
    ImageMainState &state = get();
    const std::lock_guard lock(state.mutex);
    return state.openProject;
}

void ImageMainState::resetForTests()
{
    AppState::resetForTests();
    ImageMainState &state = get();
    std::lock_guard lock(state.mutex);
    state.openProject.reset();
    state.projectLock.reset();
    state.labReader = nullptr;
    state.exitStatus.store(-1);
    state.compositeDesignerShown.store(true);
}

} // namespace orvella
