#pragma once

#include "base/TaskbarRelay.h"
#include "framework/WindowPane.h"
#include "framework/WindowViewListener.h"

#include <QString>

#include <memory>

class QKeyEvent;
class QPushButton;

namespace orvella {

class TabbedForm;
class WindowForm;
struct WindowEvent;

// A window pane for multi-step work: the content side shows the step form (a tabbed form whose tabs
// are the steps) above a console of Back, Cancel, Create and Next. Next and Back move between the
// tabs; at the last tab Next stays visible but disabled, at the first tab Back does. Create and
// Cancel are left to the step form, which hears every event through the handle callbacks and uses
// the button and progress operations. The step form's widgets report to the content listener
// (loadWindowForm), the console's to the wizard's own listener; both drop events while the pane is
// busy or hushed, and the wizard's listener drops them too while the frame is not shown.
//
// Threads: GUI thread only, except the progress operations (TaskbarListener), which a long task may
// call from a thread of its own: they go on to the content side's task bar, which is safe for that.
class WizardPane : public WindowPane, public TaskbarRelay
{
    Q_OBJECT

public:
    static inline const QString WizardPaneBtnBackText = QStringLiteral("Back");
    static inline const QString WizardPaneBtnBackCTag = QStringLiteral("back-wizard");
    static inline const QString WizardPaneBtnStopText = QStringLiteral("Cancel");
    static inline const QString WizardPaneBtnStopCTag = QStringLiteral("stop-target");
    static inline const QString WizardPaneBtnMakeText = QStringLiteral("Create");
    static inline const QString WizardPaneBtnMakeCTag = QStringLiteral("make-target");
    static inline const QString WizardPaneBtnNextText = QStringLiteral("Next");
    static inline const QString WizardPaneBtnNextCTag = QStringLiteral("next-wizard");

    // The listener of the console: steps through the tabs, then hands every action to the wizard.
    class WizardPaneListener : public WindowViewListener
    {
    public:
        explicit WizardPaneListener(WizardPane *wizard)
            : mWizard(wizard)
        {}

        void actionPerformed(const WindowEvent &event) override;
        void stateChanged(const WindowEvent &event) override;
        void changedUpdate(const WindowEvent &) override {}
        void insertUpdate(const WindowEvent &) override {}
        void removeUpdate(const WindowEvent &) override {}
        void focusGained(const WindowEvent &) override {}
        void focusLost(const WindowEvent &) override {}

    private:
        WizardPane *mWizard; // not owned; owns this listener
    };

    // A null icon name sets no icon.
    WizardPane(const QString &title, const QString &iconName);
    explicit WizardPane(const QString &title);
    WizardPane();
    ~WizardPane() override;

    // Before the wizard is loaded; the wizard owns the step form from then on. Its widgets should
    // report to contentPaneListener().
    virtual void setWizardForm(TabbedForm *stepForm);

    // Needs the step form: without one the wizard does not load and shows nothing.
    bool loadWindowPane() override;
    bool showWindowPane() override;
    bool hideWindowPane() override;
    bool dropWindowPane() override;

    // Passed to the step form.
    void handleActionEvent(const WindowEvent &event) override;
    void handleChangeEvent(const WindowEvent &event) override;
    void handleDocumentChange(const WindowEvent &event) override;
    void handleDocumentInsert(const WindowEvent &event) override;
    void handleDocumentRemove(const WindowEvent &event) override;
    void handleFocusGain(const WindowEvent &event) override;
    void handleFocusLoss(const WindowEvent &event) override;

    // Disable, then hide.
    virtual void hideWizardBack();
    virtual void hideWizardStop();
    virtual void hideWizardMake();
    virtual void hideWizardNext();
    // Disable; visibility unchanged.
    virtual void hushWizardBack();
    virtual void hushWizardStop();
    // Show, then disable.
    virtual void hushWizardNext();
    virtual void hushWizardMake();
    virtual void hushWizardMake(const QString &text, const QString &tip);
    // Enable and show.
    virtual void showWizardBack();
    virtual void showWizardMake();
    virtual void showWizardMake(const QString &text, const QString &tip);
    // With focus set, Next also takes the keyboard focus.
    virtual void showWizardNext(bool focus);
    virtual void showWizardStop(const QString &text, const QString &tip);
    // Cancel with its own text and tool tip again.
    virtual void showWizardStop();

    // Any thread; see the class comment. Hides the bar and stops the task.
    void stopProgressBar() override;
    // The wizard itself.
    QWidget *getParentWindow() override;

    // Null before setWizardForm and after the wizard is dropped.
    TabbedForm *wizardForm() const { return mWizardForm; }
    // Null until loaded and after dropped.
    WindowForm *consoleForm() const { return mConsoleForm; }
    QPushButton *wizardPaneBackBtn() const { return mWizardPaneBackBtn; }
    QPushButton *wizardPaneStopBtn() const { return mWizardPaneStopBtn; }
    QPushButton *wizardPaneMakeBtn() const { return mWizardPaneMakeBtn; }
    QPushButton *wizardPaneNextBtn() const { return mWizardPaneNextBtn; }
    WizardPaneListener *wizardListener() const { return mWizardListener.get(); }

protected:
    virtual void construct();
    // The content side's task bar.
    void pass(const std::function<void(TaskbarListener &)> &call) override;
    // Keeps the default on the button Return presses, Next while it can be pressed, otherwise
    // Create, as the two come and go.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPushButton *returnButton() const;
    WindowForm *loadConsoleForm();
    void dropConsolePane();
    void dropContentPane();

    std::unique_ptr<WizardPaneListener> mWizardListener;
    TabbedForm *mWizardForm = nullptr;         // owned: by the wizard until loaded, then by the frame form
    WindowForm *mConsoleForm = nullptr;        // owned by the frame form
    WindowForm *mWizardFrame = nullptr;        // owned by the wizard, then by the content side
    QPushButton *mWizardPaneBackBtn = nullptr; // owned by the console
    QPushButton *mWizardPaneStopBtn = nullptr;
    QPushButton *mWizardPaneMakeBtn = nullptr;
    QPushButton *mWizardPaneNextBtn = nullptr;
};

} // namespace orvella
