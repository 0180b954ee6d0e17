/*
 * Brings storefront orders into lab orders of their projects, with the slow work on workers and
 * the booking on the GUI thread. A download asks the service for the orders, writes the reply to a
 * file, reads it into a new MarketOrderList and swaps that in, which also drops the marks. An
 * import run takes a snapshot of marked or passing orders, finds the project of each, open or
 * loaded from its folder, and books and saves the order there. Separate mutexes guard downloads,
 * imports, the current list and the handlers, so a long import does not hold up readers of the
 * list.
 */
#include "storefront/OrderManageTool.h"

#include "base/AppState.h"
#include "base/Console.h"
#include "base/UiUtils.h"
#include "base/UserDialogs.h"
#include "base/settings/DataHome.h"
#include "base/settings/PhotographerAccount.h"
#include "project/ImageProject.h"
#include "proofing/ProjectManager.h"
#include "proofing/StudioProject.h"
#include "storefront/MarketOrder.h"
#include "storefront/MarketOrderList.h"
#include "storefront/WebAlbumPreferences.h"
#include "storefront/WebAlbumUtils.h"
#include "storefront/WebOrder.h"

#include <QDir>
#include <QFile>

#include <variant>

namespace orvella {

// ---- The request ---------------------------------------------------------------------------------

void OrderManageTool::MarketOrderListRequest::construct(const QString &accountId, const QString &passwordHash)
{
    // Only the two values are encoded, each on its own; the separator between them goes in as it
    // is.
    appendRequest(QStringLiteral("phov_api.php?") + QLatin1String(WebAlbumUtils::FUNCT) + QLatin1String(FUNCTION)
                  + QLatin1Char('&') + QLatin1String(WebAlbumUtils::PARAMS) + encode(accountId)
                  + QLatin1String(WebAlbumUtils::SEPARATOR_STAR) + encode(passwordHash));
}

QString OrderManageTool::MarketOrderListRequest::requestBase() const
{
    return WebAlbumUtils::BASE_WEB_ADDRESS();
}

QString OrderManageTool::MarketOrderListRequest::requestDiagnostic() const
{
    // Names the script and the function only: the account id and the password hash stay out of
    // this text.
    return QStringLiteral("phov_api.php?") + QLatin1String(WebAlbumUtils::FUNCT) + QLatin1String(FUNCTION);
}

// ---- The marked list -----------------------------------------------------------------------------

void OrderManageTool::MarkedOrderList::put(qint64 iden, std::shared_ptr<MarketOrder> order)
{
    const std::lock_guard lock(m_mutex);
    // Inserting under a number already present replaces that entry, so marking an order twice
    // keeps one.
    m_orders.insert(iden, std::move(order));
    updateLocked();
}

void OrderManageTool::MarkedOrderList::remove(qint64 iden)
{
    const std::lock_guard lock(m_mutex);
    m_orders.remove(iden);
    updateLocked();
}

bool OrderManageTool::MarkedOrderList::containsKey(qint64 iden) const
{
    const std::lock_guard lock(m_mutex);
    return m_orders.contains(iden);
}

bool OrderManageTool::MarkedOrderList::isEmpty() const
{
    const std::lock_guard lock(m_mutex);
    return m_orders.isEmpty();
}

int OrderManageTool::MarkedOrderList::size() const
{
    const std::lock_guard lock(m_mutex);
    return int(m_orders.size());
}

QList<std::shared_ptr<MarketOrder>> OrderManageTool::MarkedOrderList::values() const
{
    const std::lock_guard lock(m_mutex);
    return m_orders.values();
}

void OrderManageTool::MarkedOrderList::clear()
{
    const std::lock_guard lock(m_mutex);
    m_orders.clear();
}

bool OrderManageTool::MarkedOrderList::isImportEnabled() const
{
    // Takes no lock here, since isEmpty() takes it and a std::mutex cannot be locked twice by one
    // thread.
    return !isEmpty();
}

bool OrderManageTool::MarkedOrderList::isUploadEnabled() const
{
    const std::lock_guard lock(m_mutex);
    // The test for an empty map is needed beside the status: clear() leaves the status alone, so
    // after clearing a list of Sent orders only this test turns the answer to false.
    return !m_orders.isEmpty() && m_markedStatus > MarketOrder::OrderStatusWarn;
}

int OrderManageTool::MarkedOrderList::getMarkedStatus() const
{
    const std::lock_guard lock(m_mutex);
    return m_markedStatus;
}

// The marked status is a stored value. An order whose own status changes after it was put in
// counts with the new one only after this call or the next put or remove.
void OrderManageTool::MarkedOrderList::updateMarkedOrderStatus()
{
    const std::lock_guard lock(m_mutex);
    updateLocked();
}

// The caller must hold m_mutex; the public methods that change or refresh the map lock it once and
// then come here.
void OrderManageTool::MarkedOrderList::updateLocked()
{
    if (m_orders.isEmpty()) {
        m_markedStatus = MarketOrder::OrderStatusStop;
        return;
    }
    // Starts from the top status and lets each order pull it down: a Sent and a Warn order
    // together give Warn, which isUploadEnabled() refuses.
    m_markedStatus = MarketOrder::OrderStatusSent;
    for (const std::shared_ptr<MarketOrder> &order : std::as_const(m_orders))
        m_markedStatus = std::min(m_markedStatus, order->getStatus());
}

// ---- The workers ---------------------------------------------------------------------------------

OrderManageTool::UpdateListHandler::UpdateListHandler(std::shared_ptr<OrderManageTool> tool)
    : m_tool(std::move(tool))
{}

QVariant OrderManageTool::UpdateListHandler::construct()
{
    if (!m_active)
        return {};
    {
        // The scope gives the download mutex back before the automatic import begins, so another
        // download need not wait for that.
        const std::lock_guard lock(m_tool->m_downloadMutex);
        m_tool->download(nullptr);
    }
    // A stop() during the download does not break it off, as the download got no cancel flag; it
    // only keeps the import from starting.
    if (m_active)
        m_tool->autoImport();
    m_active = false;
    return {};
}

void OrderManageTool::UpdateListHandler::finished()
{
    m_tool.reset();
}

// m_active is worked out from m_orders, which is declared before it and so already filled. The
// copy of the orders lets the caller's list go at once, as the local one in autoImport() does.
OrderManageTool::AutoImportHandler::AutoImportHandler(const MarkedOrderList &orders,
                                                      std::shared_ptr<OrderManageTool> tool)
    : m_orders(orders.values())
    , m_tool(std::move(tool))
    , m_active(!m_orders.isEmpty())
{}

QVariant OrderManageTool::AutoImportHandler::construct()
{
    if (m_active)
        m_tool->importOrders(m_orders);
    m_active = false;
    return {};
}

void OrderManageTool::AutoImportHandler::finished()
{
    m_tool.reset();
}

// ---- The tool ------------------------------------------------------------------------------------

std::shared_ptr<OrderManageTool> OrderManageTool::create()
{
    // The constructor is private, out of reach of std::make_shared. The tool must be owned by a
    // shared pointer from the start, because the workers are given shared_from_this().
    return std::shared_ptr<OrderManageTool>(new OrderManageTool(AppState::getLab()));
}

// m_config and m_list are built from m_lab and m_projectManager, so these must stay declared
// before them. The list gets a plain pointer to the project manager and starts with nothing
// loaded, so getMarketOrderList() has a list to return before the first download.
OrderManageTool::OrderManageTool(std::shared_ptr<OrvelLab> lab)
    : m_lab(std::move(lab))
    , m_projectManager(std::make_unique<ProjectManager>())
    , m_config(m_lab)
    , m_list(std::make_shared<MarketOrderList>(m_projectManager.get(), m_lab))
{
    m_config.loadOrderManagePreferences();
}

OrderManageTool::~OrderManageTool() = default;

QString OrderManageTool::marketOrderListFile()
{
    return QDir(DataHome::SYSTEM_PREFERENCES_PATH()).filePath(QLatin1String(MARKET_ORDER_LIST_FILE));
}

bool OrderManageTool::loadSystemTool()
{
    auto handler = std::make_shared<UpdateListHandler>(shared_from_this());
    {
        // The handler is stored before it starts, so getUpdateHandler() can already return it
        // while it runs. Until finished() the tool and the handler hold each other.
        const std::lock_guard lock(m_handlerMutex);
        m_updateHandler = handler;
    }
    handler->start();
    return true;
}

bool OrderManageTool::showSystemTool()
{
    // The window is made on the first call and reused until forgetWindow() clears the pointer. A
    // missing factory or a window that did not load leaves it null, so a later call tries again.
    if (!m_window) {
        if (!m_windowFactory)
            return false;
        m_window = m_windowFactory(*this);
        if (!m_window)
            return false;
    }
    m_window->showTool();
    return true;
}

void OrderManageTool::hideTool()
{
    if (m_window)
        m_window->hideTool();
}

bool OrderManageTool::exitSystemTool()
{
    // False as well when there is no window. The pointer is not cleared here; that is left to
    // forgetWindow().
    return m_window && m_window->dropTool();
}

bool OrderManageTool::dropSystemTool()
{
    if (m_dropListener)
        m_dropListener();
    return true;
}

bool OrderManageTool::generateMarketOrderList()
{
    return downloadMarketOrderList(nullptr).tried;
}

OrderManageTool::DownloadOutcome OrderManageTool::downloadMarketOrderList(const std::atomic<bool> *cancelled)
{
    // download() expects this mutex to be held and does not take it itself, because
    // UpdateListHandler calls it under a lock of its own.
    const std::lock_guard lock(m_downloadMutex);
    return download(cancelled);
}

OrderManageTool::DownloadOutcome OrderManageTool::download(const std::atomic<bool> *cancelled)
{
    const QString file = marketOrderListFile();
    // Deleted up front, so whatever lies there afterwards comes from this request and not from an
    // earlier one. If that fails, no request is sent.
    if (QFile::exists(file) && !QFile::remove(file)) {
        Console::errorLog(QStringLiteral("OrderManageTool: cannot delete ") + file);
        return {false, IoStatus::failure(file, QStringLiteral("the last download could not be deleted"))};
    }
    QDir().mkpath(DataHome::SYSTEM_PREFERENCES_PATH());
    // Filled apart from m_list, so that the failure returns below leave the current list and the
    // marks untouched.
    auto list = std::make_shared<MarketOrderList>(m_projectManager.get(), m_lab);
    MarketOrderListRequest request;
    request.construct(PhotographerAccount::getPhotographerID(), WebAlbumPreferences::getUserPassword());
    // Customers' names and addresses: for the owner's eyes only.
    const IoStatus fetched = request.fetchMetadataDocument(file, cancelled);
    if (!fetched)
        return {true, fetched};
    if (!list->loadMarketOrderList(file))
        return {true, IoStatus::failure(QStringLiteral("the storefront's reply is not a list of orders"))};
    // The marks belong to orders of the list being replaced, so they go with it. This call has
    // released the marked list's lock before the list mutex is taken, so the two are not held
    // together here.
    m_marked.clear();
    const std::lock_guard lock(m_listMutex);
    m_list = std::move(list);
    // The default outcome means tried and successful.
    return {};
}

bool OrderManageTool::updateConfiguration()
{
    const QString file = marketOrderListFile();
    if (!QFile::exists(file))
        return false;
    // Held over the whole reading, as loading uses the shared project manager and a download would
    // delete and rewrite the file meanwhile. The call therefore waits for a running download to
    // end.
    const std::lock_guard download(m_downloadMutex);
    // Read into a list of its own, so that a reader of the current one never sees it change.
    auto list = std::make_shared<MarketOrderList>(m_projectManager.get(), m_lab);
    if (!list->loadMarketOrderList(file))
        return false;
    m_marked.clear();
    const std::lock_guard lock(m_listMutex);
    m_list = std::move(list);
    return true;
}

std::shared_ptr<MarketOrderList> OrderManageTool::getMarketOrderList() const
{
    const std::lock_guard lock(m_listMutex);
    return m_list;
}

bool OrderManageTool::hasInMarkedList(const MarketOrder &order) const
{
    return m_marked.containsKey(order.getOrderNumber());
}

void OrderManageTool::putIntoMarkedList(const std::shared_ptr<MarketOrder> &order)
{
    if (order)
        m_marked.put(order->getOrderNumber(), order);
}

void OrderManageTool::rmvFromMarkedList(const MarketOrder &order)
{
    m_marked.remove(order.getOrderNumber());
}

void OrderManageTool::autoImport()
{
    if (!isAutoImportEnabled())
        return;
    // A list of its own, so the photographer's marks in m_marked neither count nor change.
    MarkedOrderList passing;
    for (const std::shared_ptr<MarketOrder> &order : getMarketOrderList()->getOrders()) {
        if (order->hasPassCondition())
            passing.put(order->getOrderNumber(), order);
    }
    // With no passing order no run is started, and getImportHandler() goes on returning the
    // earlier one.
    if (!passing.isEmpty())
        startImport(passing);
}

void OrderManageTool::importMarkedOrders()
{
    if (m_marked.isEmpty()) {
        showWarnDialog(QStringLiteral("No Orders Selected"), QStringLiteral("Import Orders Warning"));
        return;
    }
    // The run works on a snapshot; the marks themselves stay as they are.
    startImport(m_marked);
}

void OrderManageTool::startImport(const MarkedOrderList &orders)
{
    auto handler = std::make_shared<AutoImportHandler>(orders, shared_from_this());
    {
        const std::lock_guard lock(m_handlerMutex);
        m_importHandler = handler;
    }
    handler->start();
}

void OrderManageTool::importOrders(const QList<std::shared_ptr<MarketOrder>> &orders)
{
    // Held for the whole batch, so two runs do not interleave. The GUI thread must not wait for
    // this mutex while another run holds it, because that run waits for the GUI thread at each
    // booking.
    const std::lock_guard lock(m_importMutex);
    // The result is not looked at: an order that fails has been logged, and the next one is still
    // tried.
    for (const std::shared_ptr<MarketOrder> &order : orders)
        importOrder(order);
}

bool OrderManageTool::importOrder(const std::shared_ptr<MarketOrder> &order)
{
    // The order must not be null. Its project is looked up first, and without one there is nothing
    // to book into.
    StudioProject *project = order->getStudioProject();
    if (!project) {
        Console::errorLog(QLatin1String(ERROR_LOADING_PROJECT) + order->getProjectIden());
        return false;
    }
    // The project open in the main window takes the order itself, so that its own copy, which a
    // later save would write, holds the new lab order.
    bool intoOpen = false;
    bool booked = false;
    // The test for the open project and the booking are one step on the GUI thread, so no other
    // project can be opened between them. Capturing locals by reference works because this call
    // waits for the step to end.
    const IoStatus ran = UiUtils::invokeAndWait([this, &order, project, &intoOpen, &booked] {
        ImageProject *open = AppState::getProject();
        if (!open || open->getProjectID() != project->getProjectIden())
            return;
        intoOpen = true;
        booked = bookOrder(*order, *open, true);
    });
    // Three cases meet here. If the step did not run, booked is still false and the folder is not
    // tried; if the open project took the order, booked holds the result, good or bad; otherwise
    // the project is not the open one and the code goes on.
    if (!ran || intoOpen)
        return booked;

    // Any other project is opened from its folder only when its lock can be taken: another
    // installation may be working on it.
    ImageProject::OpenResult opened = ImageProject::getProject(project->getProjectFolder(), nullptr, false);
    // Kept apart from the other failures because its message says where the project is in use. The
    // order is skipped and its status is unchanged.
    if (opened.kind == ImageProject::OpenResult::Kind::Locked) {
        Console::errorLog(QStringLiteral("OrderManageTool.importMarkedOrders(): project ") + project->getProjectName()
                          + QStringLiteral(" is in use on ") + opened.message + QStringLiteral(", order ")
                          + order->getOrderID() + QStringLiteral(" skipped"));
        return false;
    }
    if (!opened) {
        Console::errorLog(QLatin1String(ERROR_LOADING_PROJECT) + project->getProjectName());
        return false;
    }
    ImageProject &loaded = *opened.project;
    // No listener is told, since this project is not the one in the main window. If the step
    // cannot run, booked keeps its false.
    UiUtils::invokeAndWait([this, &order, &loaded, &booked] { booked = bookOrder(*order, loaded, false); });
    // Waits on the import's thread, before the opened project goes out of scope at the return.
    loaded.waitForSaves();
    return booked;
}

// Works in a fixed order: build the web order, add it to the project, save the project, and only
// then mark the storefront order as sent. The first step that fails is logged and ends the booking
// with false.
bool OrderManageTool::bookOrder(MarketOrder &order, ImageProject &project, bool showOrder)
{
    auto webOrder = std::make_unique<WebOrder>(order.getOrderName(), order.getEventIden(), project);
    if (!webOrder->addMarketOrder(order)) {
        Console::errorLog(QStringLiteral("OrderManageTool.importMarkedOrders(): order ") + order.getOrderID()
                          + QStringLiteral(" is incomplete: an ordered image is not in the project"));
        return false;
    }
    // Ownership passes on here and webOrder is empty afterwards. The result holds either the added
    // lab order or the reason it is incomplete.
    std::variant<Order *, WebOrder::OrderIncomplete> added = WebOrder::addAsNewOrder(std::move(webOrder));
    if (const WebOrder::OrderIncomplete *incomplete = std::get_if<WebOrder::OrderIncomplete>(&added)) {
        Console::errorLog(QStringLiteral("OrderManageTool.importMarkedOrders(): order ") + order.getOrderID()
                          + QStringLiteral(" is incomplete: ") + incomplete->toString());
        return false;
    }
    // Saves already under way end first, then the project is saved with the new order and the
    // result checked.
    project.waitForSaves();
    const IoStatus saved = project.saveProjectNow();
    if (!saved) {
        Console::errorLog(QStringLiteral("OrderManageTool.importMarkedOrders(): order ") + order.getOrderID()
                          + QStringLiteral(" not saved: ") + saved.errorMessage());
        return false;
    }
    // Reached only after a successful save, so a failure above leaves the order's status as it
    // was.
    order.setOrderStatusSent();
    // The std::get below finds the lab order, because the incomplete case has returned already.
    if (showOrder && m_orderShown)
        m_orderShown(*std::get<Order *>(added));
    return true;
}

bool OrderManageTool::showInfoDialog(const QString &message, const QString &title)
{
    QWidget *parent = m_window ? m_window->dialogParent() : nullptr;
    return UiUtils::showMessageAndWait(parent, message, title, UserDialogs::INFORMATION_MESSAGE);
}

bool OrderManageTool::showWarnDialog(const QString &message, const QString &title)
{
    QWidget *parent = m_window ? m_window->dialogParent() : nullptr;
    // The title is wrapped, so "Import Orders Warning" from importMarkedOrders() is shown as
    // "WARNING - Import Orders Warning !".
    return UiUtils::showMessageAndWait(
        parent, message, QStringLiteral("WARNING - ") + title + QStringLiteral(" !"), UserDialogs::WARNING_MESSAGE);
}

std::shared_ptr<OrderManageTool::UpdateListHandler> OrderManageTool::getUpdateHandler() const
{
    // The returned copy keeps the handler alive for the caller even when a later loadSystemTool()
    // stores another.
    const std::lock_guard lock(m_handlerMutex);
    return m_updateHandler;
}

std::shared_ptr<OrderManageTool::AutoImportHandler> OrderManageTool::getImportHandler() const
{
    const std::lock_guard lock(m_handlerMutex);
    return m_importHandler;
}

} // namespace orvella
