#include "shell/ImageMain.h"

#include "base/AppState.h"
#include "shell/ErrorLog.h"
#include "framework/FrameMinimizedNotifier.h"
#include "shell/FusionTheme.h"
#include "framework/QtUserDialogs.h"
#include "project/ImageProject.h"
#include "shell/PlatformCalls.h"
#include "project/ProjectLock.h"
#include "project/ui/ProjectImportViews.h"
#include "proofing/CatalogManager.h"
#include "proofing/SystemCatalog.h"
#include "shell/ImageMainToolbar.h"
#include "lab/OrvelLab.h"
#include "base/settings/SystemPreferences.h"
#include "base/SystemResources.h"
#include "base/UiUtils.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDialog>
#include <QIcon>
#include <QPixmap>
#include <QPointer>
#include <QScreen>
#include <QShowEvent>

#include <algorithm>
#include <atomic>
#include <iostream>
#include <mutex>

namespace orvella {

namespace {

struct MainState
{
    std::mutex mutex;
    // The project opened through openProject, and its lock.
    std::shared_ptr<ImageProject> openProject;
    std::unique_ptr<ProjectLock> projectLock;
    QString fileLastAccessed;
    std::atomic<ImageMain *> mainWindow{nullptr};
    // The windows of the import and the generator, installed while a main window is there.
    ProjectImportViews importViews;
};

MainState &mainState()
{
    static MainState instance;
    return instance;
}

// Not maximised, the window is at most 1024 by 768 and keeps 100 pixels of the screen free,
// centred on the screen.
QRect initialGeometry(const QRect &screen)
{
    const int width = std::min(screen.width() - 100, 1024);
    const int height = std::min(screen.height() - 100, 768);
    return QRect(screen.x() + screen.width() / 2 - width / 2,
                 screen.y() + screen.height() / 2 - height / 2,
                 width,
                 height);
}

// The window title is set on the GUI thread, whichever thread opens or closes the project.
void setMainWindowTitle(const QString &title)
{
    UiUtils::invokeLater([title] {
        if (QWidget *window = ImageMain::mainWindow())
            window->setWindowTitle(title);
    });
}

void printCurrentLab(const OrvelLab &lab)
{
    const std::string dashes(41, '-');
    std::cout << dashes << '\n'
              << "Current Lab: Name = " << lab.getLabName().toStdString() << ", ID = " << lab.getLabID().toStdString()
              << '\n'
              << dashes << std::endl;
}

// Shows the please-wait dialog over the main window while the project's save ends.
void waitForSave(const ImageProject &project)
{
    QPointer<QDialog> dialog;
    if (!UiUtils::isGuiThread()) {
        dialog = UiUtils::buildPleaseWaitDialog(ImageMain::mainWindow());
        if (dialog) {
            UiUtils::invokeLater([dialog] {
                if (!dialog)
                    return;
                if (const QWidget *window = ImageMain::mainWindow())
                    dialog->move(UiUtils::getLocationRelativeTo(dialog->size(), window->frameGeometry()));
                dialog->show();
            });
        }
    }
    project.waitForSaves();
    if (dialog)
        UiUtils::invokeLater([dialog] {
            if (dialog)
                dialog->deleteLater();
        });
}

} // namespace

ImageMain::ImageMain()
{
    setWindowTitle(QLatin1String(PROGRAM_NAME));
    const QImage icon = SystemResources::getImageIcon(QStringLiteral("icon.gif"));
    if (!icon.isNull())
        setWindowIcon(QIcon(QPixmap::fromImage(icon)));
    mainState().mainWindow.store(this);
    AppState::setDialogParent(this);
    ImportViews::install(&mainState().importViews);

    const QScreen *display = screen();
    if (display)
        setGeometry(initialGeometry(display->geometry()));
    show();
    if (display)
        PlatformCalls::setMaximizedBounds(this, display->availableGeometry());
    PlatformCalls::setMaximizedBoth(this);
}

ImageMain::~ImageMain()
{
    ImageMain *self = this;
    if (mainState().mainWindow.compare_exchange_strong(self, nullptr)) {
        AppState::setDialogParent(nullptr);
        ImportViews::install(nullptr);
    }
}

QWidget *ImageMain::mainWindow()
{
    return mainState().mainWindow.load();
}

ImageMain *ImageMain::instance()
{
    return mainState().mainWindow.load();
}

int ImageMain::startUpExitStatus()
{
    return -1;
}

void ImageMain::loadLab()
{
}

bool ImageMain::isCompositeDesignerShown()
{
    return true;
}

void ImageMain::systemExit()
{
    QCoreApplication::exit(0);
}

void ImageMain::showLightTable()
{
}

void ImageMain::showImageEditor()
{
}

void ImageMain::updateLayout()
{
}

void ImageMain::showFilingColumn(bool)
{
}

void ImageMain::showAlbumColumn(bool)
{
}

void ImageMain::showBuildAlbum(bool)
{
}

void ImageMain::showDigitalProductsTab(QAction *)
{
}

void ImageMain::setupTabs()
{
}

void ImageMain::enableProjComps()
{
}

void ImageMain::disableProjComps()
{
}

ImageMainToolbar *ImageMain::getQuickTools() const
{
    return m_quickTools;
}

void ImageMain::showQuickTools()
{
}

void ImageMain::hideQuickTools()
{
}

void ImageMain::main(const QStringList &)
{
    QtUserDialogs::install();
    setupErrorLogging();
    SystemPreferences::loadPrefs();
    setupLookAndFeel(SystemPreferences::getLookNFeelTheme());
    // Owned by the process: the main window lives until the process ends.
    new ImageMain;
}

void ImageMain::setupErrorLogging()
{
    const IoResult<QString> log = ErrorLog::createLogFile();
    if (!log) {
        std::cerr << "Could not create the log file: " << log.errorMessage().toStdString() << std::endl;
        return;
    }
    const IoStatus redirected = ErrorLog::redirectStandardStreams(log.value());
    if (!redirected)
        std::cerr << "Could not send the output to the log file: " << redirected.errorMessage().toStdString()
                  << std::endl;
}

void ImageMain::setupLookAndFeel(int)
{
    if (SystemPreferences::isMac())
        return;
    const std::unique_ptr<FusionTheme> dark = PlatformCalls::getNewDarkThemeInstance();
    if (dark && dark->install())
        return;
    std::cout << "Could not install the dark theme; trying the plain Fusion style" << std::endl;
    const std::unique_ptr<FusionTheme> plain = FusionTheme::createPlain();
    if (plain) {
        PlatformCalls::setExtendedFileChooserEnabled(plain.get(), false);
        PlatformCalls::setRememberFileChooserPreferences(plain.get(), false);
        if (plain->install())
            return;
    }
    std::cout << "Could not install the Fusion style; the default look stays" << std::endl;
}

std::shared_ptr<OrvelLab> ImageMain::getLab()
{
    return AppState::getLab();
}

void ImageMain::setLab(std::shared_ptr<OrvelLab> lab)
{
    OrvelLab::makeCurrent(std::move(lab));
}

ImageProject *ImageMain::getProject()
{
    return AppState::getProject();
}

void ImageMain::setProject(ImageProject *project)
{
    AppState::setProject(project);
}

QString ImageMain::openProject(std::shared_ptr<ImageProject> project)
{
    // An opened project holds the lock its opening took; a created one takes it now.
    std::optional<ProjectLock::Attempt> taken = project->takeOpeningLock();
    ProjectLock::Attempt attempt = taken ? std::move(*taken) : ProjectLock::acquire(project->getProjectDir());
    if (!attempt.holder.isEmpty())
        return attempt.holder;

    const std::shared_ptr<OrvelLab> lab = getLab();
    if (lab)
        printCurrentLab(*lab);
    const QString titlePrefix =
        lab && !lab->getLabName().isEmpty() ? lab->getLabName() : QString::fromLatin1(PROGRAM_NAME);
    setMainWindowTitle(titlePrefix + QStringLiteral(": ") + project->getProjectName());

    AppState::setProject(project.get());
    std::lock_guard lock(mainState().mutex);
    mainState().projectLock = std::move(attempt.lock);
    mainState().openProject = std::move(project);
    return attempt.holder;
}

bool ImageMain::closeProject()
{
    ImageProject *project = nullptr;
    std::shared_ptr<ImageProject> owner; // keeps an opened project alive to the end of closing
    {
        std::lock_guard lock(mainState().mutex);
        project = AppState::getProject();
        owner = mainState().openProject;
    }
    if (!project)
        return true;

    if (project->isProjectSaving())
        waitForSave(*project);
    setMainWindowTitle(QString::fromLatin1(PROGRAM_NAME));
    project->terminateImport();

    std::unique_ptr<ProjectLock> projectLock;
    {
        std::lock_guard lock(mainState().mutex);
        AppState::setProject(nullptr);
        mainState().openProject.reset();
        projectLock = std::move(mainState().projectLock);
    }
    const IoResult<std::shared_ptr<OrvelLab>> ownLab = OrvelLab::loadLab();
    setLab(ownLab ? ownLab.value() : nullptr);
    return !projectLock || projectLock->release();
}

QString ImageMain::getFileLastAccessed()
{
    std::lock_guard lock(mainState().mutex);
    return mainState().fileLastAccessed;
}

void ImageMain::setFileLastAccessed(const QString &fileOrFolder)
{
    std::lock_guard lock(mainState().mutex);
    mainState().fileLastAccessed = fileOrFolder;
}

LightTablePanel *ImageMain::getLightTablePanel()
{
    return nullptr;
}

ImageEditor *ImageMain::getImageEditor()
{
    return nullptr;
}

bool ImageMain::isProjectionIntegrated()
{
    return AppState::isProjectionIntegrated();
}

void ImageMain::resetForTests()
{
    AppState::resetForTests();
    std::lock_guard lock(mainState().mutex);
    mainState().openProject.reset();
    mainState().projectLock.reset();
    mainState().fileLastAccessed.clear();
}

void ImageMain::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (!m_announcedShown) {
        m_announcedShown = true;
        std::cout << PROGRAM_NAME << ' ' << VERSION << ": the main window is shown" << std::endl;
    }
}

void ImageMain::addMinimizedListener(FrameMinimizedNotifier *listener)
{
    if (listener && std::find(m_minimizedListeners.begin(), m_minimizedListeners.end(), listener)
                        == m_minimizedListeners.end())
        m_minimizedListeners.push_back(listener);
}

void ImageMain::removeMinimizedListener(FrameMinimizedNotifier *listener)
{
    m_minimizedListeners.erase(std::remove(m_minimizedListeners.begin(), m_minimizedListeners.end(), listener),
                               m_minimizedListeners.end());
}

void ImageMain::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange || isMinimized() == m_minimized)
        return;
    m_minimized = isMinimized();
    // A copy: a listener may remove itself while it is told.
    const std::vector<FrameMinimizedNotifier *> listeners = m_minimizedListeners;
    for (FrameMinimizedNotifier *listener : listeners) {
        if (std::find(m_minimizedListeners.begin(), m_minimizedListeners.end(), listener)
            != m_minimizedListeners.end())
            listener->frameIsMinimized(m_minimized);
    }
}

void ImageMain::closeEvent(QCloseEvent *event)
{
    event->accept();
    QCoreApplication::exit(0);
}

} // namespace orvella
