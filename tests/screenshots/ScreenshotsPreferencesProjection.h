#pragma once

#include <QStringList>

namespace orvella::screenshots {

class ScreenshotProgram;
class ScreenshotRun;

// The Projection section of the Preferences dialog over the main pass's open project (the pass
// runs with projection sales integrated), and "Set Display Screen" by its button for Compare
// Images. GUI thread.
class ScreenshotsPreferencesProjection
{
public:
    ScreenshotsPreferencesProjection(ScreenshotRun &run, ScreenshotProgram &program);

    // Every picture the shots write, in the order they shoot them.
    static QStringList windowNames();

    void shoot();

private:
    ScreenshotRun &m_run;
    ScreenshotProgram &m_program;
};

} // namespace orvella::screenshots
