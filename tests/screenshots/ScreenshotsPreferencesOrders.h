#pragma once

#include <QStringList>

namespace orvella::screenshots {

class ScreenshotProgram;
class ScreenshotRun;

// The Preferences dialog's order sections over the main pass's open project: "Ordering
// Preferences", "Quill Ex Integration" with the project's print sizes, "Filing / Grouping" and
// the prompt of its "Add Group" (cancelled). GUI thread.
class ScreenshotsPreferencesOrders
{
public:
    ScreenshotsPreferencesOrders(ScreenshotRun &run, ScreenshotProgram &program);

    // Every picture the shots write, in the order they shoot them.
    static QStringList windowNames();

    void shoot();

private:
    ScreenshotRun &m_run;
    ScreenshotProgram &m_program;
};

} // namespace orvella::screenshots
