#pragma once

#include <QStringList>

namespace orvella {
class ImageMain;
}

namespace orvella::screenshots {

class ScreenshotRun;

// The Proofing Designer's wizard over the main pass's open project and a small portfolio
// catalogue made for the shot (a 10 x 8 sheet of 12 areas with a one-area cover, and the same
// sheet without cover): a portfolio "Smith" is created, the project's first group without
// composites moved in, and each of the five steps shot once the Order step's layout is made. The
// designer is closed by "Close" or "Cancel". GUI thread.
class ScreenshotsProofingDesigner
{
public:
    ScreenshotsProofingDesigner(ScreenshotRun &run, ImageMain *window);

    static QStringList windowNames();

    void shoot();

private:
    ScreenshotRun &m_run;
    ImageMain *m_window; // not owned
};

} // namespace orvella::screenshots
