#pragma once

#include <QMainWindow>
#include <QStringList>

#include <memory>
#include <vector>

class QCloseEvent;
class QShowEvent;

namespace orvella {

class FrameMinimizedNotifier;
class ImageProject;
class OrvelLab;

// The program's one main window, and the program-wide state that the model reads through it:
// the current lab and the projection flag.
//
// The window is created, shown and touched on the GUI thread only. The static state (getLab,
// setLab, isProjectionIntegrated, mainWindow) is thread-safe.
class ImageMain : public QMainWindow
{
    Q_OBJECT

public:
    static constexpr char PROGRAM_NAME[] = "Ov Photaria";
    static constexpr char VERSION[] = "5.7";

    // Builds and shows the main window, and makes it the one mainWindow(). GUI thread; a
    // QApplication must exist. The window lives until the process ends; closing it ends the
    // event loop with status 0.
    ImageMain();
    ~ImageMain() override;

    // The one main window; null until it has been constructed.
    static QWidget *mainWindow();

    // The library's own entry, used when it is started without the launcher: logging, the
    // settings, the look (from the stored theme number, which changes nothing), then the window.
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

    // The project open in the main window, or none. Not owned: the main window (or a test) keeps
    // it alive while it is set.
    static ImageProject *getProject();
    static void setProject(ImageProject *project);

    // Whether projection sales are integrated: fixed at the first call from the projection
    // settings, and unchanged by later changes of those settings.
    static bool isProjectionIntegrated();

    // For the test kit: drops the current lab and the projection flag.
    static void resetForTests();

    // Listeners told when this window is minimised or restored; not owned, and removed before
    // they go. Adding one twice tells it once. GUI thread.
    void addMinimizedListener(FrameMinimizedNotifier *listener);
    void removeMinimizedListener(FrameMinimizedNotifier *listener);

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
