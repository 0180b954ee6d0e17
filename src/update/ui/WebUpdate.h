#pragma once

#include "update/UpdateChecker.h"
#include "update/UpdateInstaller.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <memory>

namespace orvella {

class ConnectingDialog;
class OpenLab;
class WindowScreens;
class ThreadDialogWithMessage;

// One update run of the main window: the automatic check after start-up, the check of "Check for
// Updates", the forced first-run update, their dialogs, and the install with the replacement of the
// program's files and the restart.
//
// Threads: made, and its dialogs touched, on the GUI thread; the checks and the install run on
// workers of their own, which reach the person only through UiUtils. The run keeps itself alive
// (a shared pointer) until its last worker has ended.
class WebUpdate : public std::enable_shared_from_this<WebUpdate>
{
public:
    static constexpr int CONNECTING_WIDTH = 325;
    static constexpr int FORCED_WIDTH = 383;
    static constexpr int FORCED_HEIGHT = 200;

    // GUI thread. startedWithoutLab: no lab catalogue could be loaded at start-up.
    static std::shared_ptr<WebUpdate> create(QWidget *mainWindow, bool startedWithoutLab);

    // The automatic check at the end of start-up, at the lowest priority; returns at once. Without
    // the window's lab the program counts as started without one.
    static void runAutoUpdate(QWidget *mainWindow, const std::shared_ptr<OpenLab> &lab);
    // The check of "Check for Updates"; returns at once.
    void runManualUpdate();
    // The first start's check, before the welcome dialog: asks on a worker and waits for its
    // answer with the events running, so the window shown meanwhile answers; the program's exit
    // ends the wait and the request. True when it found something and the forced update now runs;
    // it ends in the restart, or, when nothing needed installing, in the welcome dialog that the
    // screens show.
    static bool
    runFirstRunCheck(QWidget *mainWindow, bool startedWithoutLab, std::shared_ptr<WindowScreens> screens);

    // GUI thread: builds the connecting dialog and keeps it.
    void setupDialog(bool modal);
    // Any thread: the "Web Update" offer of the list, from a thread of its own.
    void showUpdateMessage(const QList<UpdateFile> &list);
    // Any thread: "Update terminated", and the connecting dialog closed.
    void notUpdated();
    // GUI thread: installs the list under "Updating...", which cannot be closed.
    void forceUpdate(const QList<UpdateFile> &list);
    // Any thread: starts the restart program and ends the program.
    static void moveVersion5TempFiles(bool cleanUp);
    // Any thread: the final errors of a replacement; the program ends once they are closed.
    static void showNotUpdatedError();
    static void showOutOfLuckError();

    UpdateChecker &checker() { return m_checker; }

private:
    WebUpdate(QWidget *mainWindow, bool startedWithoutLab);

    void autoRun();
    void manualRun();
    void silentAlbumUpdate();
    // GUI thread: the modal connecting dialog with the bar and "Cancel", then the install worker.
    void startInstall(const QList<UpdateFile> &list);
    void install(const QList<UpdateFile> &list);
    // Any thread: closes the dialog that shows the install.
    void closeProgress();

    QPointer<QWidget> m_mainWindow;
    bool m_startedWithoutLab;
    // The first start's welcome after a forced check; none for the other checks.
    std::shared_ptr<WindowScreens> m_screens;
    UpdateChecker m_checker;
    QPointer<ConnectingDialog> m_connecting;           // GUI thread
    QPointer<ThreadDialogWithMessage> m_forcedDialog; // GUI thread
    std::unique_ptr<ProgressReceiver> m_progress;
    std::shared_ptr<UpdateInstaller> m_installer;
};

} // namespace orvella
