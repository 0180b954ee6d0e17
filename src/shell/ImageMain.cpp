// The main window's start-up: the file server, the splash, the lab, the module panels, the window
// shown and maximised, the Quick Tools palette, the server's failure, the welcome dialog and the
// update check; the log and the look; the program-wide state the window forwards to AppState.

#include "shell/ImageMain.h"
#include "framework/MainWindowRoles.h"
#include "framework/WidgetUtils.h"
#include "lab/ui/ChooseLabForNorlithProjectConversion.h"
#include "lighttable/LightTableRoles.h"
#include "orderentry/ImageServices.h"
#include "project/ConversionLabChooser.h"

#include "account/RememberedLogin.h"
#include "account/ui/RegistrationManager.h"
#include "albumbuilder/AlbumMain.h"
#include "base/AppState.h"
#include "base/Console.h"
#include "base/SystemResources.h"
#include "base/UiUtils.h"
#include "base/settings/DataHome.h"
#include "base/settings/PreferencesFile.h"
#include "base/settings/ServiceAddresses.h"
#include "base/settings/StudioPreferences.h"
#include "base/settings/SystemPlatform.h"
#include "designer/FullScreenDesignerWindow.h"
#include "editor/ImageEditor.h"
#include "editor/RotateMismatchPanel.h"
#include "editor/StandaloneTDImageEditor.h"
#include "framework/FusionTheme.h"
#include "framework/GlobalHotkeyManager.h"
#include "framework/PlatformCalls.h"
#include "framework/QtUserDialogs.h"
#include "lab/OrvelLab.h"
#include "labproducts/ui/LabTemplateDesignerContainer.h"
#include "labupload/OriginalReorientation.h"
#include "labupload/ui/QtOrderBuildWindows.h"
#include "labupload/ui/UploadProgressDialog.h"
#include "lighttable/LightTablePanel.h"
#include "order/ui/OrderOverlaysPanel.h"
#include "orderentry/InvoiceMain.h"
#include "project/ImageProject.h"
#include "project/ProjectLock.h"
#include "project/ui/ImageFiling.h"
#include "shell/ErrorLog.h"
#include "shell/ImageMainHotKeys.h"
#include "shell/ImageMainLab.h"
#include "shell/ImageMainMenus.h"
#include "shell/ImageMainRoles.h"
#include "shell/ImageMainServer.h"
#include "shell/ImageMainSession.h"
#include "shell/ImageMainState.h"
#include "shell/ImageMainTools.h"
#include "shell/ImageMainWelcome.h"
#include "shell/ImageMainWindowEvents.h"
#include "shell/SplashWindow.h"
#include "storefront/ui/QtStorefrontUploadWindows.h"
#include "storefront/ui/WebAlbumManager.h"
#include "update/ui/WebUpdate.h"

#include <QCoreApplication>
#include <QIcon>
#include <QPixmap>
#include <QPointer>
#include <QScreen>
#include <QTabWidget>

#include <exception>

namespace orvella {

namespace {

// The start-up flag is down again however the constructor returns.
class ImageMainStartUpScope
{
public:
    // Raises the program-wide flag, not one belonging to this window, so code with no access to
    // the window can tell that start-up is under way.
    ImageMainStartUpScope() { ImageMainState::get().startingUp.store(true); }
    ~ImageMainStartUpScope() { ImageMainState::get().startingUp.store(false); }
    // A copy's destructor would lower the flag while the original scope still runs.
    ImageMainStartUpScope(const ImageMainStartUpScope &) = delete;
    ImageMainStartUpScope &operator=(const ImageMainStartUpScope &) = delete;
};

} // namespace

// The initialiser list follows the declaration order in the header. Each collaborator gets a
// reference to a window whose panels do not exist yet, so it may keep the reference but must not
// ask for a panel while being made. A start-up that ends early returns normally instead of
// throwing: the object is complete, and the caller learns of the exit from the status alone.
ImageMain::ImageMain()
    : m_roles(std::make_shared<ImageMainRoles>(*this))
    , m_events(std::make_unique<ImageMainWindowEvents>(*this))
    , m_lab(std::make_unique<ImageMainLab>(*this))
    , m_server(std::make_unique<ImageMainServer>(*this))
    , m_tools(std::make_unique<ImageMainTools>(*this))
    , m_menus(std::make_unique<ImageMainMenus>(*this))
{
    ImageMainState &state = ImageMainState::get();
    // The flag stays up for the whole constructor, including the waits for the first-run check and
    // the welcome dialog, during which events are already delivered.
    const ImageMainStartUpScope startingUp;
    // -1 means that no exit was asked for. The checks further down test for >= 0, so an ordinary
    // exit with status 0 ends start-up just as the status 1 of a failed lab load does.
    state.exitStatus.store(-1);

    setWindowTitle(QLatin1String(PROGRAM_NAME));
    const QImage icon = SystemResources::getImageIcon(QStringLiteral("icon.gif"));
    // A Mac shows the application's own icon instead.
    if (!icon.isNull() && !SystemPlatform::isMac())
        setWindowIcon(QIcon(QPixmap::fromImage(icon)));

    // A server that cannot start is told about once the window is up; start-up goes on.
    m_server->start();
    // An upload that a crash ended left its order file, which holds the account password.
    DataHome::removeLeftoverUploadDirs();
    PreferencesFile::removeLeftovers();

    // Messages and other events can run before the splash is closed. Should it be deleted by then,
    // the QPointer reads null, and the later closes are skipped.
    QPointer<SplashWindow> splash = new SplashWindow(this);
    splash->showNow();

    // The window is published before the lab and the panels exist. From here on, code that finds
    // the window can still get null from getLightTablePanel and getImageEditor, so both results
    // need a test.
    state.mainWindow.store(this);
    AppState::setDialogParent(this);
    ImageMainSession::install();
    // Kept in the program-wide state, not in a local, because the next statement installs its
    // address, which must stay valid after the constructor returns.
    state.importViews = ProjectImportViews(
        {.lightTable = roles().lightTable, .edited = roles().edited, .messages = roles().messages});
    ImportViews::install(&state.importViews);
    // The lambda holds its own copy of the three roles and does not capture the window. The
    // destructor replaces it with an empty function.
    ConversionLabChooser::install(
        [roles
         = ChooseLab::Roles{.menus = roles().menus, .layout = roles().layout, .messages = roles().messages}](
            const QString &projectName) {
            ChooseLabForNorlithProjectConversion::chooseFor(roles, projectName);
        });
    RotateMismatchPanel::installForOrders();
    ImageServices::install(roles().ordering);

    // The panels are made only after the lab has loaded. On a failure their pointers therefore
    // stay null, and the destructor has to cope with a window in that state.
    try {
        loadLab();
    } catch (const std::exception &error) {
        Console::errorLog(PlatformCalls::getStackTrace(error));
        UiUtils::showMessageAndWait(this,
                                    QStringLiteral("There was an error loading the lab info:\n\n"),
                                    QStringLiteral("Error Loading Lab"),
                                    UserDialogs::ERROR_MESSAGE);
        if (splash)
            splash->close();
        hide();
        // Set before the return because the constructor has no other way to report the failure; 1
        // passes the >= 0 test that marks an ended start-up.
        state.exitStatus.store(1);
        return;
    }

    m_albumMain = std::make_unique<AlbumMain>(this, roles());
    m_invoiceMain = new InvoiceMain({.images = roles().images,
                                     .albums = roles().albums,
                                     .ordering = roles().ordering,
                                     .lab = roles().lab,
                                     .messages = roles().messages});
    const ImageEditor::Roles editorRoles{.images = roles().images,
                                         .layout = roles().layout,
                                         .messages = roles().messages,
                                         .lightTable = roles().lightTable,
                                         .albums = roles().albums,
                                         .edited = roles().edited};
    // Both kinds are held as an ImageEditor and get the same roles, so the code below need not
    // know which edition is running.
    m_imageEditor = AppState::isProductionEdition() ? new StandaloneTDImageEditor(this, editorRoles)
                                                    : new ImageEditor(this, editorRoles);
    m_digitalProducts = new LabTemplateDesignerContainer(this, LightTableRoles::of(roles()));
    m_imageFiling = new ImageFiling(this, {.images = roles().images, .lightTable = roles().lightTable});
    m_lightTable = new LightTablePanel(this, {LightTableRoles::of(roles()), roles().ordering});
    m_storefront = std::make_unique<WebAlbumManager>(this, LightTableRoles::of(roles()));
    m_storefront->setAccountDialog([](QWidget *owner, const QRect &ownerBounds, const QString &process) {
        // The dialog belongs to this lambda and is destroyed when it returns, so its four answers
        // are collected into the outcome first.
        const std::unique_ptr<RegistrationManager> dialog
            = RegistrationManager::showRegistration(owner, ownerBounds, process);
        return AccountDialogOutcome{dialog->isRegistrationCompleted(),
                                    dialog->getNewPassword(),
                                    dialog->getOldPassword(),
                                    dialog->checkIfNewKeysetCreated()};
    });
    // Comes after the panels, which it lays out, and before the hot keys, which are handed m_tabs.
    buildDisplay();
    // The hot-key router binds Ctrl+A and Delete on the main window at its first use once the
    // window exists.
    new ImageMainHotKeys(*this, m_tabs, m_lightTable, m_imageEditor);
    GlobalHotkeyManager::getInstance();
    m_imageEditor->addListeners();

    // The window's close button reaches systemExit through closeEvent.
    createMenuBar();

    if (splash) {
        splash->close();
        // Deletion is left to the event loop, so events still under way for the splash do not meet
        // a destroyed object.
        splash->deleteLater();
    }
    show();

    if (SystemPlatform::isMac()) {
        WidgetUtils::setDimensionToPercentageOfScreen(this, 1.0);
    } else {
        // The bounds go in before the window is maximised so that they apply to it. The available
        // geometry leaves out areas such as a task bar. Without a known screen the window is
        // maximised with no bounds set.
        if (const QScreen *display = screen())
            PlatformCalls::setMaximizedBounds(this, display->availableGeometry());
        PlatformCalls::setMaximizedBoth(this);
    }
    // The palette is placed by the maximised frame, which the platform reports asynchronously.
    QCoreApplication::processEvents();

    m_tools->showQuickTools();

    m_server->reportStartFailure();
    m_tools->loadOrderManageToolAtStart();

    // A fresh installation brings itself up to date before its first use; the person may exit
    // while it asks.
    if (!ServiceAddresses::getHasUserRunForcedHotFix()
        && (WebUpdate::runFirstRunCheck(this, m_lab->isMissing(), roles().screens)
            || ImageMainState::startUpExitStatus() >= 0))
        return;

    showWelcomeScreen();
    if (ImageMainState::startUpExitStatus() >= 0)
        return;

    // Not reached when the person exits during the welcome dialog, so no update check starts in a
    // program that is about to end.
    WebUpdate::runAutoUpdate(this, roles().lab);
    RememberedLogin::startRestoringAccountId();
}

void ImageMain::showWelcomeScreen()
{
    // Events run during the wait and may delete the dialog, so it is watched through a QPointer
    // and tested before being hidden.
    QPointer<ImageMainWelcome> welcome = new ImageMainWelcome(this);
    // Held separately from the dialog, so the object being waited on survives even if the dialog
    // is deleted during the wait.
    const std::shared_ptr<CloseSynchronizer> closed = welcome->getCloseSynchronizer();
    closed->waitForClose();
    // An exit asked for meanwhile ended the wait before the welcome was done with.
    if (ImageMainState::startUpExitStatus() >= 0 && welcome)
        welcome->hide();
}

// The order matters because the child panels are deleted by the QWidget base destructor, after
// this body and after the members of this class are gone. Whatever could still reach the window
// has to be stopped or detached here.
ImageMain::~ImageMain()
{
    m_server->stop();
    // The order manager's window holds its tool: it goes with the main window.
    m_tools->dropOrderManageTool();
    // The panels and their children may still ask while they go; they get answers as without a window.
    m_roles->windowGoes();
    // The exchange succeeds only while this window is the published one. If window B was published
    // after window A, destroying A leaves the pointer and the installed hooks to B. A local
    // variable is needed because a failed exchange overwrites the expected value.
    ImageMain *self = this;
    if (ImageMainState::get().mainWindow.compare_exchange_strong(self, nullptr)) {
        AppState::setDialogParent(nullptr);
        ImportViews::install(nullptr);
        ConversionLabChooser::install({});
        OriginalReorientation::install({});
    }
}

MainWindowRoles ImageMain::roles() const
{
    return ImageMainRoles::rolesOf(m_roles);
}

QWidget *ImageMain::mainWindow()
{
    return ImageMainState::window();
}

// The values are matched to the fields of Panels by position, so a new field must be added at the
// same place in both. The last two are plain pointers to objects the window goes on owning.
ImageMain::Panels ImageMain::panels() const
{
    return {m_tabs,
            m_lightTable,
            m_imageEditor,
            m_digitalProducts,
            m_invoiceMain,
            m_imageFiling,
            m_albumMain.get(),
            m_storefront.get()};
}

void ImageMain::loadLab()
{
    m_lab->load();
}

bool ImageMain::isLabMissing() const
{
    return m_lab->isMissing();
}

// The order carries dependencies: the dialogs are installed before anything can need to ask, the
// log is opened before the settings are read so that their messages reach it, and the settings are
// read before the theme number is taken from them.
void ImageMain::main(const QStringList &)
{
    QtUserDialogs::install();
    OrderOverlaysPanel::install();
    UploadProgressDialog::install();
    QtOrderBuildWindows::install();
    QtStorefrontUploadWindows::install();
    setupErrorLogging();
    PreferencesFile::loadPrefs();
    setupLookAndFeel(StudioPreferences::getLookNFeelTheme());
    // Owned by the process: the main window lives until the process ends.
    new ImageMain;
}

void ImageMain::setupErrorLogging()
{
    const IoResult<QString> log = ErrorLog::createLogFile();
    if (!log) {
        Console::errorLog(QStringLiteral("Could not create the log file: ") + log.errorMessage());
        return;
    }
    // The file already holds its header, and the streams append after it. If this step fails, the
    // file remains with the header alone.
    const IoStatus redirected = ErrorLog::redirectStandardStreams(log.value());
    if (!redirected)
        Console::errorLog(QStringLiteral("Could not send the output to the log file: ")
                          + redirected.errorMessage());
}

// Tries the dark theme, then plain Fusion, and stops at the first that installs. A theme that
// could not be made (null) counts the same as one that failed to install.
void ImageMain::setupLookAndFeel(int)
{
    if (SystemPlatform::isMac())
        return;
    const std::unique_ptr<FusionTheme> dark = PlatformCalls::getNewDarkThemeInstance();
    if (dark && dark->install())
        return;
    Console::log(QStringLiteral("Could not install the dark theme; trying the plain Fusion style"));
    const std::unique_ptr<FusionTheme> plain = FusionTheme::createPlain();
    if (plain) {
        // Both file chooser options are set before the install, and only on the plain theme, so
        // they are not touched when the dark one succeeds.
        PlatformCalls::setExtendedFileChooserEnabled(plain.get(), false);
        PlatformCalls::setRememberFileChooserPreferences(plain.get(), false);
        if (plain->install())
            return;
    }
    Console::log(QStringLiteral("Could not install the Fusion style; the default look stays"));
}

std::shared_ptr<OrvelLab> ImageMain::getLab()
{
    return AppState::getLab();
}

void ImageMain::setLab(std::shared_ptr<OrvelLab> lab)
{
    // A null lab clears the partner flag: ID "5" gives true, while ID "7" or no lab gives false.
    if (ImageMain *window = ImageMainState::window())
        window->m_lab->setPartnerLab(lab && lab->getLabID() == QLatin1String("5"));
    // With no lab the switch keeps the value that the previous lab gave it.
    if (lab)
        ImageMainState::get().compositeDesignerShown.store(lab->getShowTemplateDesigner());
    // Has to come last, since the move empties lab and the steps above still read it.
    makeLabCurrent(std::move(lab));
}

ImageProject *ImageMain::getProject()
{
    return AppState::getProject();
}

LightTablePanel *ImageMain::getLightTablePanel()
{
    const ImageMain *window = ImageMainState::window();
    return window ? window->m_lightTable : nullptr;
}

ImageEditor *ImageMain::getImageEditor()
{
    const ImageMain *window = ImageMainState::window();
    return window ? window->m_imageEditor : nullptr;
}

// The collaborator behind this is made in the initialiser list, so a panel can register while the
// constructor is still building the window.
void ImageMain::addMinimizedListener(FrameMinimizedNotifier *listener)
{
    m_events->addMinimizedListener(listener);
}

void ImageMain::removeMinimizedListener(FrameMinimizedNotifier *listener)
{
    m_events->removeMinimizedListener(listener);
}

} // namespace orvella
