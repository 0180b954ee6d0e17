#pragma once

#include <QStringList>

namespace orvella {
class ImageMain;
}

namespace orvella::screenshots {

class ScreenshotRun;

// The account dialog over the Storefront tab, against the fake service: the login screen, the
// password reset and change windows, the plan screen, the homepage-only screen, the card step and
// the electronic payment screen. GUI thread.
class ScreenshotsAccount
{
public:
    ScreenshotsAccount(ScreenshotRun &run, ImageMain *window);

    static QStringList windowNames();

    void shoot();

private:
    ScreenshotRun &m_run;
    ImageMain *m_window; // not owned
};

} // namespace orvella::screenshots
