#pragma once

#include "base/BackgroundWorker.h"
#include "base/IoResult.h"
#include "proofing/ResourceRequest.h"
#include "storefront/OrderManageConfigData.h"

#include <QList>
#include <QMap>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

class QWidget;

namespace orvella {

class ImageProject;
class MarketOrder;
class MarketOrderList;
class Order;
class OrvelLab;
class ProjectManager;

// The controller of the storefront order manager: downloads the pending storefront orders into a
// MarketOrderList, keeps the orders the photographer marked, imports marked orders (or, after a
// background download with auto-import on, every Pass order) into new lab orders of their
// projects, keeps the settings and opens and drops the order manager window, which the view level
// supplies through a factory.
//
// The download file market-order-list.xml holds customers' names and addresses: it lies in the
// data home's System Preferences folder, readable by the owner only.
//
// Threads: the tool is made, shown and driven on the GUI thread. Downloads run on the window's
// update task, on an UpdateListHandler, or on a test's own thread (generateMarketOrderList), one
// at a time under the download mutex, which also guards the project manager; import runs go one
// at a time under the import mutex.
// The current list is a shared pointer swapped whole under the list mutex, so a reader keeps the
// list it took. The marked list has a lock of its own. An import books and saves each order on
// the GUI thread; only the loading of a project from its folder happens on the import's thread.
// Workers hold the tool by a shared pointer, so dropping it while one runs is safe.
class OrderManageTool : public std::enable_shared_from_this<OrderManageTool>
{
public:
    static constexpr char MARKET_ORDER_LIST_FILE[] = "market-order-list.xml";
    static constexpr char ERROR_LOADING_PROJECT[] = "OrderManageTool.importMarkedOrders(): error loading project ";

    // The order manager window, as the tool sees it. GUI thread.
    class Window
    {
    public:
        virtual ~Window() = default;
        // Shows the window and brings it to the front.
        virtual void showTool() = 0;
        virtual void hideTool() = 0;
        // True when the window agreed, was hidden and will be deleted; the tool then forgets it.
        virtual bool dropTool() = 0;
        // The parent of the tool's messages.
        virtual QWidget *dialogParent() = 0;
    };
    // Makes and loads the window for the tool; null when it did not load.
    using WindowFactory = std::function<Window *(OrderManageTool &)>;

    // The download request: the general script of the storefront service with the account id and
    // the password hash. Sent over the storefront's own (https) address.
    class MarketOrderListRequest : public ResourceRequest
    {
    public:
        static constexpr char FUNCTION[] = "market_order_query";
        void construct(const QString &accountId, const QString &passwordHash);

    protected:
        QString requestBase() const override;
        QString requestDiagnostic() const override;
    };

    // The orders marked for import, by order number, and the lowest status among them.
    // Thread-safe: every call takes the list's own lock.
    class MarkedOrderList
    {
    public:
        void put(qint64 iden, std::shared_ptr<MarketOrder> order);
        void remove(qint64 iden);
        bool containsKey(qint64 iden) const;
        bool isEmpty() const;
        int size() const;
        // A snapshot, in order-number order.
        QList<std::shared_ptr<MarketOrder>> values() const;
        // Empties the map; the marked status stays.
        void clear();
        // At least one order marked.
        bool isImportEnabled() const;
        // At least one order marked and every marked order Pass or Sent.
        bool isUploadEnabled() const;
        int getMarkedStatus() const;
        void updateMarkedOrderStatus();

    private:
        void updateLocked();

        mutable std::mutex m_mutex;
        QMap<qint64, std::shared_ptr<MarketOrder>> m_orders;
        int m_markedStatus = 4;
    };

    // One background download, then the automatic import when it is on. Runs once.
    class UpdateListHandler : public BackgroundWorker
    {
    public:
        explicit UpdateListHandler(std::shared_ptr<OrderManageTool> tool);
        bool isActive() const { return m_active; }
        void stop() { m_active = false; }

    protected:
        QVariant construct() override;
        // Lets the tool go on the GUI thread: the tool keeps its handler, so the handler may not
        // keep the tool once it has run.
        void finished() override;

    private:
        std::shared_ptr<OrderManageTool> m_tool;
        std::atomic<bool> m_active = true;
    };

    // How a download ended: tried is false when the old file could not be deleted, and nothing
    // else was done; status holds the request's or the reading's failure (a cancel's too), after
    // which the previous list stays.
    struct DownloadOutcome
    {
        bool tried = true;
        IoStatus status = IoStatus::success();
    };

    // One import run over a snapshot of a marked list taken when it starts.
    class AutoImportHandler : public BackgroundWorker
    {
    public:
        AutoImportHandler(const MarkedOrderList &orders, std::shared_ptr<OrderManageTool> tool);
        bool isActive() const { return m_active; }

    protected:
        QVariant construct() override;
        // Lets the tool go, as the download's handler does.
        void finished() override;

    private:
        QList<std::shared_ptr<MarketOrder>> m_orders;
        std::shared_ptr<OrderManageTool> m_tool;
        std::atomic<bool> m_active;
    };

    // The tool of the main window's current lab; reads the local project list and the settings.
    static std::shared_ptr<OrderManageTool> create();
    ~OrderManageTool();
    OrderManageTool(const OrderManageTool &) = delete;
    OrderManageTool &operator=(const OrderManageTool &) = delete;

    // <data home>/System Preferences/market-order-list.xml
    static QString marketOrderListFile();

    void setWindowFactory(WindowFactory factory) { m_windowFactory = std::move(factory); }
    // Called on the GUI thread with each lab order imported into the project open in the main
    // window.
    void setOrderShownListener(std::function<void(Order &)> listener) { m_orderShown = std::move(listener); }
    // Called by dropSystemTool: the main window forgets the tool.
    void setDropListener(std::function<void()> listener) { m_dropListener = std::move(listener); }

    // Starts a background download; true.
    bool loadSystemTool();
    bool showSystemTool();
    void hideTool();
    bool exitSystemTool();
    bool dropSystemTool();
    // The window tells the tool that it was dropped.
    void forgetWindow(const Window *window)
    {
        if (m_window == window)
            m_window = nullptr;
    }
    // The window while it exists; null otherwise.
    Window *getWindow() const { return m_window; }

    // The download on the calling thread: false only when the old file could not be deleted.
    bool generateMarketOrderList();
    // The same with its outcome; the flag (not owned, may be null) ends the request within about
    // a second. The window's update runs it on a task of its own.
    DownloadOutcome downloadMarketOrderList(const std::atomic<bool> *cancelled);
    // Re-reads the last download with the current settings; on success the marked list is empty.
    bool updateConfiguration();

    std::shared_ptr<MarketOrderList> getMarketOrderList() const;
    MarkedOrderList &getMarkedList() { return m_marked; }
    OrderManageConfigData &getConfigData() { return m_config; }
    const std::shared_ptr<OrvelLab> &getLab() const { return m_lab; }

    bool hasInMarkedList(const MarketOrder &order) const;
    void putIntoMarkedList(const std::shared_ptr<MarketOrder> &order);
    void rmvFromMarkedList(const MarketOrder &order);

    // Warns when nothing is marked, else starts an import run of the marked orders.
    void importMarkedOrders();
    // The import run on the calling thread; each order is booked on the GUI thread.
    void importOrders(const QList<std::shared_ptr<MarketOrder>> &orders);

    bool isAutoImportEnabled() const { return m_config.isAutoImportEnabled(); }
    bool isAutoUploadEnabled() const { return m_config.isAutoUploadEnabled(); }

    bool showInfoDialog(const QString &message, const QString &title);
    bool showWarnDialog(const QString &message, const QString &title);

    // The last background download and import run; null before the first.
    std::shared_ptr<UpdateListHandler> getUpdateHandler() const;
    std::shared_ptr<AutoImportHandler> getImportHandler() const;

private:
    explicit OrderManageTool(std::shared_ptr<OrvelLab> lab);

    // Steps shared by every download. Under the download mutex.
    DownloadOutcome download(const std::atomic<bool> *cancelled);
    // After a background download: an import run of the Pass orders when auto-import is on.
    void autoImport();
    void startImport(const MarkedOrderList &orders);
    // One order into its project; true when it was booked and saved.
    bool importOrder(const std::shared_ptr<MarketOrder> &order);
    // Books the order into the project and saves it; GUI thread.
    bool bookOrder(MarketOrder &order, ImageProject &project, bool showOrder);

    std::shared_ptr<OrvelLab> m_lab;
    std::unique_ptr<ProjectManager> m_projectManager; // guarded by m_downloadMutex
    OrderManageConfigData m_config;
    MarkedOrderList m_marked;

    mutable std::mutex m_listMutex;
    std::shared_ptr<MarketOrderList> m_list; // guarded by m_listMutex

    std::mutex m_downloadMutex;
    std::mutex m_importMutex;

    mutable std::mutex m_handlerMutex;
    std::shared_ptr<UpdateListHandler> m_updateHandler; // guarded by m_handlerMutex
    std::shared_ptr<AutoImportHandler> m_importHandler; // guarded by m_handlerMutex

    Window *m_window = nullptr; // not owned: the window deletes itself when dropped
    WindowFactory m_windowFactory;
    std::function<void(Order &)> m_orderShown;
    std::function<void()> m_dropListener;
};

} // namespace orvella
