#pragma once

#include "base/AppState.h"
#include "framework/MinimizableWindow.h"

#include <QMainWindow>
#include <QStringList>

#include <memory>
#include <vector>

class QCloseEvent;
class QShowEvent;

namespace orvella {

class FrameMinimizedNotifier;
class ImageEditor;
class ImageProject;
class LightTablePanel;
class OrvelLab;

// The program's one main window. Its static calls on the current lab, project and projection flag
// forward to AppState, which the model reads.
//
// The window is created, shown and touched on the GUI thread only. The static state (getLab,
// setLab, isProjectionIntegrated, mainWindow) is thread-safe.
class ImageMain : public QMainWindow, public MinimizableWindow
{
    Q_OBJECT

public:
    static constexpr const char *PROGRAM_NAME = AppState::PROGRAM_NAME;
    static constexpr const char *VERSION = AppState::VERSION;

    // Builds and shows the main window, and makes it the one mainWindow(). GUI thread; a
    // QApplication must exist. The window lives until the process ends; closing it ends the
    // event loop with status 0.
    ImageMain();
    ~ImageMain() override;

    // The one main window; null until it has been constructed.
    static QWidget *mainWindow();

    // The library's own entry, used when it is started without the launcher: the Qt dialogs,
    // logging, the settings, the look (from the stored theme number, which changes nothing), then
    // the window.
    // The arguments are ignored. GUI thread, after the QApplication is made; the caller runs the
    // event loop.
    static void main(const QStringList &arguments);

    // Opens this start's log file in the data home's Labs folder and sends standard output and
    // standard error (file descriptors 1 and 2, so child processes too) to it, unbuffered. When
    // the file cannot be made the reason goes to standard error as it was and nothing is
    // redirected. Never fails.
    static void setupErrorLogging();

    // Installs the dark theme as the look of every window (not on a Mac); where it cannot be
    // installed, plain Fusion, and failing that the toolkit's default stays. The theme number is
    // accepted and not used. GUI thread. Never fails.
    static void setupLookAndFeel(int theme);

    // The current lab catalogue; none until a lab is loaded.
    static std::shared_ptr<OrvelLab> getLab();
    static void setLab(std::shared_ptr<OrvelLab> lab);

    // The project open in the main window, or none. setProject only points at a project that
    // the caller keeps alive (tests, and callers of the model without a window); openProject
    // makes the main window its owner.
    static ImageProject *getProject();
    static void setProject(ImageProject *project);

    // Makes the project the open project with its lock: the one its opening took
    // (ImageProject::takeOpeningLock), else taken now. Answers null when it was opened with
    // its lock; the empty text when it was opened without one (the file system gave none); else
    // the name of the computer that holds the lock, and the project was not opened. Any thread;
    // one open or close at a time.
    static QString openProject(std::shared_ptr<ImageProject> project);
    // Closes the open project: waits for a running save (with a please-wait dialog), stops its
    // background import, makes the installation's own lab current again and releases the lock.
    // True when no project is open any more; false when releasing the lock failed (the project
    // is closed all the same). Any thread but, while a save runs, better not the GUI thread.
    static bool closeProject();

    // The file or folder where the next file chooser opens; kept in memory only. Any thread.
    static QString getFileLastAccessed();
    static void setFileLastAccessed(const QString &fileOrFolder);

    // The module panels; null until the main window has built them. GUI thread.
    static LightTablePanel *getLightTablePanel();
    static ImageEditor *getImageEditor();

    // Whether projection sales are integrated: fixed at the first call from the projection
    // settings, and unchanged by later changes of those settings.
    static bool isProjectionIntegrated();

    // For the test kit: drops the current lab, the projection flag and the opened project.
    static void resetForTests();

    // Listeners told when this window is minimised or restored; not owned, and removed before
    // they go. Adding one twice tells it once. GUI thread.
    void addMinimizedListener(FrameMinimizedNotifier *listener) override;
    void removeMinimizedListener(FrameMinimizedNotifier *listener) override;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    bool m_announcedShown = false;
    bool m_minimized = false;
    std::vector<FrameMinimizedNotifier *> m_minimizedListeners;
};

} // namespace orvella
