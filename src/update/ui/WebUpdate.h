#pragma once

class QWidget;

namespace orvella {

// The software, catalogue and template update check. No update service is built yet: the checks
// only note in the log that they were asked for. GUI thread.
class WebUpdate
{
public:
    explicit WebUpdate(QWidget *mainWindow);

    // The automatic check at the end of start-up; returns at once.
    static void runAutoUpdate(QWidget *mainWindow);
    // The check of "Check for Updates"; returns at once.
    void runManualUpdate();

private:
    QWidget *m_mainWindow; // not owned
};

} // namespace orvella
