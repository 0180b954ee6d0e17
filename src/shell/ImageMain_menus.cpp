// The menu bar of the main window: its menus and items, whose commands ImageMainMenus runs.

#include "shell/ImageMain.h"

#include "base/SystemUtils.h"
#include "base/settings/ServiceAddresses.h"
#include "base/settings/StudioPreferences.h"
#include "base/settings/SystemPlatform.h"
#include "framework/MenuText.h"
#include "framework/WaitingItemTip.h"
#include "project/ui/ProjectOpening.h"
#include "proofing/SystemCatalog.h"
#include "shell/ImageMainLab.h"
#include "shell/ImageMainMenus.h"
#include "shell/ImageMainState.h"
#include "shell/ImageMainTools.h"
#include "storefront/OrderManageTool.h"

#include <QAction>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>

namespace orvella {

namespace {

// At most this many recent projects are listed in the File menu.
constexpr int kImageMainMenuHistorySize = 5;

} // namespace

// The items are forgotten before the new bar is built, because buildMenuBar registers its own
// items with m_menus and would otherwise add them to the old lists.
void ImageMain::createMenuBar()
{
    // The old bar's items go with it; what points at them are QPointers.
    m_menus->forgetItems();
    QMenuBar *bar = buildMenuBar();
    if (SystemPlatform::isMac())
        setMenuBar(nullptr);
    // QMainWindow takes ownership of the new bar and deletes the one it replaces.
    setMenuBar(bar);
    m_menuBar = bar;
}

// Builds the bar anew. buildMenuBar reads the lab, its catalogue, the preferences and the project
// history only while it builds, so a change in these shows after a reset.
void ImageMain::resetMenuBar()
{
    setMenuBar(nullptr);
    m_menuBar = nullptr;
    createMenuBar();
    // Lays the window out at once, so that the new bar takes its place without waiting for the
    // next layout pass.
    if (layout())
        layout()->activate();
    update();
}

// Items whose modules are not built yet are disabled whatever the project, and stay out of the
// project-dependent list so that opening a project does not switch them on.
QMenuBar *ImageMain::buildMenuBar()
{
    auto *bar = new QMenuBar(this);
    // Gives the items their first state only. Later changes come through setProjectItemsEnabled,
    // so an item that needs a project must be both enabled from this value and registered with
    // addProjectItem.
    const bool projectOpen = getProject() != nullptr;

    QMenu *file = bar->addMenu(MenuText::menuText(QStringLiteral("File"), QLatin1Char('F')));
    buildFileMenu(file);

    QMenu *view = bar->addMenu(MenuText::menuText(QStringLiteral("View"), QLatin1Char('V')));
    createMenuItem(view, QStringLiteral("Compare Images"), QLatin1Char('C'), QStringLiteral("compareimages"));
    ImageMainMenus::ViewItems items;
    items.filing = m_menus->createCheckItem(
        view, QStringLiteral("Filing / Grouping"), QLatin1Char('F'), QStringLiteral("filingitem"), false);
    items.albumBuilder = m_menus->createCheckItem(
        view, QStringLiteral("Album Builder"), QLatin1Char('B'), QStringLiteral("albumitem"), false);
    // The tick follows the palette, which a new bar neither opens nor closes.
    if (!SystemPlatform::isMac())
        items.quickTools = m_menus->createCheckItem(view,
                                                    QStringLiteral("Quick Tools"),
                                                    QLatin1Char('Q'),
                                                    QStringLiteral("quicktoolsitem"),
                                                    m_tools->quickTools() != nullptr);
    // The tick starts from the stored preference, the same one setupTabs reads, so the item and
    // the tab agree on a new bar.
    items.digitalProducts = m_menus->createCheckItem(view,
                                                     QStringLiteral("Lab's Digital Products"),
                                                     QLatin1Char('D'),
                                                     QStringLiteral("digitalproductstab"),
                                                     StudioPreferences::getShowDigitalProductsTab());
    // From here on showFilingColumn, showAlbumColumn and showBuildAlbum find their items through
    // viewItems.
    m_menus->setViewItems(items);
    if (ImageMainState::isCompositeDesignerShown()) {
        view->addSeparator();
        createMenuItem(
            view, QStringLiteral("Composite Designer"), QLatin1Char('C'), QStringLiteral("viewtemplate"));
    }
    // The View menu is switched as a whole, so its items, Compare Images among them, need no
    // registration of their own.
    view->menuAction()->setEnabled(projectOpen);
    m_menus->addProjectItem(view->menuAction());

    QMenu *project = bar->addMenu(MenuText::menuText(QStringLiteral("Project"), QLatin1Char('P')));
    // Add Images is not registered as a project item and stays enabled without a project, unlike
    // the two items after it.
    createMenuItem(project, QStringLiteral("Add Images"), QLatin1Char('A'), QStringLiteral("addimages"));
    QAction *createLabOrder = createMenuItem(
        project, QStringLiteral("Create Lab Order"), QLatin1Char('C'), QStringLiteral("createlaborder"));
    createLabOrder->setEnabled(projectOpen);
    m_menus->addProjectItem(createLabOrder);
    QAction *exportGroup = createMenuItem(
        project, QStringLiteral("Export Image Group"), QLatin1Char('E'), QStringLiteral("exportgroup"));
    exportGroup->setEnabled(projectOpen);
    m_menus->addProjectItem(exportGroup);

    QMenu *composites = bar->addMenu(MenuText::menuText(QStringLiteral("Composites"), QLatin1Char('C')));
    if (ImageMainState::isCompositeDesignerShown()) {
        // The menu of composites leads to where they are made, as the View menu does.
        QAction *designer = createMenuItem(composites,
                                           QStringLiteral("Composite Designer"),
                                           QLatin1Char('D'),
                                           QStringLiteral("viewtemplate"));
        designer->setEnabled(projectOpen);
        m_menus->addProjectItem(designer);
        composites->addSeparator();
    }
    // These two depend on an open composite, not on the project. Their state is asked of m_menus,
    // which keeps it from one bar to the next, so a bar rebuilt while a composite is open does not
    // switch them off.
    for (QAction *needsComposite :
         {createMenuItem(composites, QStringLiteral("Canvas Size"), QLatin1Char('z'), QStringLiteral("canvassize")),
          createMenuItem(composites, QStringLiteral("Save As PSD"), QLatin1Char('P'), QStringLiteral("saveaspsd"))}) {
        needsComposite->setEnabled(m_menus->areDesignerItemsEnabled());
        m_menus->addDesignerItem(needsComposite);
    }

    QMenu *setup = bar->addMenu(MenuText::menuText(QStringLiteral("Setup"), QLatin1Char('S')));
    // The list makes all three items, in menu order, before the loop body first runs.
    for (QAction *needsProject :
         {createMenuItem(setup, QStringLiteral("Packages"), QLatin1Char('a'), QStringLiteral("setuppackages")),
          createMenuItem(setup, QStringLiteral("Pricing"), QLatin1Char('P'), QStringLiteral("setuppricing")),
          createMenuItem(
              setup, QStringLiteral("Preferences"), QLatin1Char('r'), QStringLiteral("setuppreferences"))}) {
        needsProject->setEnabled(projectOpen);
        m_menus->addProjectItem(needsProject);
    }

    makeToolMenu(bar->addMenu(MenuText::menuText(QStringLiteral("Tools"), QLatin1Char('T'))));

    QMenu *help = bar->addMenu(MenuText::menuText(QStringLiteral("Help"), QLatin1Char('H')));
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
    // Must come after every menu has been filled, since the tips go to the items registered by
    // then, those of the File and Tools menus included.
    for (const QPointer<QAction> &item : m_menus->projectItems())
        WaitingItemTip::attach(item, QStringLiteral("Open a project first."));
    for (const QPointer<QAction> &item : m_menus->designerItems())
        WaitingItemTip::attach(item, QStringLiteral("Open a composite in the Composite Designer first."));
    return bar;
}

void ImageMain::buildFileMenu(QMenu *file)
{
    createMenuItem(file, QStringLiteral("New Project"), QLatin1Char('N'), QStringLiteral("newproject"));
    createMenuItem(file, QStringLiteral("Open Project"), QLatin1Char('O'), QStringLiteral("openproject"));
    QAction *closeProject
        = createMenuItem(file, QStringLiteral("Close Project"), QLatin1Char('C'), QStringLiteral("closeproject"));
    // Of the fixed items only Close Project needs an open project; the others are left enabled.
    closeProject->setEnabled(getProject() != nullptr);
    m_menus->addProjectItem(closeProject);
    createMenuItem(file, QStringLiteral("Manage Projects"), QLatin1Char('M'), QStringLiteral("manageprojects"));
    // On the Mac quitting belongs to the application menu, so no Exit item is added here.
    if (!SystemPlatform::isMac()) {
        file->addSeparator();
        createMenuItem(file, QStringLiteral("Exit"), QLatin1Char('X'), QStringLiteral("exit"));
    }

    // The history starts no search of the networked computers until a listener asks for one, so
    // the menu lists this computer's registry.
    const OrvellaHistory &history = m_menus->keepHistory(OrvellaHistory::buildHistory());
    // Keyed by modification time: the newest project is last.
    const OrvellaHistory::EntryMap byTime = history.getLastModifiedEntriesMap();
    // Without recent projects the separator is left out too.
    if (byTime.isEmpty())
        return;
    file->addSeparator();
    int number = 0;
    // Walks backwards from the end, stepping before reading because cend is no entry. With seven
    // projects the seventh is listed as 1, the sixth as 2, and the third as 5, where the limit
    // stops it.
    for (auto it = byTime.cend(); it != byTime.cbegin() && number < kImageMainMenuHistorySize;) {
        --it;
        ++number;
        const std::shared_ptr<const OrvellaHistory::Entry> entry = it.value();
        const QString digit = QString::number(number);
        // The number doubles as the item's mnemonic, so a digit key picks the project while the
        // menu is open. The limit of five keeps it to one digit, which digit.at(0) relies on.
        QAction *item = file->addAction(
            MenuText::menuText(digit + QLatin1Char(' ') + entry->getProjectName(), digit.at(0)));
        // Connected directly, not through createMenuItem, whose commands are plain strings and
        // cannot carry an entry. The captured shared pointer keeps the entry alive for as long as
        // the item exists.
        connect(item, &QAction::triggered, this, [entry] {
            ProjectOpening::openHistoryEntryInBackground(entry);
        });
    }
}

void ImageMain::makeToolMenu(QMenu *tools)
{
    // The items whose modules are not built yet are disabled. The menu shows the tool tips of its items.
    tools->setToolTipsVisible(true);
    // May be null, in which case neither catalogue item is made.
    const SystemCatalog *catalog = m_lab->systemCatalog();
    if (catalog && catalog->hasFolioCatalog()) {
        QAction *proofing = createMenuItem(
            tools, QStringLiteral("Proofing"), QLatin1Char('D'), QStringLiteral("folio-designer"));
        proofing->setToolTip(QStringLiteral("Design & Order Proofs"));
        proofing->setEnabled(getProject() != nullptr);
        m_menus->addProjectItem(proofing);
    }
    if (catalog && catalog->hasProofCatalog()) {
        // Runs the same command as the partner lab's Proof Ordering below; the conditions are
        // independent, so both items can appear together.
        QAction *loose = createMenuItem(tools,
                                        QStringLiteral("Loose Proof Ordering"),
                                        QLatin1Char('L'),
                                        QStringLiteral("proof-designer"));
        loose->setToolTip(QStringLiteral("open proof ordering wizard"));
        loose->setEnabled(getProject() != nullptr);
        m_menus->addProjectItem(loose);
    }
    if (m_lab->isPartnerLab()) {
        QAction *ordering = createMenuItem(
            tools, QStringLiteral("Proof Ordering"), QLatin1Char('M'), QStringLiteral("proof-designer"));
        ordering->setToolTip(QStringLiteral("open proof ordering wizard"));
        // Without the partner's web address its proof orders cannot be announced: no ordering.
        const bool partnerReachable = !ServiceAddresses::getPartnerLabAddress().isEmpty();
        // Without the address the item is disabled and also not registered, so opening a project
        // does not enable it and it gets no tip asking for a project.
        ordering->setEnabled(partnerReachable && getProject() != nullptr);
        if (partnerReachable)
            m_menus->addProjectItem(ordering);
    }
    QAction *batchOrder = createMenuItem(
        tools, QStringLiteral("Batch Order Tool"), QLatin1Char('B'), QStringLiteral("proofbatchorderingtool"));
    batchOrder->setEnabled(getProject() != nullptr);
    m_menus->addProjectItem(batchOrder);
    QAction *manageOrders
        = createMenuItem(tools, QStringLiteral("Manage Orders"), QLatin1Char('O'), QStringLiteral("manage-orders"));
    manageOrders->setToolTip(QStringLiteral("Manage StoreFront Orders"));
    // Depends on an installed lab, not on a project. It is therefore not registered, and its tip
    // is attached here because the loop in buildMenuBar does not reach it.
    manageOrders->setEnabled(getLab() != nullptr);
    WaitingItemTip::attach(manageOrders, QStringLiteral("Install your lab's catalogue first."));
    createMenuItem(tools, QStringLiteral("Check for Updates"), QLatin1Char('C'), QStringLiteral("checkforupdates"));
}

// The command is stored as the item's data and read when the item is triggered, so one handler
// serves all items made here and passes the string to m_menus. The same string is the object name,
// by which the item can be found. The menu owns the item; the returned pointer is for setting its
// state and registering it.
QAction *ImageMain::createMenuItem(QMenu *menu, const QString &text, QChar mnemonic, const QString &command)
{
    QAction *item = menu->addAction(MenuText::menuText(text, mnemonic));
    item->setData(command);
    item->setObjectName(command);
    connect(item, &QAction::triggered, this, [this, item] { m_menus->run(item->data().toString()); });
    return item;
}

// Switches the items registered with addDesignerItem, Canvas Size and Save As PSD. The state is
// kept in m_menus, where the next bar picks it up.
void ImageMain::enableStandaloneTDComponents()
{
    m_menus->setDesignerItemsEnabled(true);
}

void ImageMain::disableStandaloneTDComponents()
{
    m_menus->setDesignerItemsEnabled(false);
}

// The message is HTML, so the page address is escaped: an ampersand in it would otherwise be read
// as markup. The result is that of askUntilOnline.
bool ImageMain::checkConnected(const QString &videoPage)
{
    return SystemUtils::askUntilOnline(
        mainWindow(),
        QStringLiteral("<p><p>NOTE: If this problem persists, please just open your web browser to :<p>")
            + videoPage.toHtmlEscaped());
}

// The caller shares ownership, so a tool it still holds lives on after dropOrderManageTool.
std::shared_ptr<OrderManageTool> ImageMain::loadOrderManageTool()
{
    return m_tools->loadOrderManageTool();
}

void ImageMain::dropOrderManageTool()
{
    m_tools->dropOrderManageTool();
}

} // namespace orvella
