/*
 * Turns menu items into actions: an item carries a command string, and run() compares it with the
 * known commands and opens the dialog, starts the worker or calls the window. Check items reach
 * run() through their toggled signal, so tick() has to silence that signal when the program
 * changes a tick by itself. Items that depend on a project or an open composite are kept in two
 * lists of weak pointers and switched together, with a flag beside each list that outlives the
 * items of one bar.
 */
#include "shell/ImageMainMenus.h"

#include "base/BackgroundWorker.h"
#include "base/net/BrowserControl.h"
#include "base/settings/ServiceAddresses.h"
#include "base/settings/StudioPreferences.h"
#include "canvas/DigitalCanvas.h"
#include "canvas/TemplateDesigner.h"
#include "designer/CompositePsdExport.h"
#include "designer/EditCanvasSize.h"
#include "designer/FullScreenDesignerWindow.h"
#include "framework/MainWindowRoles.h"
#include "framework/MenuText.h"
#include "lighttable/ImageCompare.h"
#include "lighttable/LightTablePanel.h"
#include "orderentry/BatchOrder.h"
#include "orderentry/CreateOrder.h"
#include "orderentry/SetupPackages.h"
#include "orderentry/SetupPricing.h"
#include "preferences/UserPreferences.h"
#include "project/ImageProject.h"
#include "project/ui/ExportGroup.h"
#include "project/ui/ImageProjectCreateProject.h"
#include "project/ui/ImageProjectImport.h"
#include "project/ui/ManageProjects.h"
#include "project/ui/OpenProject.h"
#include "project/ui/ProjectOpening.h"
#include "proofing/ui/Proofing.h"
#include "shell/AboutDialog.h"
#include "shell/ImageMain.h"
#include "shell/ImageMainLab.h"
#include "shell/ImageMainServer.h"
#include "shell/ImageMainTools.h"
#include "storefront/OrderManageTool.h"
#include "update/ui/WebUpdate.h"

#include <QAction>
#include <QMenu>
#include <QSignalBlocker>

#include <functional>

namespace orvella {

namespace {

// The maker's redirect to its help pages; the site address ends with "/".
QString imageMainHelpAddress(const QString &action)
{
    // The action goes into the query as it stands, without percent-encoding, so it must be a plain
    // word such as "help" or "video".
    return ServiceAddresses::getMakerSiteAddress() + QLatin1String("orvella/utils/rd.php?app=")
           + QLatin1String("phov&v=5.7") + QLatin1String("&action=") + action;
}

// Closes the open project off the GUI thread; closeProject hands its widget steps over itself.
class ImageMainMenuCloseWorker final : public BackgroundWorker
{
protected:
    QVariant construct() override { return ImageMain::closeProject(); }
};

// Waits for the Internet off the GUI thread, then opens the page in the browser.
class ImageMainMenuHelpWorker final : public BackgroundWorker
{
public:
    ImageMainMenuHelpWorker(ImageMain *window, QString address, std::function<bool()> connected)
        : m_window(window)
        , m_address(std::move(address))
        , m_connected(std::move(connected))
    {}

protected:
    // Runs on the worker thread and so leaves the window alone; the answer travels to finished()
    // as the worker's value.
    QVariant construct() override { return m_connected(); }

    void finished() override
    {
        // The cursor is restored before the answer is looked at, so a failed check does not leave
        // the wait cursor behind. The window may have gone while the check ran, hence the test.
        if (m_window)
            m_window->unsetCursor();
        if (getValue().toBool())
            BrowserControl::displayURL(m_address);
    }

private:
    QPointer<ImageMain> m_window; // read on the GUI thread only
    const QString m_address;
    const std::function<bool()> m_connected;
};

} // namespace

ImageMainMenus::ImageMainMenus(ImageMain &window)
    : m_window(window)
{}

ImageMainMenus::~ImageMainMenus() = default;

// A command that matches no branch does nothing. Several commands that need a project, a lab or a
// composite test for it here as well, so calling them without one is harmless to the caller and
// simply has no effect.
void ImageMainMenus::run(const QString &command)
{
    const MainWindowRoles roles = m_window.roles();
    if (command == QLatin1String("newproject")) {
        // The dialog closes the open project itself, which may wait for a save: not on this thread.
        ProjectOpening::runInBackground(
            [window = ImageProjectCreateProject::Roles{
                 .menus = roles.menus, .layout = roles.layout, .messages = roles.messages}] {
                ImageProjectCreateProject dialog(window, OrvellaHistory::buildHistory());
            });
    } else if (command == QLatin1String("openproject")) {
        // The role is captured by value, since the lambda runs after this method has returned.
        ProjectOpening::runInBackground([window = roles.messages] { OpenProject::open(window); });
    } else if (command == QLatin1String("manageprojects")) {
        ProjectOpening::runInBackground(
            [window = ManageProjects::Roles{.menus = roles.menus,
                                            .layout = roles.layout,
                                            .edited = roles.edited,
                                            .messages = roles.messages}] { ManageProjects::open(window); });
    } else if (command == QLatin1String("closeproject")) {
        std::make_shared<ImageMainMenuCloseWorker>()->start();
    } else if (command == QLatin1String("exit")) {
        ImageMain::systemExit();
    } else if (command == QLatin1String("manage-orders")) {
        if (ImageMain::getLab())
            m_window.loadOrderManageTool()->showSystemTool();
    } else if (command == QLatin1String("checkforupdates")) {
        WebUpdate::create(&m_window, m_window.lab().isMissing())->runManualUpdate();
    } else if (command == QLatin1String("filingitem")) {
        // The toggled signal comes after the change, so isChecked() is already the new state:
        // ticking the item arrives here as true and shows the column.
        if (m_viewItems.filing)
            m_window.showFilingColumn(m_viewItems.filing->isChecked());
    } else if (command == QLatin1String("albumitem")) {
        if (m_viewItems.albumBuilder)
            m_window.showBuildAlbum(m_viewItems.albumBuilder->isChecked());
    } else if (command == QLatin1String("quicktoolsitem")) {
        if (!m_viewItems.quickTools)
            return;
        if (m_viewItems.quickTools->isChecked()) {
            m_window.tools().showQuickTools();
        } else {
            m_window.tools().hideQuickTools();
            m_window.update();
        }
    } else if (command == QLatin1String("digitalproductstab")) {
        // Unlike the other View items, this one hands over the action itself and not its state.
        if (m_viewItems.digitalProducts)
            m_window.showDigitalProductsTab(m_viewItems.digitalProducts);
    } else if (command == QLatin1String("exportgroup")) {
        if (ImageProject *open = ImageMain::getProject()) {
            LightTablePanel *lightTable = ImageMain::getLightTablePanel();
            // The light table's current group is exported when that panel exists, else the
            // project's own current group.
            new ExportGroup(
                &m_window, lightTable ? lightTable->getCurrentGroup() : open->getCurrentGroup(), open);
        }
    } else if (command == QLatin1String("createlaborder")) {
        CreateOrder::showLater({.lab = roles.lab, .messages = roles.messages});
    } else if (command == QLatin1String("viewtemplate")) {
        m_window.showTemplateDesigner();
    } else if (command == QLatin1String("saveaspsd") || command == QLatin1String("canvassize")) {
        // The dialogs come over the designer window, where the composite is.
        FullScreenDesignerWindow *designerWindow = m_window.tools().designerWindow();
        DigitalCanvas *canvas = designerWindow ? designerWindow->designer().getDigitalCanvas() : nullptr;
        // Either the designer window is not there or it holds no canvas; both commands need one.
        if (!canvas)
            return;
        if (command == QLatin1String("saveaspsd"))
            CompositePsdExport::saveAsPSD(designerWindow->designer(), designerWindow);
        else
            EditCanvasSize::open(*canvas, designerWindow->designer(), designerWindow);
    } else if (command == QLatin1String("compareimages")) {
        if (ImageProject *open = ImageMain::getProject())
            new ImageCompare({}, open->getCurrentGroup(), {roles.lightTable, roles.edited});
    } else if (command == QLatin1String("folio-designer")) {
        m_window.tools().openProofDesignTool();
    } else if (command == QLatin1String("proof-designer")) {
        Proofing::open({.lab = roles.lab, .messages = roles.messages});
    } else if (command == QLatin1String("proofbatchorderingtool")) {
        if (ImageMain::getProject()) {
            // Shown modally: returns once the dialog has closed.
            BatchOrder batch({.ordering = roles.ordering, .messages = roles.messages});
        }
    } else if (command == QLatin1String("setuppackages")) {
        if (ImageMain::getProject())
            SetupPackages({.ordering = roles.ordering, .messages = roles.messages}).setVisible(true);
    } else if (command == QLatin1String("setuppricing")) {
        if (ImageMain::getProject())
            SetupPricing({.ordering = roles.ordering, .invoices = roles.invoices, .messages = roles.messages},
                         true)
                .setVisible(true);
    } else if (command == QLatin1String("setuppreferences")) {
        if (ImageMain::getProject())
            showPreferences();
    } else if (command == QLatin1String("addimages")) {
        // Called with or without an open project, so the project passed may be null.
        ImageProjectImport::open(&m_window, ImageMain::getProject());
    } else if (command == QLatin1String("about")) {
        AboutDialog::showAbout(&m_window);
    } else if (command == QLatin1String("onlinedocumentation")) {
        viewOnlineHelp(QStringLiteral("help"));
    } else if (command == QLatin1String("onlinevideotutorials")) {
        viewOnlineHelp(QStringLiteral("video"));
    }
}

// The command string is both the item's data, which the listener reads back when the state
// changes, and its object name, by which the item can be looked up.
QAction *ImageMainMenus::createCheckItem(
    QMenu *menu, const QString &text, QChar mnemonic, const QString &command, bool ticked)
{
    QAction *item = menu->addAction(MenuText::menuText(text, mnemonic));
    item->setData(command);
    item->setObjectName(command);
    item->setCheckable(true);
    // Set before the listener: the state a bar is built with is no change.
    item->setChecked(ticked);
    // Listens to toggled and not triggered, so a setChecked() from code runs the command too
    // unless signals are blocked, as tick() does. The window is the context object, so the
    // connection ends with the window or the item, whichever goes first.
    QObject::connect(item, &QAction::toggled, &m_window, [this, item] { run(item->data().toString()); });
    return item;
}

// Brings a tick into line with what the window already shows. Without the blocker, unticking
// "filingitem" here would emit toggled, and run() would call showFilingColumn(false) a second
// time. A null item, or one already in the wanted state, is left alone.
void ImageMainMenus::tick(QAction *item, bool ticked)
{
    if (!item || item->isChecked() == ticked)
        return;
    const QSignalBlocker quiet(item);
    item->setChecked(ticked);
}

// Clears the two lists only. The enabled flags and the view items stay, so the state can still be
// read while the next bar is built; setViewItems() replaces the view items.
void ImageMainMenus::forgetItems()
{
    m_projectDependent.clear();
    m_designerDependent.clear();
}

// Only records the item. Its enabled state stays as it was made until the next
// setProjectItemsEnabled(), so whoever builds the bar has to match it to areProjCompsDisabled().
void ImageMainMenus::addProjectItem(QAction *item)
{
    m_projectDependent.emplace_back(item);
}

void ImageMainMenus::addDesignerItem(QAction *item)
{
    m_designerDependent.emplace_back(item);
}

// Items deleted since they were added have become null and are passed over. The flag is stored the
// other way round: enabling sets m_projCompsDisabled to false.
void ImageMainMenus::setProjectItemsEnabled(bool enabled)
{
    for (const QPointer<QAction> &item : m_projectDependent) {
        if (item)
            item->setEnabled(enabled);
    }
    m_projCompsDisabled = !enabled;
}

void ImageMainMenus::setDesignerItemsEnabled(bool enabled)
{
    // Kept even when the list is empty, so a bar built later can start its items in the right
    // state.
    m_designerItemsEnabled = enabled;
    for (const QPointer<QAction> &item : m_designerDependent) {
        if (item)
            item->setEnabled(enabled);
    }
}

// The history must not be null, as it is dereferenced at once. The reference returned holds until
// the next call, which destroys the history it points to; entries of an old bar must not use it
// after that.
const OrvellaHistory &ImageMainMenus::keepHistory(std::unique_ptr<OrvellaHistory> history)
{
    m_history = std::move(history);
    return *m_history;
}

void ImageMainMenus::showPreferences()
{
    // Read before the dialog opens, because the dialog may change the setting and followSetting()
    // needs the value from before it.
    const bool serverWasEnabled = StudioPreferences::isServerEnabled();
    const MainWindowRoles roles = m_window.roles();
    UserPreferences({.lightTable = roles.lightTable,
                     .ordering = roles.ordering,
                     .invoices = roles.invoices,
                     .messages = roles.messages})
        .exec();
    m_window.server().followSetting(serverWasEnabled);
}

void ImageMainMenus::viewOnlineHelp(const QString &action)
{
    // Set here and taken back in the worker's finished(), so the wait cursor stays for as long as
    // the connection check takes.
    m_window.setCursor(Qt::WaitCursor);
    // The connection is checked against the video page whichever page was asked for: for "help",
    // the video address is tried and the help address opened. The lambda holds its own copy of the
    // address, since it runs on the worker after this method has returned.
    const QString videoPage = imageMainHelpAddress(QStringLiteral("video"));
    std::make_shared<ImageMainMenuHelpWorker>(&m_window, imageMainHelpAddress(action), [videoPage] {
        return ImageMain::checkConnected(videoPage);
    })->start();
}

} // namespace orvella
