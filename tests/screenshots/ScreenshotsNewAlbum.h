#pragma once

#include <QStringList>

class QWidget;

namespace orvella {
class ImageMain;
}

namespace orvella::screenshots {

class ScreenshotProgram;
class ScreenshotRun;

// The album builder's "New Album" wizard over the main pass's open project, filled for the demo
// album company step by step and cancelled; the album builder's column is closed again afterwards.
// GUI thread.
class ScreenshotsNewAlbum
{
public:
    ScreenshotsNewAlbum(ScreenshotRun &run, ScreenshotProgram &program, ImageMain *window);

    // Every picture the shots write, in the order they shoot them.
    static QStringList windowNames();

    void shoot();

private:
    // The three steps inside the open wizard.
    void shootSteps(QWidget *wizard);

    ScreenshotRun &m_run;
    ScreenshotProgram &m_program;
    ImageMain *m_window; // not owned
};

} // namespace orvella::screenshots
