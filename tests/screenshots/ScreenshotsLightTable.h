#pragma once

#include <QString>
#include <QStringList>

class QWidget;

namespace orvella {
class ImageMain;
}

namespace orvella::screenshots {

class ScreenshotProgram;
class ScreenshotRun;

// The light table's windows, shot over the main pass's open project once its images are in: the
// grid on the Light Table tab, each tab of the Tool Box, "Rename Images" from the grid's menu,
// "Export Image Group" from the Project menu, the filing column with "Group Name?" and "Remove
// Group" from its buttons. GUI thread.
class ScreenshotsLightTable
{
public:
    ScreenshotsLightTable(ScreenshotRun &run, ScreenshotProgram &program, ImageMain *window);

    // Every picture the shots write, in the order they shoot them.
    static QStringList windowNames();

    // In the open "Add Images" dialog: writes a camera folder of photos made in code into the home
    // folder, adds it by "Locate Folder..." and waits until every image has its thumbnail. Failures
    // are charged to the window named.
    static void addCameraFolder(ScreenshotRun &run, const QString &name, QWidget *addImages);

    void shoot();

private:
    void shootLightTable();
    void shootToolBox();
    void shootRenameImages();
    void shootExportImageGroup();
    void shootFilingColumn();
    void shootGroupName();
    void shootRemoveGroup();
    // Toggles the filing column by its View menu item and waits for the width it then has.
    bool toggleFilingColumn(const QString &name, int width);

    ScreenshotRun &m_run;
    ScreenshotProgram &m_program;
    ImageMain *m_window; // not owned
};

} // namespace orvella::screenshots
