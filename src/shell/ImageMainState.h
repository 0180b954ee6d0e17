#pragma once

#include "project/ui/ProjectImportViews.h"
#include "shell/ImageMain.h"

#include <atomic>
#include <memory>
#include <mutex>

namespace orvella {

class ImageProject;
class ProjectLock;

// What the main window keeps for the whole program, shared by the files of ImageMain: the project
// it opened with its lock, the start-up's progress and outcome, and the lab reader of loadLab.
//
// mutex guards openProject, projectLock and labReader; commandMutex is held for the whole run of
// one openProject or closeProject, so project commands never overlap; the atomics may be read
// anywhere.
struct ImageMainState
{
    static ImageMainState &get();

    std::mutex mutex;
    std::shared_ptr<ImageProject> openProject;
    std::unique_ptr<ProjectLock> projectLock;
    ImageMain::LabReader labReader;

    std::mutex commandMutex;

    std::atomic<ImageMain *> mainWindow{nullptr};
    // True while the constructor runs, before the event loop can have started.
    std::atomic<bool> startingUp{false};
    std::atomic<int> startUpExitStatus{-1};
    std::atomic<bool> compositeDesignerShown{true};

    // The windows of the import and the generator, installed while a main window is there.
    ProjectImportViews importViews;
};

} // namespace orvella
