#pragma once

#include "ScreenshotProgram.h"

#include <QString>
#include <QStringList>

namespace orvella::screenshots {

// The driver's pass over a copied installation whose own lab.zip holds lab "6" (the partner lab):
// with a project of that lab open, the Preferences dialog lists its "Other Preferences" section.
class ScreenshotsLabSix : public ScreenshotProgram
{
public:
    explicit ScreenshotsLabSix(ScreenshotRun &run)
        : ScreenshotProgram(run)
    {}

    // Every picture the pass writes, in the order it shoots them.
    static QStringList windowNames();

    // Before start-up: the built installation copied into the folder, its lab.zip holding the demo
    // catalogue with the lab id "6". False, reported, when the copy could not be made.
    static bool prepare(const ScreenshotRun &run, const QString &installFolder);

    // Starts the program, opens a new project of the lab and shoots; the process's status.
    int run();
};

} // namespace orvella::screenshots
