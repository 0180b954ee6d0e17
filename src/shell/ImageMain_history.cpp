// Opening a project of the File menu's history.

#include "shell/ImageMain.h"

namespace orvella {

void ImageMain::newProject()
{
}

void ImageMain::openProjectDialog()
{
}

void ImageMain::openHistoryEntry(const std::shared_ptr<const OrvellaHistory::Entry> &)
{
}

} // namespace orvella
