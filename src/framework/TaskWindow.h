#pragma once

#include "framework/WindowForm.h"

class QVBoxLayout;

namespace orvella {

class TaskbarForm;
class ToolbarForm;

// The content of one side of a pane: an optional tool bar at the top, one exchangeable form in the
// centre and an optional task bar at the bottom. Events and view calls go on to the centre form;
// with none there, events are dropped and view calls answer false. The bars and the centre form are owned by the window; a form
// taken out of the centre stays its hidden child. GUI thread only.
class TaskWindow : public WindowForm
{
    Q_OBJECT

public:
    // The pane is not owned.
    TaskWindow(QWidget *pane, WindowViewListener *listener);

    void construct(WindowViewListener *listener);
    // Builds the tool bar and then the task bar, neither shown; true when both were built.
    bool loadWindow() override;
    // Forgets both bars; the form's grid is not touched, since the window has none.
    void dropWindow() override;

    // Puts the form in the centre unless it is there already.
    void loadWindowForm(WindowForm *form);
    void dropWindowForm();
    WindowForm *windowForm() const { return mWindowForm; }

    void showToolbar();
    void hideToolbar();
    void showTaskbar();
    void hideTaskbar();
    ToolbarForm *getToolbar() const { return mToolbar; }
    TaskbarForm *getTaskbar() const { return mTaskbar; }
    void dropToolbar();
    void dropTaskbar();

    bool showWindowView() override;
    bool hideWindowView() override;
    void handleActionEvent(const WindowEvent &event) override;
    void handleChangeEvent(const WindowEvent &event) override;
    void handleDocumentChange(const WindowEvent &event) override;
    void handleDocumentInsert(const WindowEvent &event) override;
    void handleDocumentRemove(const WindowEvent &event) override;
    void handleFocusGain(const WindowEvent &event) override;
    void handleFocusLoss(const WindowEvent &event) override;

private:
    void arrange();

    QWidget *mWindowPane = nullptr;  // not owned
    WindowForm *mWindowForm = nullptr;
    ToolbarForm *mToolbar = nullptr;
    TaskbarForm *mTaskbar = nullptr;
    bool mToolbarShown = false;
    bool mTaskbarShown = false;
    QVBoxLayout *mBorderLayout = nullptr; // owned by the window
};

} // namespace orvella
