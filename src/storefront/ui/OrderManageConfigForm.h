#pragma once

#include "framework/WindowForm.h"

#include <functional>

class QCheckBox;
class QLineEdit;

namespace orvella {

class OrderManageTool;

// The order manager's settings: the price threshold, "Auto-Import:" and "Auto-Update:" (the stored
// auto-upload switch), and "Save Preferences", which stores them and re-reads the last download so
// that the statuses follow. GUI thread.
class OrderManageConfigForm : public WindowForm
{
    Q_OBJECT

public:
    // The window refreshes itself after a save, so that the re-read statuses show at once.
    OrderManageConfigForm(OrderManageTool &tool, WindowViewListener *listener, std::function<void()> saved);

    bool loadWindowView() override;
    bool showWindowView() override;
    void handleActionEvent(const WindowEvent &event) override;

    QLineEdit *thresholdField() const { return m_threshold; }
    QCheckBox *autoImportBox() const { return m_autoImport; }
    QCheckBox *autoUpdateBox() const { return m_autoUpdate; }
    QPushButton *saveButton() const { return m_save; }

private:
    OrderManageTool &m_tool;
    std::function<void()> m_saved;
    QLineEdit *m_threshold = nullptr;
    QCheckBox *m_autoImport = nullptr;
    QCheckBox *m_autoUpdate = nullptr;
    QPushButton *m_save = nullptr;
};

} // namespace orvella
