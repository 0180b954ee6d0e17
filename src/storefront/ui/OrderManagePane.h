#pragma once

#include "framework/WindowPane.h"
#include "storefront/OrderManageTool.h"

#include <QMap>
#include <QPointer>

#include <atomic>
#include <memory>

namespace orvella {

class CancellableWaitDialog;
class MarketOrder;
class OrderDetailPane;
class OrderManageConfigForm;
class OrderManageConsoleForm;
class OrderManageContentForm;

// The order manager window: the tree of the tool's storefront orders by event above a row of
// buttons, with the settings form or the help page beside it on demand, and one detail dialog per
// order name. Made by the tool's window factory, dropped by "Close" (or by closing the frame), after
// which the tool makes a fresh one. GUI thread; the update's download runs on a task of its own
// under a waiting window whose Cancel ends it.
class OrderManagePane : public WindowPane, public OrderManageTool::Window
{
    Q_OBJECT

public:
    static constexpr int kWidth = 600;
    static constexpr int kHeight = 500;

    // Made and loaded for the tool over the owner; null, with a line in the log, when it did not load.
    static OrderManagePane *make(std::shared_ptr<OrderManageTool> tool, QWidget *owner);
    ~OrderManagePane() override;

    OrderManageTool &tool() const { return *m_tool; }
    OrderManageContentForm *contentForm() const { return m_contentForm; }
    OrderManageConsoleForm *consoleForm() const { return m_consoleForm; }
    OrderManageConfigForm *configForm() const { return m_configForm; }
    const QMap<QString, QPointer<OrderDetailPane>> &detailDialogs() const { return m_details; }

    // Shows the order's dialog, made at the first request for its name.
    void showOrderDetail(const std::shared_ptr<MarketOrder> &order);
    // The common refresh after a command: the console's buttons and the tree.
    void updateWindowView();
    // The waiting window of the update while its download runs; null otherwise.
    CancellableWaitDialog *updateWaitDialog() const { return m_updateWait; }

    bool loadWindowPane() override;
    bool showWindowPane() override;
    bool hideWindowPane() override;
    bool dropWindowPane() override;
    void handleActionEvent(const WindowEvent &event) override;
    void handleChangeEvent(const WindowEvent &) override {}
    void handleDocumentChange(const WindowEvent &) override {}
    void handleDocumentInsert(const WindowEvent &) override {}
    void handleDocumentRemove(const WindowEvent &) override {}
    void handleFocusGain(const WindowEvent &) override {}
    void handleFocusLoss(const WindowEvent &) override {}

    void showTool() override;
    void hideTool() override;
    bool dropTool() override;
    QWidget *dialogParent() override { return this; }

private:
    OrderManagePane(std::shared_ptr<OrderManageTool> tool, QWidget *owner);

    // "update-tool": the download off the GUI thread; a press while one runs is ignored.
    void startUpdate();
    void updateDownloaded(const OrderManageTool::DownloadOutcome &outcome);

    std::shared_ptr<OrderManageTool> m_tool;
    OrderManageContentForm *m_contentForm = nullptr; // owned by the content side's form
    OrderManageConsoleForm *m_consoleForm = nullptr;
    OrderManageConfigForm *m_configForm = nullptr; // owned by the frame, then by the context side
    QMap<QString, QPointer<OrderDetailPane>> m_details;
    // The running update's cancel flag, shared with its task; null between updates.
    std::shared_ptr<std::atomic<bool>> m_updateCancelled;
    CancellableWaitDialog *m_updateWait = nullptr; // a child of this window meanwhile
};

} // namespace orvella
