#pragma once

#include "project/ImageProject.h"

#include <QPointer>
#include <QWidget>

#include <atomic>
#include <memory>

class QComboBox;

namespace orvella {

class AlbumWork;
class EditorOrdering;
class ImageOpening;
class InvoiceImageDetails;
class InvoiceOrderTable;
class MessageParent;
class OpenLab;
class Order;
class TableLayout;
class ThreadSafeProgressBar;

// The Invoicing tab of the main window: a tool bar (the orders chooser, "Add Order",
// " Create Lab Order", " Print Order Summary " and a progress bar) over the current order's bill
// (InvoiceOrderTable) and its tiles (InvoiceImageDetails).
//
// A rebuild (setPane) makes the tool bar, takes a snapshot of the order and hands it to a worker,
// which computes the table's cells, the tiles' lines and their scaled thumbnails; the widgets are
// made from them on the GUI thread once it finishes. A rebuild asked for while one runs is merged
// into one more after it.
//
// Threads: GUI thread, except orderChanged, which the project calls on the thread that changed the
// order and which queues one rebuild however often it is called before that runs.
class InvoiceMain : public QWidget, public ImageProject::OrderListener
{
    Q_OBJECT

public:
    // The main window's image opening, album builder and Edit/Order panel, which follow the
    // orders chosen here, its lab for the order wizard, and the window that keeps the panel as
    // its child and owns its dialogs; none without a main window.
    struct Roles
    {
        std::shared_ptr<ImageOpening> images;
        std::shared_ptr<AlbumWork> albums;
        std::shared_ptr<EditorOrdering> ordering;
        std::shared_ptr<OpenLab> lab;
        std::shared_ptr<MessageParent> messages;
    };

    explicit InvoiceMain(Roles mainWindow);
    ~InvoiceMain() override;

    // Rebuilds the panel for the main window's current project; nothing without one.
    void setPane();
    void orderChanged(Order *order) override;
    // Whether an invoice was shown since the tab was last left; the main window clears it.
    bool wasShown() const { return m_shown; }
    void setShown(bool shown) { m_shown = shown; }
    // Removes the table, the tiles and the tool bar's contents, freeing their pictures; a rebuild
    // that runs then shows nothing.
    void clearInvoice();

    // The panel follows the project's order changes while its tab is selected; null stops.
    void listenTo(ImageProject *project);

    // The chooser's and buttons' work (InvoiceMain_orders.cpp).
    void addOrder();
    void openOrder(Order *order);
    void showCreateOrder();
    // " Print Order Summary ": opens the order summary's print dialog.
    void printOrderSummary();

    // What the panel shows now; null while it shows none.
    QComboBox *getOrdersChooser() const;
    InvoiceOrderTable *getOrderTable() const;
    InvoiceImageDetails *getImageDetails() const { return m_details; }
    ThreadSafeProgressBar *getProgressBar() const { return m_progress; }
    // True from a rebuild's start until its widgets are shown.
    bool isBuilding() const { return m_building; }

Q_SIGNALS:
    // A rebuild's table and tiles are shown.
    void paneBuilt();

private:
    class Build;

    void buildToolBar(ImageProject &project);
    void removeToolBar();
    void showBuilt(unsigned generation, std::shared_ptr<Build> build);
    // The chooser's choice and "Add Order" (InvoiceMain_orders.cpp).
    void orderChosen(int index);
    void addOrderPressed();
    // Asks whether to close the open album before the order changes; true to go on.
    bool closeAlbumToContinue(const QString &question);

    Roles m_mainWindow;
    TableLayout *m_layout;   // owned by this widget
    QPointer<QWidget> m_toolBar;
    QPointer<QComboBox> m_chooser;
    // Kept for the panel's life, so that a running worker always reports to a live bar; each
    // tool bar holds it while it is shown.
    ThreadSafeProgressBar *m_progress;
    QPointer<InvoiceOrderTable> m_table;
    InvoiceImageDetails *m_details = nullptr; // made at the first rebuild, owned by this widget

    bool m_shown = false;
    bool m_building = false;
    bool m_rebuildAgain = false;
    // Counts rebuilds and clearings, so a worker's result that a clearing overtook is dropped.
    unsigned m_generation = 0;
    std::shared_ptr<Build> m_running;
    ImageProject *m_listened = nullptr; // not owned
    std::atomic<bool> m_orderChangeQueued{false};
};

} // namespace orvella
