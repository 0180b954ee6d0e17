// The menu bar of the main window and the dispatch of its commands.

#include "shell/ImageMain.h"

#include "base/BackgroundWorker.h"
#include "base/Console.h"
#include "base/SystemUtils.h"
#include "base/UiUtils.h"
#include "base/UserDialogs.h"
#include "base/net/BrowserControl.h"
#include "base/settings/ServiceAddresses.h"
#include "base/settings/StudioPreferences.h"
#include "base/settings/SystemPlatform.h"
#include "canvas/DigitalCanvas.h"
#include "canvas/TemplateDesigner.h"
#include "designer/CompositePsdExport.h"
#include "designer/EditCanvasSize.h"
#include "designer/FullScreenDesignerWindow.h"
#include "editor/ImageEditor.h"
#include "framework/MenuText.h"
#include "framework/WaitingItemTip.h"
#include "lab/OrvelLab.h"
#include "lighttable/ImageCompare.h"
#include "lighttable/LightTablePanel.h"
#include "orderentry/BatchOrder.h"
#include "orderentry/CreateOrder.h"
#include "orderentry/ImageOrderQuickDisplay.h"
#include "orderentry/SetupPackages.h"
#include "orderentry/SetupPricing.h"
#include "preferences/UserPreferences.h"
#include "project/ImageProject.h"
#include "project/ui/ExportGroup.h"
#include "project/ui/ImageProjectImport.h"
#include "project/ui/ManageProjects.h"
#include "project/ui/ProjectOpening.h"
#include "proofing/SystemCatalog.h"
#include "proofing/ui/ProofDesignTool.h"
#include "proofing/ui/Proofing.h"
#include "shell/AboutDialog.h"
#include "storefront/OrderManageTool.h"
#include "storefront/WebAlbumPreferences.h"
#include "storefront/ui/OrderManagePane.h"
#include "update/ui/WebUpdate.h"

#include <QAction>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QTimer>

#include <functional>

namespace orvella {

namespace {

// At most this many recent projects are listed in the File menu.
constexpr int kImageMainMenuHistorySize = 5;

// The maker's redirect to its help pages; the site address ends with "/".
QString imageMainHelpAddress(const QString &action)
{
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
    QVariant construct() override { return m_connected(); }

    void finished() override
    {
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

QString ImageMain::menuText(const QString &text, QChar mnemonic)
{
    return MenuText::menuText(text, mnemonic);
}

void ImageMain::createMenuBar()
{
    // The old bar's items go with it; what points at them are QPointers.
    m_projectDependent.clear();
    m_designerDependent.clear();
    QMenuBar *bar = buildMenuBar();
    if (SystemPlatform::isMac())
        setMenuBar(nullptr);
    setMenuBar(bar);
    m_menuBar = bar;
}

void ImageMain::resetMenuBar()
{
    setMenuBar(nullptr);
    m_menuBar = nullptr;
    createMenuBar();
    if (layout())
        layout()->activate();
    update();
}

// Items whose modules are not built yet are disabled whatever the project, and stay out of the
// project-dependent list so that opening a project does not switch them on.
QMenuBar *ImageMain::buildMenuBar()
{
    auto *bar = new QMenuBar(this);
    const bool projectOpen = getProject() != nullptr;

    QMenu *file = bar->addMenu(menuText(QStringLiteral("File"), QLatin1Char('F')));
    buildFileMenu(file);

    QMenu *view = bar->addMenu(menuText(QStringLiteral("View"), QLatin1Char('V')));
    createMenuItem(view, QStringLiteral("Compare Images"), QLatin1Char('C'), QStringLiteral("compareimages"));
    m_filingItem = createCheckItem(
        view, QStringLiteral("Filing / Grouping"), QLatin1Char('F'), QStringLiteral("filingitem"), false);
    m_albumItem = createCheckItem(
        view, QStringLiteral("Album Builder"), QLatin1Char('B'), QStringLiteral("albumitem"), false);
    // The tick follows the palette, which a new bar neither opens nor closes.
    if (!SystemPlatform::isMac())
        m_quickToolsItem = createCheckItem(view,
                                           QStringLiteral("Quick Tools"),
                                           QLatin1Char('Q'),
                                           QStringLiteral("quicktoolsitem"),
                                           getQuickTools() != nullptr);
    m_digitalProductsItem = createCheckItem(view,
                                            QStringLiteral("Lab's Digital Products"),
                                            QLatin1Char('D'),
                                            QStringLiteral("digitalproductstab"),
                                            StudioPreferences::getShowDigitalProductsTab());
    if (isCompositeDesignerShown()) {
        view->addSeparator();
        createMenuItem(
            view, QStringLiteral("Composite Designer"), QLatin1Char('C'), QStringLiteral("viewtemplate"));
    }
    view->menuAction()->setEnabled(projectOpen);
    m_projectDependent.emplace_back(view->menuAction());

    QMenu *project = bar->addMenu(menuText(QStringLiteral("Project"), QLatin1Char('P')));
    createMenuItem(project, QStringLiteral("Add Images"), QLatin1Char('A'), QStringLiteral("addimages"));
    QAction *createLabOrder = createMenuItem(
        project, QStringLiteral("Create Lab Order"), QLatin1Char('C'), QStringLiteral("createlaborder"));
    createLabOrder->setEnabled(projectOpen);
    m_projectDependent.emplace_back(createLabOrder);
    QAction *exportGroup = createMenuItem(
        project, QStringLiteral("Export Image Group"), QLatin1Char('E'), QStringLiteral("exportgroup"));
    exportGroup->setEnabled(projectOpen);
    m_projectDependent.emplace_back(exportGroup);

    QMenu *composites = bar->addMenu(menuText(QStringLiteral("Composites"), QLatin1Char('C')));
    if (isCompositeDesignerShown()) {
        // The menu of composites leads to where they are made, as the View menu does.
        QAction *designer = createMenuItem(composites,
                                           QStringLiteral("Composite Designer"),
                                           QLatin1Char('D'),
                                           QStringLiteral("viewtemplate"));
        designer->setEnabled(projectOpen);
        m_projectDependent.emplace_back(designer);
        composites->addSeparator();
    }
    for (QAction *needsComposite :
         {createMenuItem(composites, QStringLiteral("Canvas Size"), QLatin1Char('z'), QStringLiteral("canvassize")),
          createMenuItem(composites, QStringLiteral("Save As PSD"), QLatin1Char('P'), QStringLiteral("saveaspsd"))}) {
        needsComposite->setEnabled(m_standaloneTDEnabled);
        m_designerDependent.emplace_back(needsComposite);
    }

    QMenu *setup = bar->addMenu(menuText(QStringLiteral("Setup"), QLatin1Char('S')));
    for (QAction *needsProject :
         {createMenuItem(setup, QStringLiteral("Packages"), QLatin1Char('a'), QStringLiteral("setuppackages")),
          createMenuItem(setup, QStringLiteral("Pricing"), QLatin1Char('P'), QStringLiteral("setuppricing")),
          createMenuItem(
              setup, QStringLiteral("Preferences"), QLatin1Char('r'), QStringLiteral("setuppreferences"))}) {
        needsProject->setEnabled(projectOpen);
        m_projectDependent.emplace_back(needsProject);
    }

    makeToolMenu(bar->addMenu(menuText(QStringLiteral("Tools"), QLatin1Char('T'))));

    QMenu *help = bar->addMenu(menuText(QStringLiteral("Help"), QLatin1Char('H')));
    createMenuItem(help,
                   QStringLiteral("About ") + QLatin1String(PROGRAM_NAME),
                   QLatin1Char('A'),
                   QStringLiteral("about"));
    createMenuItem(help,
                   QStringLiteral("Online Help Documentation"),
                   QLatin1Char('D'),
                   QStringLiteral("onlinedocumentation"));
    createMenuItem(help,
                   QStringLiteral("Online Video Tutorials"),
                   QLatin1Char('V'),
                   QStringLiteral("onlinevideotutorials"));
    for (const QPointer<QAction> &item : m_projectDependent)
        WaitingItemTip::attach(item, QStringLiteral("Open a project first."));
    for (const QPointer<QAction> &item : m_designerDependent)
        WaitingItemTip::attach(item, QStringLiteral("Open a composite in the Composite Designer first."));
    return bar;
}

void ImageMain::buildFileMenu(QMenu *file)
{
    createMenuItem(file, QStringLiteral("New Project"), QLatin1Char('N'), QStringLiteral("newproject"));
    createMenuItem(file, QStringLiteral("Open Project"), QLatin1Char('O'), QStringLiteral("openproject"));
    createMenuItem(file, QStringLiteral("Close Project"), QLatin1Char('C'), QStringLiteral("closeproject"));
    createMenuItem(file, QStringLiteral("Manage Projects"), QLatin1Char('M'), QStringLiteral("manageprojects"));
    if (!SystemPlatform::isMac()) {
        file->addSeparator();
        createMenuItem(file, QStringLiteral("Exit"), QLatin1Char('X'), QStringLiteral("exit"));
    }

    // The history starts no search of the networked computers until a listener asks for one, so
    // the menu lists this computer's registry.
    m_history = OrvellaHistory::buildHistory();
    // Keyed by modification time: the newest project is last.
    const OrvellaHistory::EntryMap byTime = m_history->getLastModifiedEntriesMap();
    if (byTime.isEmpty())
        return;
    file->addSeparator();
    int number = 0;
    for (auto it = byTime.cend(); it != byTime.cbegin() && number < kImageMainMenuHistorySize;) {
        --it;
        ++number;
        const std::shared_ptr<const OrvellaHistory::Entry> entry = it.value();
        const QString digit = QString::number(number);
        QAction *item = file->addAction(
            ImageMain::menuText(digit + QLatin1Char(' ') + entry->getProjectName(), digit.at(0)));
        connect(item, &QAction::triggered, this, [this, entry] { openHistoryEntry(entry); });
    }
}

void ImageMain::makeToolMenu(QMenu *tools)
{
    // The items whose modules are not built yet are disabled. The menu shows the tool tips of its items.
    tools->setToolTipsVisible(true);
    const SystemCatalog *catalog = getSystemCatalog();
    if (catalog && catalog->hasFolioCatalog()) {
        QAction *proofing = createMenuItem(
            tools, QStringLiteral("Proofing"), QLatin1Char('D'), QStringLiteral("folio-designer"));
        proofing->setToolTip(QStringLiteral("Design & Order Proofs"));
        proofing->setEnabled(getProject() != nullptr);
        m_projectDependent.emplace_back(proofing);
    }
    if (catalog && catalog->hasProofCatalog()) {
        QAction *loose = createMenuItem(tools,
                                        QStringLiteral("Loose Proof Ordering"),
                                        QLatin1Char('L'),
                                        QStringLiteral("proof-designer"));
        loose->setToolTip(QStringLiteral("open proof ordering wizard"));
        loose->setEnabled(getProject() != nullptr);
        m_projectDependent.emplace_back(loose);
    }
    if (isPartnerLab()) {
        QAction *ordering = createMenuItem(
            tools, QStringLiteral("Proof Ordering"), QLatin1Char('M'), QStringLiteral("proof-designer"));
        ordering->setToolTip(QStringLiteral("open proof ordering wizard"));
        // Without the partner's web address its proof orders cannot be announced: no ordering.
        const bool partnerReachable = !ServiceAddresses::getPartnerLabAddress().isEmpty();
        ordering->setEnabled(partnerReachable && getProject() != nullptr);
        if (partnerReachable)
            m_projectDependent.emplace_back(ordering);
    }
    QAction *batchOrder = createMenuItem(
        tools, QStringLiteral("Batch Order Tool"), QLatin1Char('B'), QStringLiteral("proofbatchorderingtool"));
    batchOrder->setEnabled(getProject() != nullptr);
    m_projectDependent.emplace_back(batchOrder);
    QAction *manageOrders
        = createMenuItem(tools, QStringLiteral("Manage Orders"), QLatin1Char('O'), QStringLiteral("manage-orders"));
    manageOrders->setToolTip(QStringLiteral("Manage StoreFront Orders"));
    manageOrders->setEnabled(getLab() != nullptr);
    WaitingItemTip::attach(manageOrders, QStringLiteral("Install your lab's catalogue first."));
    createMenuItem(tools, QStringLiteral("Check for Updates"), QLatin1Char('C'), QStringLiteral("checkforupdates"));
}

QAction *ImageMain::createMenuItem(QMenu *menu, const QString &text, QChar mnemonic, const QString &command)
{
    QAction *item = menu->addAction(ImageMain::menuText(text, mnemonic));
    item->setData(command);
    item->setObjectName(command);
    connect(item, &QAction::triggered, this, [this, item] { dispatchMenuCommand(item->data().toString()); });
    return item;
}

QAction *ImageMain::createCheckItem(
    QMenu *menu, const QString &text, QChar mnemonic, const QString &command, bool ticked)
{
    QAction *item = menu->addAction(ImageMain::menuText(text, mnemonic));
    item->setData(command);
    item->setObjectName(command);
    item->setCheckable(true);
    // Set before the listener: the state a bar is built with is no change.
    item->setChecked(ticked);
    connect(item, &QAction::toggled, this, [this, item] { dispatchMenuCommand(item->data().toString()); });
    return item;
}

void ImageMain::dispatchMenuCommand(const QString &command)
{
    if (command == QLatin1String("newproject")) {
        newProject();
    } else if (command == QLatin1String("openproject")) {
        openProjectDialog();
    } else if (command == QLatin1String("manageprojects")) {
        ProjectOpening::runInBackground(
            [window = ManageProjects::Roles{.menus = roles().menus,
                                            .layout = roles().layout,
                                            .edited = roles().edited,
                                            .messages = roles().messages}] { ManageProjects::open(window); });
    } else if (command == QLatin1String("closeproject")) {
        std::make_shared<ImageMainMenuCloseWorker>()->start();
    } else if (command == QLatin1String("exit")) {
        systemExit();
    } else if (command == QLatin1String("manage-orders")) {
        if (getLab())
            loadOrderManageTool()->showSystemTool();
    } else if (command == QLatin1String("checkforupdates")) {
        WebUpdate::create(this, m_labMissing)->runManualUpdate();
    } else if (command == QLatin1String("filingitem")) {
        if (m_filingItem)
            showFilingColumn(m_filingItem->isChecked());
    } else if (command == QLatin1String("albumitem")) {
        if (m_albumItem)
            showBuildAlbum(m_albumItem->isChecked());
    } else if (command == QLatin1String("quicktoolsitem")) {
        if (!m_quickToolsItem)
            return;
        if (m_quickToolsItem->isChecked()) {
            showQuickTools();
        } else {
            hideQuickTools();
            update();
        }
    } else if (command == QLatin1String("digitalproductstab")) {
        if (m_digitalProductsItem)
            showDigitalProductsTab(m_digitalProductsItem);
    } else if (command == QLatin1String("exportgroup")) {
        if (ImageProject *open = getProject())
            new ExportGroup(this, m_lightTable ? m_lightTable->getCurrentGroup() : open->getCurrentGroup(), open);
    } else if (command == QLatin1String("createlaborder")) {
        CreateOrder::showLater({.lab = roles().lab, .messages = roles().messages});
    } else if (command == QLatin1String("viewtemplate")) {
        showTemplateDesigner();
    } else if (command == QLatin1String("saveaspsd") || command == QLatin1String("canvassize")) {
        // The dialogs come over the designer window, where the composite is.
        DigitalCanvas *canvas = m_designerWindow ? m_designerWindow->designer().getDigitalCanvas() : nullptr;
        if (!canvas)
            return;
        if (command == QLatin1String("saveaspsd"))
            CompositePsdExport::saveAsPSD(m_designerWindow->designer(), m_designerWindow.get());
        else
            EditCanvasSize::open(*canvas, m_designerWindow->designer(), m_designerWindow.get());
    } else if (command == QLatin1String("compareimages")) {
        if (ImageProject *open = getProject())
            new ImageCompare({}, open->getCurrentGroup(), LightTableRoles::of(roles()));
    } else if (command == QLatin1String("folio-designer")) {
        openProofDesignTool();
    } else if (command == QLatin1String("proof-designer")) {
        Proofing::open({.lab = roles().lab, .messages = roles().messages});
    } else if (command == QLatin1String("proofbatchorderingtool")) {
        if (getProject()) {
            // Shown modally: returns once the dialog has closed.
            BatchOrder batch({.ordering = roles().ordering, .messages = roles().messages});
        }
    } else if (command == QLatin1String("setuppackages")) {
        if (getProject())
            SetupPackages({.ordering = roles().ordering, .messages = roles().messages}).setVisible(true);
    } else if (command == QLatin1String("setuppricing")) {
        if (getProject())
            SetupPricing(
                {.ordering = roles().ordering, .invoices = roles().invoices, .messages = roles().messages},
                true)
                .setVisible(true);
    } else if (command == QLatin1String("setuppreferences")) {
        if (getProject())
            showPreferences();
    } else if (command == QLatin1String("addimages")) {
        ImageProjectImport::open(this, getProject());
    } else if (command == QLatin1String("about")) {
        AboutDialog::showAbout(this);
    } else if (command == QLatin1String("onlinedocumentation")) {
        viewOnlineHelp(QStringLiteral("help"));
    } else if (command == QLatin1String("onlinevideotutorials")) {
        viewOnlineHelp(QStringLiteral("video"));
    }
}

void ImageMain::enableStandaloneTDComponents()
{
    m_standaloneTDEnabled = true;
    for (const QPointer<QAction> &item : m_designerDependent) {
        if (item)
            item->setEnabled(true);
    }
}

void ImageMain::disableStandaloneTDComponents()
{
    m_standaloneTDEnabled = false;
    for (const QPointer<QAction> &item : m_designerDependent) {
        if (item)
            item->setEnabled(false);
    }
}

void ImageMain::showPreferences()
{
    const bool serverWasEnabled = StudioPreferences::isServerEnabled();
    UserPreferences({.lightTable = roles().lightTable,
                     .ordering = roles().ordering,
                     .invoices = roles().invoices,
                     .messages = roles().messages})
        .exec();
    followServerSetting(serverWasEnabled);
}

void ImageMain::viewOnlineHelp(const QString &action)
{
    setCursor(Qt::WaitCursor);
    const QString videoPage = imageMainHelpAddress(QStringLiteral("video"));
    std::make_shared<ImageMainMenuHelpWorker>(this, imageMainHelpAddress(action), [videoPage] {
        return checkConnected(videoPage);
    })->start();
}

bool ImageMain::checkConnected(const QString &videoPage)
{
    return SystemUtils::askUntilOnline(
        mainWindow(),
        QStringLiteral("<p><p>NOTE: If this problem persists, please just open your web browser to :<p>")
            + videoPage.toHtmlEscaped());
}

// ---- The portfolio designer ----------------------------------------------------------------

void ImageMain::openProofDesignTool()
{
    if (m_proofDesignTool) {
        m_proofDesignTool->showDesigner();
        return;
    }
    ImageProject *project = getProject();
    SystemCatalog *catalog = getSystemCatalog();
    if (!project || !catalog || !catalog->hasFolioCatalog())
        return;
    m_proofDesignTool = ProofDesignTool::make(*project, *catalog, this, LightTableRoles::of(roles()));
    if (!m_proofDesignTool)
        return;
    QPointer<ImageMain> window(this);
    ProofDesignTool *tool = m_proofDesignTool.get();
    m_proofDesignTool->setDropListener([window, tool] {
        if (!window || window->m_proofDesignTool.get() != tool)
            return;
        // The tool is told from inside its own drop: it goes once that has returned.
        QTimer::singleShot(0, window, [dropped = std::move(window->m_proofDesignTool)] {});
    });
    m_proofDesignTool->loadDesignTool();
}

// ---- The storefront order manager ----------------------------------------------------------

std::shared_ptr<OrderManageTool> ImageMain::loadOrderManageTool()
{
    if (m_orderManageTool)
        return m_orderManageTool;
    m_orderManageTool = OrderManageTool::create();
    QPointer<ImageMain> window(this);
    m_orderManageTool->setWindowFactory([window](OrderManageTool &tool) -> OrderManageTool::Window * {
        return OrderManagePane::make(tool.shared_from_this(), window.data());
    });
    m_orderManageTool->setOrderShownListener(&ImageMain::showOrderOnEditPanel);
    m_orderManageTool->setDropListener([window] {
        if (window)
            window->dropOrderManageTool();
    });
    m_orderManageTool->loadSystemTool();
    return m_orderManageTool;
}

void ImageMain::dropOrderManageTool()
{
    if (!m_orderManageTool)
        return;
    m_orderManageTool->exitSystemTool();
    m_orderManageTool.reset();
}

void ImageMain::loadOrderManageToolAtStart()
{
    // The login first: without one, the lab's preferences (and their folder) are not touched.
    if (WebAlbumPreferences::getUserName().isEmpty() || WebAlbumPreferences::getUserPassword().isEmpty())
        return;
    const std::shared_ptr<OrvelLab> lab = getLab();
    if (!lab || !lab->loadPhotographerLabPrefs() || !lab->isAutoImport())
        return;
    loadOrderManageTool();
}

void ImageMain::showOrderOnEditPanel(Order &order)
{
    ImageEditor *editor = getImageEditor();
    ImageOrderQuickDisplay *panel = editor ? editor->getOrderDisplay() : nullptr;
    if (!panel)
        return;
    panel->setOrder(&order);
    panel->setTextFields();
}

} // namespace orvella
