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
// it opened with its lock, the start-up's progress and outcome, the lab reader of loadLab and the
// current lab's switches.
//
// mutex guards openProject, projectLock and labReader; commandMutex is held for the whole run of
// one openProject or closeProject, so project commands never overlap; the atomics may be read
// anywhere, and the static calls are thread-safe.
struct ImageMainState
{
    static ImageMainState &get();

    // The one main window; null until it has been constructed.
    static ImageMain *window();

    // -1 while start-up may go on into the event loop; else the status the process must end with
    // (1 after "Error Loading Lab", 0 after an exit asked for before the event loop ran).
    static int startUpExitStatus();

    // Where loadLab reads the installation's lab: OrvelLab::loadLab unless a test puts another
    // reader here (one that throws stands for a fault escaping the read). Null puts
    // OrvelLab::loadLab back. Set it before the window is constructed.
    static void setLabReader(ImageMain::LabReader reader);
    // The installation's lab as the reader gives it.
    static IoResult<std::shared_ptr<OrvelLab>> readLab();

    // The lab's composite-designer switch (show-td); true until a lab says otherwise.
    static bool isCompositeDesignerShown();

    // The owner of the project that openProject made current, for work whose threads may outlive
    // its closing; null for a project that AppState::setProject points at.
    static std::shared_ptr<ImageProject> projectOwner();

    // For the test kit: drops the current lab, the projection flag, the production edition and the
    // opened project.
    static void resetForTests();

    std::mutex mutex;
    std::shared_ptr<ImageProject> openProject;
    std::unique_ptr<ProjectLock> projectLock;
    ImageMain::LabReader labReader;

    std::mutex commandMutex;

    std::atomic<ImageMain *> mainWindow{nullptr};
    // True while the constructor runs, before the event loop can have started.
    std::atomic<bool> startingUp{false};
    // What startUpExitStatus answers.
    std::atomic<int> exitStatus{-1};
    std::atomic<bool> compositeDesignerShown{true};

    // The windows of the import and the generator, installed while a main window is there.
    ProjectImportViews importViews;
};

} // namespace orvella
