/*
 * Keeps the invoice pane in step with the project without blocking the window. setPane takes a
 * snapshot on the GUI thread and starts a Build, which makes the table's cells and the image tiles
 * from it; showBuilt then puts them on screen. One build runs at a time, and requests that arrive
 * meanwhile are merged into a single further rebuild. A generation number lets clearInvoice disown
 * a build that is still running. The progress bar is shared by all builds and moves in and out of
 * the tool bar, so it must outlast both.
 */
#include "orderentry/InvoiceMain.h"

#include "base/AppState.h"
#include "base/BackgroundWorker.h"
#include "base/UiUtils.h"
#include "framework/GuiThreadCheck.h"
#include "framework/MessageParent.h"
#include "framework/TableLayout.h"
#include "framework/ThreadSafeProgressBar.h"
#include "order/Order.h"
#include "orderentry/InvoiceImageDetails.h"
#include "orderentry/InvoiceOrderTable.h"
#include "orderentry/InvoiceSnapshot.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include <atomic>
#include <utility>

namespace orvella {

// One rebuild's work off the GUI thread: the snapshot in, the table's cells and the tiles out.
class InvoiceMain::Build : public BackgroundWorker
{
public:
    Build(QPointer<InvoiceMain> panel,
          unsigned generation,
          InvoiceSnapshot snapshot,
          ThreadSafeProgressBar *progress)
        : m_panel(std::move(panel))
        , m_generation(generation)
        , m_snapshot(std::move(snapshot))
        , m_progress(progress)
    {}

    // Written by construct and moved out by showBuilt, so they are to be read only after construct
    // has ended.
    InvoiceOrderTable::Cells cells;
    std::vector<ImageDetailPane> tiles;

    // Skips the tiles when asked before them. Unlike interrupt, it leaves get waiting for the end
    // of construct, so that a caller knows the progress bar is no longer used.
    void skipTiles() { m_skipTiles = true; }

protected:
    QVariant construct() override
    {
        cells = InvoiceOrderTable::buildCells(m_snapshot, m_progress);
        // Asked just once: tiles already being built are finished.
        if (!m_skipTiles)
            tiles = InvoiceImageDetails::buildTiles(m_snapshot, m_progress);
        return {};
    }
    void finished() override
    {
        // The panel may be gone by now, and the result is then dropped. showBuilt works on
        // widgets, so this has to run on the GUI thread. shared_from_this needs the task to be
        // held by a shared pointer, as setPane does.
        if (m_panel)
            m_panel->showBuilt(m_generation, std::static_pointer_cast<Build>(shared_from_this()));
    }

private:
    QPointer<InvoiceMain> m_panel;
    unsigned m_generation;
    InvoiceSnapshot m_snapshot;
    ThreadSafeProgressBar *m_progress; // not owned; the panel keeps it while the task lives
    // Set by the panel while the worker may be reading it, hence atomic.
    std::atomic<bool> m_skipTiles = false;
};

InvoiceMain::InvoiceMain(Roles mainWindow)
    : QWidget(windowForMessages(mainWindow.messages))
    , m_mainWindow(mainWindow)
    , m_layout(new TableLayout({10, TableLayout::FILL, 10}, {0, 28, 0.33, 0.66, 10}, this))
    , m_progress(new ThreadSafeProgressBar(100, this))
{
    m_progress->setObjectName(QStringLiteral("invoiceProgress"));
    m_progress->setMaximumSize(220, 19);
    m_progress->setProgressTextPainted(true);
    m_progress->hide();
}

InvoiceMain::~InvoiceMain()
{
    // Comes first, so the project sends no further changes to a panel that is being taken down.
    listenTo(nullptr);
    // The worker reports to the progress bar, a child of this panel: it must end first.
    if (m_running) {
        m_running->skipTiles();
        m_running->get();
    }
}

QComboBox *InvoiceMain::getOrdersChooser() const
{
    return m_chooser;
}

InvoiceOrderTable *InvoiceMain::getOrderTable() const
{
    return m_table;
}

void InvoiceMain::listenTo(ImageProject *project)
{
    // Also prevents a second registration for the same project. Null just ends the listening.
    if (m_listened == project)
        return;
    if (m_listened)
        m_listened->removeOrderChangedListener(this);
    m_listened = project;
    if (m_listened)
        m_listened->addOrderChangedListener(this);
}

void InvoiceMain::orderChanged(Order *)
{
    // Many changes in a row (a batch, a package's removal) make one rebuild.
    if (m_orderChangeQueued.exchange(true))
        return;
    // The queued call may run after the panel is deleted; the guarded pointer is null then.
    QPointer<InvoiceMain> panel(this);
    UiUtils::invokeLater([panel] {
        if (!panel)
            return;
        // Reset before the rebuild, so a change that arrives during it queues another one. Fifty
        // changes before the queued call runs still give one setPane.
        panel->m_orderChangeQueued = false;
        if (panel->m_listened)
            panel->setPane();
    });
}

void InvoiceMain::setPane()
{
    if (!GuiThreadCheck::assertGuiThread("InvoiceMain::setPane"))
        return;
    m_shown = true;
    if (m_building) {
        // However many requests come in during a build, they leave one flag and so one more
        // rebuild.
        m_rebuildAgain = true;
        return;
    }
    ImageProject *project = AppState::getProject();
    if (!project)
        return;
    // Must precede showing the progress bar, since replacing the tool bar hides it.
    buildToolBar(*project);
    m_progress->setProgressValue(0);
    m_progress->show();
    m_building = true;
    // The snapshot is taken here, so the worker never reads the project while the user edits it.
    m_running = std::make_shared<Build>(
        QPointer<InvoiceMain>(this), ++m_generation, InvoiceSnapshot::take(*project), m_progress);
    m_running->start();
}

void InvoiceMain::showBuilt(unsigned generation, std::shared_ptr<Build> build)
{
    // Done for outdated results too; otherwise m_building would stay set and no later setPane
    // could start a build.
    if (build == m_running) {
        m_running.reset();
        m_building = false;
    }
    // If build 4 is running when clearInvoice raises the number to 5, its result is discarded. A
    // setPane in between sets m_rebuildAgain, and build 6 starts below.
    if (generation == m_generation) {
        // The table is made anew for each result, while the tile view is created once and
        // refilled.
        delete m_table;
        m_table = new InvoiceOrderTable(std::move(build->cells), this);
        m_layout->addWidget(m_table, QStringLiteral("1,2"));
        if (!m_details) {
            m_details = new InvoiceImageDetails(this, m_mainWindow.images);
            m_layout->addWidget(m_details, QStringLiteral("1,3"));
        }
        m_details->updateDetails(std::move(build->tiles));
        m_details->show();
        m_progress->hide();
        m_layout->invalidate();
        update();
        Q_EMIT paneBuilt();
    }
    // A slot of paneBuilt may already have started the next build; the request then waits for that
    // one to end.
    if (m_rebuildAgain && !m_building) {
        m_rebuildAgain = false;
        setPane();
    }
}

void InvoiceMain::clearInvoice()
{
    // Does not stop a running build, only makes its result outdated.
    ++m_generation;
    m_rebuildAgain = false;
    delete m_table;
    if (m_details)
        m_details->releaseMemory();
    removeToolBar();
}

void InvoiceMain::removeToolBar()
{
    // The progress bar outlives every tool bar.
    m_progress->hide();
    // Deleting the tool bar deletes its children, so the progress bar is taken out first. A
    // running build may still be reporting to it.
    m_progress->setParent(this);
    delete m_toolBar;
}

void InvoiceMain::buildToolBar(ImageProject &project)
{
    removeToolBar();
    auto *bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("invoiceToolBar"));
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addStretch();
    row->addWidget(new QLabel(QStringLiteral("Current Order:"), bar));
    row->addSpacing(5);

    auto *chooser = new QComboBox(bar);
    chooser->setObjectName(QStringLiteral("invoiceOrders"));
    // A null order still gets an entry, so that list positions match order numbers.
    for (const Order *order : project.getAllOrders())
        chooser->addItem(order ? order->getOrderName() : QString());
    // Order numbers start at 1: order 3 is entry 2. Number 0 gives -1, which selects nothing.
    chooser->setCurrentIndex(project.getCurrentOrderNumber() - 1);
    chooser->setMinimumWidth(150);
    chooser->setMaximumSize(225, 50);
    // activated fires only when the user picks an entry, so filling the list and setting the index
    // do not call orderChosen.
    connect(chooser, &QComboBox::activated, this, &InvoiceMain::orderChosen);
    row->addWidget(chooser);
    row->addStretch();

    auto addButton = [this, bar, row](const QString &text, void (InvoiceMain::*pressed)()) {
        auto *button = new QPushButton(text, bar);
        connect(button, &QPushButton::clicked, this, pressed);
        row->addWidget(button);
        row->addStretch();
    };
    addButton(QStringLiteral("Add Order"), &InvoiceMain::addOrderPressed);
    addButton(QStringLiteral(" Create Lab Order"), &InvoiceMain::showCreateOrder);
    addButton(QStringLiteral(" Print Order Summary "), &InvoiceMain::printOrderSummary);
    // Makes the progress bar a child of the tool bar until removeToolBar takes it back.
    row->addWidget(m_progress);

    m_toolBar = bar;
    m_chooser = chooser;
    m_layout->addWidget(bar, QStringLiteral("1,1"));
    // A child added to a window that is already visible stays hidden until it is shown.
    bar->show();
}

} // namespace orvella
