#pragma once

#include "ScreenshotProgram.h"

#include <QString>
#include <QStringList>

namespace orvella::screenshots {

// The driver's pass over a start with the file server allowed (enable-server on) while another
// program holds its port: the message that start-up shows once the main window is up.
class ScreenshotsServerPortInUse : public ScreenshotProgram
{
public:
    explicit ScreenshotsServerPortInUse(ScreenshotRun &run)
        : ScreenshotProgram(run)
    {}

    // Every picture the pass writes.
    static QStringList windowNames();

    // Holds a loopback port for the pass, points the file server at it and switches the server on
    // in the settings, then starts the program and shoots; the process's status.
    int run();
};

} // namespace orvella::screenshots
