#pragma once

#include <QStringList>

class QWidget;

namespace orvella {
class ImageMain;
}

namespace orvella::screenshots {

class ScreenshotRun;

// The update check of Tools > "Check for Updates" against a loopback update service over verified
// TLS: "Connecting..." (closed by its frame, then "Update terminated" left by "OK"), "No update
// necessary" (left by "OK"), the "Web Update" offer (left by "Cancel"), the urgent offer, whose
// "Update" shows the install's progress, left by its "Cancel". GUI thread.
class ScreenshotsUpdates
{
public:
    ScreenshotsUpdates(ScreenshotRun &run, ImageMain *window);

    // Every picture the shots write, in the order they shoot them.
    static QStringList windowNames();

    void shoot();

private:
    // Chooses the menu item and waits for the window of that title; null when none showed.
    QWidget *checkAndWaitFor(const QString &name, const QString &title);

    ScreenshotRun &m_run;
    ImageMain *m_window; // not owned
};

} // namespace orvella::screenshots
