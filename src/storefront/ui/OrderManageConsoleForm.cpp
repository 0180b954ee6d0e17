/*
 * Shows the order manager's row of buttons and turns their events into calls on the order tool.
 * Events reach the form through its private listener, which uses the pane's window lock to let one
 * action run at a time. Whether upload and import can be pressed is taken from the tool's marked
 * list whenever updateWindowView runs.
 */
#include "storefront/ui/OrderManageConsoleForm.h"

#include "framework/DialogDefaults.h"
#include "framework/WindowEvent.h"
#include "framework/WindowViewListener.h"
#include "storefront/OrderManageTool.h"
#include "storefront/ui/OrderManagePane.h"

#include <QPushButton>

namespace orvella {

// Hands the buttons' events to the console, dropping those that come while the pane is busy.
class OrderManageConsoleForm::WidgetPaneListener : public WindowViewListener
{
public:
    // Both references must stay valid as long as events can arrive; the console owns this
    // listener.
    WidgetPaneListener(OrderManageConsoleForm &console, OrderManagePane &pane)
        : m_console(console)
        , m_pane(pane)
    {}
    void actionPerformed(const WindowEvent &event) override
    {
        // A second press during a running action is discarded, not queued. The lock is taken
        // before the console acts, so events raised while it works meet a locked pane.
        if (m_pane.windowPaneLocked())
            return;
        m_pane.grabWindowLock();
        m_console.handleActionEvent(event);
        // The console may have dropped the window: the pane is then on its way out.
        if (m_pane.windowPaneLoaded())
            m_pane.freeWindowLock();
    }
    void stateChanged(const WindowEvent &event) override
    {
        // State changes respect the lock but don't take it.
        if (!m_pane.windowPaneLocked())
            m_console.handleChangeEvent(event);
    }
    void changedUpdate(const WindowEvent &) override {}
    void insertUpdate(const WindowEvent &) override {}
    void removeUpdate(const WindowEvent &) override {}
    void focusGained(const WindowEvent &) override {}
    void focusLost(const WindowEvent &) override {}

private:
    OrderManageConsoleForm &m_console;
    OrderManagePane &m_pane;
};

// The base is constructed before m_listener exists, so the listener can't be passed to its
// constructor; construct() hands it over afterwards.
OrderManageConsoleForm::OrderManageConsoleForm(OrderManageTool &tool, OrderManagePane &pane)
    : m_tool(tool)
    , m_listener(std::make_unique<WidgetPaneListener>(*this, pane))
{
    construct(m_listener.get(), QString(""));
}

// Defined here because the header only declares WidgetPaneListener, and unique_ptr needs the
// complete type to delete it.
OrderManageConsoleForm::~OrderManageConsoleForm() = default;

bool OrderManageConsoleForm::loadWindowView()
{
    for (const double size : {TableLayout::PREFERRED, 0.5, TableLayout::PREFERRED, 0.5, TableLayout::PREFERRED})
        addLayoutColumn(size);
    addLayoutRow(30);
    // Each entry names the member that receives its button, so the loop both creates and stores
    // it. Columns 1 and 3 are left free as gaps.
    const struct
    {
        const char *caption;
        const char *command;
        const char *cell;
        QPushButton **button;
    } buttons[] = {
        {"Upload Order", "submit-managed-order", "0,0", &m_upload},
        {"Import Order", "import-managed-order", "2,0", &m_import},
        {"Close", "cancel-managed-order", "4,0", &m_close},
    };
    for (const auto &button : buttons) {
        *button.button = loadBtnComponent(QLatin1String(button.caption), QLatin1String(button.command),
                                          QLatin1String(button.cell), 0);
        (*button.button)->setObjectName(QLatin1String(button.command));
    }
    // Return brings the marked orders in for a look; the upload sends them on to the lab for good.
    DialogDefaults::setMainAction(m_import);
    return true;
}

bool OrderManageConsoleForm::showWindowView()
{
    updateWindowView();
    return true;
}

void OrderManageConsoleForm::updateWindowView()
{
    // Needs the buttons, so loadWindowView must have run. Call it again after the marked list
    // changes, as the buttons don't follow the list by themselves.
    m_upload->setEnabled(m_tool.getMarkedList().isUploadEnabled());
    m_import->setEnabled(m_tool.getMarkedList().isImportEnabled());
}

void OrderManageConsoleForm::handleActionEvent(const WindowEvent &event)
{
    // Closing can take down the window while the listener is still inside its call, which is why
    // the listener checks the pane again afterwards.
    if (event.command == QLatin1String("import-managed-order"))
        m_tool.importMarkedOrders();
    else if (event.command == QLatin1String("cancel-managed-order"))
        m_tool.exitSystemTool();
}

} // namespace orvella
