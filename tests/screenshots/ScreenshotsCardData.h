#pragma once

#include <QStringList>

#include <functional>

class QWidget;

namespace orvella {
class ImageMain;
}

namespace orvella::test {
class FakeStorefront;
}

namespace orvella::screenshots {

class ScreenshotRun;

// The card-data dialog in its three modes, opened by its constructor over the Storefront tab's
// service page as the page actions open it: the card-processing set-up's password screen, the
// card-data password and a record's billing display. After ScreenshotsStorefront, whose page it
// needs. GUI thread.
class ScreenshotsCardData
{
public:
    // The fake serves the service page and the order details.
    ScreenshotsCardData(ScreenshotRun &run, ImageMain *window, test::FakeStorefront &store);

    static QStringList windowNames();

    void shoot();

private:
    // Opens the mode; the script gets the dialog's window once it shows and shoots it.
    void shootMode(const QString &name,
                   const char *mode,
                   const QString &title,
                   const QString &record,
                   const std::function<void(QWidget *)> &fill);

    ScreenshotRun &m_run;
    ImageMain *m_window; // not owned
    test::FakeStorefront &m_store;
};

} // namespace orvella::screenshots
