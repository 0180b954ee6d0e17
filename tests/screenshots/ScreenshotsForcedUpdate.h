#pragma once

#include "ScreenshotProgram.h"

#include <QString>
#include <QStringList>

namespace orvella::screenshots {

// The driver's pass over a first start whose update check finds a program file: the forced
// "Updating..." dialog, shot as the start-up leaves it (its download then fails its check).
class ScreenshotsForcedUpdate : public ScreenshotProgram
{
public:
    explicit ScreenshotsForcedUpdate(ScreenshotRun &run)
        : ScreenshotProgram(run)
    {}

    // Every picture the pass writes.
    static QStringList windowNames();

    // Serves the update over verified TLS, starts the program and shoots; the process's status.
    int run();
};

} // namespace orvella::screenshots
