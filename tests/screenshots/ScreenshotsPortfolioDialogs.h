#pragma once

#include <QStringList>

namespace orvella {
class ImageMain;
}

namespace orvella::screenshots {

class ScreenshotRun;

// The proof portfolio's own windows over the main pass's open project, opened as the portfolio
// wizard will open them: "Contact Information & Notes" and "Drop Shipping Information" over a
// portfolio "Smith" with its details filled in, and "Edit Cover Page" on the cover of a small
// portfolio catalogue made for the shot (a 10 x 8 sheet of 12 areas with a one-area cover). Each
// is left by "Cancel". GUI thread.
class ScreenshotsPortfolioDialogs
{
public:
    ScreenshotsPortfolioDialogs(ScreenshotRun &run, ImageMain *window);

    static QStringList windowNames();

    void shoot();

private:
    void shootCoverDesigner();

    ScreenshotRun &m_run;
    ImageMain *m_window; // not owned
};

} // namespace orvella::screenshots
