#pragma once

#include "ScreenshotProgram.h"

#include <QStringList>

namespace orvella::screenshots {

// The driver's pass over an installation with projection sales integrated (a projection
// component recorded in the projection settings), so the Preferences dialog lists "Projection":
// the section, and "Set Display Screen" by its button for Compare Images.
class ScreenshotsPreferencesProjection : public ScreenshotProgram
{
public:
    explicit ScreenshotsPreferencesProjection(ScreenshotRun &run)
        : ScreenshotProgram(run)
    {}

    // Every picture the pass writes.
    static QStringList windowNames();

    // Records the component in the given folder, starts the program with a project open and shoots;
    // the process's status.
    int run(const QString &componentFolder);

private:
    bool startWithProject();
};

} // namespace orvella::screenshots
