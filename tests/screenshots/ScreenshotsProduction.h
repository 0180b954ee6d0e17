#pragma once

#include "ScreenshotProgram.h"

#include <QString>
#include <QStringList>

namespace orvella::screenshots {

// The driver's pass over the production edition: a new project with a camera folder of photos,
// and its Edit/Order tab, which holds the template designer's image view.
class ScreenshotsProduction : public ScreenshotProgram
{
public:
    explicit ScreenshotsProduction(ScreenshotRun &run)
        : ScreenshotProgram(run)
    {}

    // Every picture the pass writes.
    static QStringList windowNames();

    // Starts the program as the production edition and shoots; the process's status.
    int run();

private:
    bool startProgram();
    bool makeProject();
    void shootProductionView();
};

} // namespace orvella::screenshots
