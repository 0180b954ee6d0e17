#pragma once

#include <QStringList>

namespace orvella {
class ImageMain;
}

namespace orvella::screenshots {

class ScreenshotProgram;
class ScreenshotRun;

// The Setup menu's set-up dialogs over the main pass's open project: "Setup Packages" (left by
// its close box, which saves) and "Setup Pricing" with the project's price list (left by "Save &
// Close"). GUI thread.
class ScreenshotsSetup
{
public:
    ScreenshotsSetup(ScreenshotRun &run, ScreenshotProgram &program);

    // Every picture the shots write, in the order they shoot them.
    static QStringList windowNames();

    void shoot();

private:
    ScreenshotRun &m_run;
    ScreenshotProgram &m_program;
};

} // namespace orvella::screenshots
