#pragma once

#include <QStringList>

namespace orvella::screenshots {

class ScreenshotProgram;
class ScreenshotRun;

// The Networking section of the Preferences dialog over the main pass's open project, and the two
// windows it opens: the network set-up information by its help button, and "Add Remote Computer"
// by "Add Remote Location..." with a folder outside the mount root. GUI thread.
class ScreenshotsPreferencesNetwork
{
public:
    ScreenshotsPreferencesNetwork(ScreenshotRun &run, ScreenshotProgram &program);

    // Every picture the shots write, in the order they shoot them.
    static QStringList windowNames();

    void shoot();

private:
    ScreenshotRun &m_run;
    ScreenshotProgram &m_program;
};

} // namespace orvella::screenshots
