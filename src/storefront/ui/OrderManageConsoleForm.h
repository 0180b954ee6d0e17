#pragma once

#include "framework/WindowForm.h"

#include <memory>

class QPushButton;

namespace orvella {

class OrderManagePane;
class OrderManageTool;

// The order manager's buttons "Upload Order" (inert), "Import Order" and "Close". Their events come
// through a listener of the console's own, so the pane's common refresh does not follow them.
// GUI thread.
class OrderManageConsoleForm : public WindowForm
{
    Q_OBJECT

public:
    OrderManageConsoleForm(OrderManageTool &tool, OrderManagePane &pane);
    ~OrderManageConsoleForm() override;

    bool loadWindowView() override;
    bool showWindowView() override;
    void updateWindowView();
    void handleActionEvent(const WindowEvent &event) override;

    QPushButton *uploadButton() const { return m_upload; }
    QPushButton *importButton() const { return m_import; }
    QPushButton *closeButton() const { return m_close; }

private:
    class WidgetPaneListener;

    OrderManageTool &m_tool;
    std::unique_ptr<WidgetPaneListener> m_listener;
    QPushButton *m_upload = nullptr;
    QPushButton *m_import = nullptr;
    QPushButton *m_close = nullptr;
};

} // namespace orvella
