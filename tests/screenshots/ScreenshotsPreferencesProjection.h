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

    // Records a projection component in the folder before anything asks whether projection sales
    // are integrated (the answer is fixed at its first use); false when the folder cannot be made.
    static bool prepare(const QString &componentFolder);

    // Starts the program with a project open and shoots; the process's status.
    int run();

private:
    bool startWithProject();
};

} // namespace orvella::screenshots
