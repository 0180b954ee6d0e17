// The File menu's project commands: New Project, Open Project and the history's entries.

#include "shell/ImageMain.h"

#include "project/ui/ImageProjectCreateProject.h"
#include "project/ui/OpenProject.h"
#include "project/ui/ProjectOpening.h"

#include <QPointer>

namespace orvella {

void ImageMain::newProject()
{
    // The dialog closes the open project itself, which may wait for a save: not on this thread.
    ProjectOpening::runInBackground(
        [window = ImageProjectCreateProject::Roles{
             .menus = roles().menus, .layout = roles().layout, .messages = roles().messages}] {
            ImageProjectCreateProject dialog(window, OrvellaHistory::buildHistory());
        });
}

void ImageMain::openProjectDialog()
{
    ProjectOpening::runInBackground([window = roles().messages] { OpenProject::open(window); });
}

void ImageMain::openHistoryEntry(const std::shared_ptr<const OrvellaHistory::Entry> &entry)
{
    if (entry)
        ProjectOpening::openHistoryEntryInBackground(entry);
}

} // namespace orvella
