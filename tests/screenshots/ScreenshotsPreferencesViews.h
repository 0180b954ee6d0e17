#pragma once

#include <QStringList>

namespace orvella::screenshots {

class ScreenshotProgram;
class ScreenshotRun;

// The Preferences dialog's Light Table, Compare Images and SlideShow sections over the main
// pass's open project: Setup > "Preferences", a click on each section's row, then "Cancel". The
// pass integrates projection sales, so the SlideShow section shows its music rows. GUI thread.
class ScreenshotsPreferencesViews
{
public:
    ScreenshotsPreferencesViews(ScreenshotRun &run, ScreenshotProgram &program);

    // Every picture the shots write, in the order they shoot them.
    static QStringList windowNames();

    void shoot();

private:
    ScreenshotRun &m_run;
    ScreenshotProgram &m_program;
};

} // namespace orvella::screenshots
