#pragma once

#include <QObject>

namespace orvella {

class ImageGroup;
class ImageProject;

// "Export Image Group": copies the images of a chosen group into a folder the photographer picks,
// as low-resolution proxies or originals, optionally cropped by each image's first crop mask and
// renamed in sequence. The copying runs on a worker with a progress dialog; it never writes onto a
// project image's original. Opened from the Project menu (the light table's group) and from the
// filing column (the clicked group). GUI thread; the controller deletes itself when its dialog
// closes and no export runs.
class ExportGroup : public QObject
{
    Q_OBJECT

public:
    // Builds the dialog over the main window and shows it, the group preselected.
    ExportGroup(QWidget *mainWindow, ImageGroup *group, ImageProject *project);
    ~ExportGroup() override;
};

} // namespace orvella
