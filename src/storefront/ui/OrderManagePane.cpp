/*
 * Builds the order manager window and routes its commands. Construction and loading are separate
 * steps, and loading places the tree, console and settings forms over one shared tool, so a new
 * order list reaches the screen when the forms are refreshed. Commands arrive in
 * handleActionEvent, which acts on the update and settings buttons, hands the rest except help to
 * the tree form, and then refreshes. An update runs in the background and returns through
 * updateDownloaded; its shared cancel flag also marks that one is running. Detail dialogs are
 * tracked by order name and follow the window when it is shown, hidden or dropped.
 */
#include "storefront/ui/OrderManagePane.h"

#include "base/BackgroundCall.h"
#include "base/Console.h"
#include "base/SystemResources.h"
#include "base/UiUtils.h"
#include "base/UserDialogs.h"
#include "framework/CancellableWaitDialog.h"
#include "framework/TaskWindow.h"
#include "framework/WidgetUtils.h"
#include "framework/WindowEvent.h"
#include "storefront/MarketOrder.h"
#include "storefront/MarketOrderList.h"
#include "storefront/ui/OrderDetailPane.h"
#include "storefront/ui/OrderManageConfigForm.h"
#include "storefront/ui/OrderManageConsoleForm.h"
#include "storefront/ui/OrderManageContentForm.h"

#include <QPixmap>

namespace orvella {

namespace {

constexpr char kHelpPage[] = "order-management.htm";

QIcon orderManageIcon(const char *name)
{
    return QIcon(QPixmap::fromImage(SystemResources::getImageIcon(QLatin1String(name))));
}

} // namespace

// The tool must not be null. The title is read through it in the base initialiser, which runs
// before m_tool takes the pointer over.
OrderManagePane::OrderManagePane(std::shared_ptr<OrderManageTool> tool, QWidget *owner)
    : WindowPane(owner,
                 QStringLiteral("Order Management: ") + tool->getMarketOrderList()->getCatalogName(),
                 QString())
    , m_tool(std::move(tool))
{
    // A window of the main window's, as the window manager is told, so it stays above when the
    // main window is clicked.
    if (owner)
        setParent(owner, Qt::Dialog | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setObjectName(QStringLiteral("order-management"));
    WidgetUtils::addEscCloseListener(this);
}

OrderManagePane::~OrderManagePane()
{
    // The task holds its own shares of the flag and the tool, so it may outlive this window;
    // raising the flag is how it learns that the result is no longer wanted.
    if (m_updateCancelled)
        *m_updateCancelled = true;
    for (const QPointer<OrderDetailPane> &dialog : std::as_const(m_details))
        delete dialog.data();
}

OrderManagePane *OrderManagePane::make(std::shared_ptr<OrderManageTool> tool, QWidget *owner)
{
    auto *pane = new OrderManagePane(std::move(tool), owner);
    // A failed load is reported by the return value, so the half-built pane is deleted here,
    // before any caller has seen it.
    if (!pane->loadWindow()) {
        Console::errorLog(QStringLiteral("OrderManagePane: the order manager window did not load"));
        delete pane;
        return nullptr;
    }
    return pane;
}

bool OrderManagePane::loadWindowPane()
{
    setDefaultContentSize(kWidth, kHeight);
    setMinimumContentSize(kWidth, kHeight);
    setMaximumContentSize(kWidth, kHeight);

    // Three columns and five rows, with borders around and between the cells. Cells are named
    // column first: "1,1" is the tree, which takes the spare height, and "1,3" the console at its
    // preferred height.
    WindowForm *content = loadWindowForm();
    for (const double size : {double(WindowForm::kInternalBorder()), TableLayout::FILL,
                              double(WindowForm::kInternalBorder())})
        content->addLayoutColumn(size);
    for (const double size : {double(WindowForm::kInternalBorder()), TableLayout::FILL,
                              double(WindowForm::kInternalBorder()), TableLayout::PREFERRED,
                              double(WindowForm::kInternalBorder())})
        content->addLayoutRow(size);
    m_contentForm = new OrderManageContentForm(*m_tool, *this, content->grid().listener());
    m_consoleForm = new OrderManageConsoleForm(*m_tool, *this);
    m_configForm = new OrderManageConfigForm(*m_tool, contextPaneListener(), [this] { updateWindowView(); });
    // The settings form is in no layout until the settings button is pressed. The frame owns it
    // meanwhile, and hiding it keeps it from being drawn as a loose child over the content.
    m_configForm->setParent(this);
    m_configForm->hide();
    if (!m_contentForm->loadWindow() || !m_consoleForm->loadWindow() || !m_configForm->loadWindow())
        return false;
    content->grid().addComponent(m_contentForm, QStringLiteral("1,1"));
    content->grid().addComponent(m_consoleForm, QStringLiteral("1,3"));
    setContentForm(content);

    // The command strings given to the buttons must match those compared in handleActionEvent.
    QPushButton *update
        = loadToolButton(orderManageIcon("tool-update.png"), QStringLiteral("Update Order Manage List"),
                         QStringLiteral("update-tool"));
    QPushButton *config = loadTaskButton(orderManageIcon("tool-config.png"), QStringLiteral("Config Order Manage Tool"),
                                         QStringLiteral("config-task"));
    QPushButton *help
        = loadTaskButton(orderManageIcon("tool-help.png"), QStringLiteral("Show Help"), QString(kShowHelpCommand));
    if (!update || !config || !help)
        return false;
    update->setObjectName(QStringLiteral("update-tool"));
    config->setObjectName(QStringLiteral("config-task"));
    help->setObjectName(kShowHelpCommand);
    showToolbar();
    if (!loadHelpWindowPane(400, kHeight))
        return false;
    loadHelpWindowLink(QLatin1String(kHelpPage));
    resize(kWidth, kHeight);
    return true;
}

bool OrderManagePane::showWindowPane()
{
    m_contentForm->updateWindowView();
    m_consoleForm->updateWindowView();
    for (const QPointer<OrderDetailPane> &dialog : std::as_const(m_details)) {
        if (dialog)
            dialog->showDialog();
    }
    return true;
}

// The dialogs are hidden but stay in the map, so showWindowPane can bring them back. Entries whose
// dialog has been destroyed read as null and are skipped.
bool OrderManagePane::hideWindowPane()
{
    m_contentForm->updateWindowView();
    m_consoleForm->updateWindowView();
    for (const QPointer<OrderDetailPane> &dialog : std::as_const(m_details)) {
        if (dialog)
            dialog->hideDialog();
    }
    return true;
}

bool OrderManagePane::dropWindowPane()
{
    // The tool lets go of its pointer first, so it cannot reach a window that is about to be
    // deleted. Deletion is deferred because the drop may be requested from within one of this
    // window's own event handlers.
    m_tool->forgetWindow(this);
    for (const QPointer<OrderDetailPane> &dialog : std::as_const(m_details)) {
        if (dialog) {
            dialog->dropDialog();
            dialog->deleteLater();
        }
    }
    m_details.clear();
    hide();
    deleteLater();
    return true;
}

void OrderManagePane::handleActionEvent(const WindowEvent &event)
{
    if (event.command == QLatin1String("update-tool")) {
        startUpdate();
    } else if (event.command == QLatin1String("config-task")) {
        // The settings button is a toggle: with the second pane open it closes it, otherwise the
        // form is placed and refreshed before the pane is opened.
        if (inDoublePaneMode()) {
            hideTaskWindow();
        } else {
            setContextForm(m_configForm);
            m_configForm->showWindowView();
            setDoublePane();
        }
    } else if (event.command != kShowHelpCommand) {
        m_contentForm->handleActionEvent(event);
    }
    // After "update-tool" this still shows the old list, since startUpdate returns while the
    // download runs; updateDownloaded refreshes again.
    updateWindowView();
}

void OrderManagePane::startUpdate()
{
    if (m_updateCancelled)
        return;
    // One flag with three holders: the pane, the task that polls it and the waiting window's
    // Cancel. Shared ownership keeps it valid whichever of them goes first.
    const auto cancelled = std::make_shared<std::atomic<bool>>(false);
    m_updateCancelled = cancelled;
    BackgroundCall::start<OrderManageTool::DownloadOutcome>(
        this,
        [tool = m_tool, cancelled] { return tool->downloadMarketOrderList(cancelled.get()); },
        [this](const OrderManageTool::DownloadOutcome &outcome) { updateDownloaded(outcome); });
    // Made after the task is started, so the result must not be delivered before startUpdate
    // returns, or updateDownloaded would find no window to finish.
    m_updateWait = new CancellableWaitDialog(this,
                                             QStringLiteral("Please wait..."),
                                             QStringLiteral("Downloading the storefront orders..."),
                                             [cancelled] { *cancelled = true; });
}

void OrderManagePane::updateDownloaded(const OrderManageTool::DownloadOutcome &outcome)
{
    // Read before the reset, which discards the answer. The reset also lets the next press start
    // an update, and it comes before the message boxes so that state is settled while they are
    // open.
    const bool cancelled = m_updateCancelled && *m_updateCancelled;
    m_updateCancelled.reset();
    if (m_updateWait) {
        m_updateWait->finish();
        m_updateWait = nullptr;
    }
    // A cancelled update keeps the previous list unannounced: the person asked for nothing more.
    // A failed one says so rather than that nothing is pending.
    if (!cancelled && outcome.tried && !outcome.status) {
        // The text is shown as HTML, so the error message is escaped to keep its own angle
        // brackets and ampersands literal.
        UiUtils::showMessageAndWait(
            this,
            QStringLiteral("<html>The storefront orders could not be downloaded. <p>The list shows the orders of the "
                           "last download. <p><p>")
                + outcome.status.errorMessage().toHtmlEscaped(),
            QStringLiteral("Order Management"),
            UserDialogs::WARNING_MESSAGE);
    } else if (!cancelled && outcome.tried && m_tool->getMarketOrderList()->getSize() == 0) {
        m_tool->showInfoDialog(QStringLiteral("There are no pending orders"), QStringLiteral("Order Management"));
    }
    updateWindowView();
}

void OrderManagePane::updateWindowView()
{
    m_consoleForm->updateWindowView();
    m_contentForm->updateWindowView();
}

void OrderManagePane::showOrderDetail(const std::shared_ptr<MarketOrder> &order)
{
    // A reference into the map: a new name inserts a null entry, which the assignment below fills.
    // A dialog destroyed since then also reads as null and is made again. A live one is shown as
    // it is, with the order it was made for.
    QPointer<OrderDetailPane> &dialog = m_details[order->getOrderName()];
    if (!dialog)
        dialog = new OrderDetailPane(order, this);
    dialog->showDialog();
}

void OrderManagePane::showTool()
{
    // Showing a window that is already visible does not bring it forward, hence the raise and the
    // activation.
    showWindow();
    raise();
    activateWindow();
}

void OrderManagePane::hideTool()
{
    hideWindow();
}

bool OrderManagePane::dropTool()
{
    return dropWindow();
}

} // namespace orvella
