#pragma once

#include <QStringList>

namespace orvella::screenshots {

class ScreenshotProgram;
class ScreenshotRun;

// The Preferences dialog's Light Table, SlideShow and Compare Images sections over the main
// pass's open project, each opened and left as the dialog's other shots are. The pass integrates
// projection sales, so the SlideShow section shows its music rows. GUI thread.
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
