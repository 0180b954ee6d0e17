/*
 * Runs a step-by-step dialog on top of WindowPane: a frame form holds the tabbed step form above a
 * row of Back, Stop, Make and Next buttons. Next and Back move the tabs and update each other, and
 * then the event goes on to the step form. The step form has to be set before loading. Dropping
 * lets go of the step form, the buttons and the frame for good, and the button and event methods
 * then do nothing.
 */
#include "framework/WizardPane.h"

#include "framework/GuiThreadCheck.h"
#include "framework/TabbedForm.h"
#include "framework/TaskWindow.h"
#include "framework/TaskbarForm.h"
#include "framework/WindowEvent.h"
#include "framework/WindowForm.h"
#include "framework/TableLayout.h"

#include <QPushButton>

namespace orvella {

// The tab moves first, the buttons follow, and the step form's handler comes last, so it sees the
// new tab and can still change the buttons. When incrementTab answers true, Next is shown greyed;
// Back is enabled after either answer. The wizard has to outlive the handler, since the busy scope
// restores its flag on return.
void WizardPane::WizardPaneListener::actionPerformed(const WindowEvent &event)
{
    if (mWizard->windowPaneLocked())
        return;
    const BusyScope busy(mWizard);
    if (!mWizard->isVisible())
        return;
    TabbedForm *steps = mWizard->mWizardForm;
    if (event.command == WizardPaneBtnNextCTag && steps) {
        if (steps->incrementTab())
            mWizard->hushWizardNext();
        mWizard->showWizardBack();
    } else if (event.command == WizardPaneBtnBackCTag && steps) {
        if (steps->decrementTab())
            mWizard->hushWizardBack();
        mWizard->showWizardNext(false);
    }
    mWizard->handleActionEvent(event);
}

void WizardPane::WizardPaneListener::stateChanged(const WindowEvent &event)
{
    if (mWizard->windowPaneLocked())
        return;
    const BusyScope busy(mWizard);
    if (mWizard->isVisible())
        mWizard->handleChangeEvent(event);
}

WizardPane::WizardPane(const QString &title, const QString &iconName)
    : WindowPane(nullptr, title, iconName)
{
    construct();
}

WizardPane::WizardPane(const QString &title)
    : WindowPane(title)
{
    construct();
}

WizardPane::WizardPane()
{
    construct();
}

WizardPane::~WizardPane() = default;

// Runs after WindowPane's constructor has called its own three-argument construct, which this one
// hides. The frame form reports to the wizard's listener instead of the content listener, which
// knows nothing of the tab buttons.
void WizardPane::construct()
{
    GuiThreadCheck::assertGuiThread("WizardPane::construct");
    mWizardListener = std::make_unique<WizardPaneListener>(this);
    mWizardFrame = loadWindowForm(mWizardListener.get());
    // Kept as a hidden child until the content side takes it, so that it goes with the wizard.
    mWizardFrame->setParent(this);
    mWizardFrame->hide();
}

void WizardPane::setWizardForm(TabbedForm *stepForm)
{
    GuiThreadCheck::assertGuiThread("WizardPane::setWizardForm");
    mWizardForm = stepForm;
    // A form that already has a parent stays with it. One without is held as a hidden child, so it
    // is deleted with the wizard even if it is never loaded.
    if (stepForm && !stepForm->parent()) {
        stepForm->setParent(this);
        stepForm->hide();
    }
}

// Positions are column, then row: of the 9 columns, 1, 3, 5 and 7 hold the buttons in the middle
// row, and the filling column 4 pushes Make and Next to the right, away from Back and Stop.
WindowForm *WizardPane::loadConsoleForm()
{
    WindowForm *console = loadWindowForm(mWizardListener.get());
    for (const double row : {double(WindowForm::kExternalBorder), 30.0, double(WindowForm::kExternalBorder)})
        console->addLayoutRow(row);
    for (const double column : {double(WindowForm::kExternalBorder),
                                TableLayout::PREFERRED,
                                0.4,
                                TableLayout::PREFERRED,
                                TableLayout::FILL,
                                TableLayout::PREFERRED,
                                0.4,
                                TableLayout::PREFERRED,
                                double(WindowForm::kExternalBorder)})
        console->addLayoutColumn(column);
    mWizardPaneBackBtn = console->loadBtnComponent(
        WizardPaneBtnBackText, WizardPaneBtnBackCTag, QStringLiteral("1,1"), WindowForm::BaseButtonConfig);
    mWizardPaneStopBtn = console->loadBtnComponent(
        WizardPaneBtnStopText, WizardPaneBtnStopCTag, QStringLiteral("3,1"), WindowForm::WideButtonConfig);
    mWizardPaneMakeBtn = console->loadBtnComponent(
        WizardPaneBtnMakeText, WizardPaneBtnMakeCTag, QStringLiteral("5,1"), WindowForm::WideButtonConfig);
    mWizardPaneNextBtn = console->loadBtnComponent(
        WizardPaneBtnNextText, WizardPaneBtnNextCTag, QStringLiteral("7,1"), WindowForm::BaseButtonConfig);
    mConsoleForm = console;
    // Only these two can become the default button, so only their changes are watched by
    // eventFilter.
    for (QPushButton *button : {mWizardPaneNextBtn, mWizardPaneMakeBtn}) {
        if (button)
            button->installEventFilter(this);
    }
    // A new wizard starts on its first tab.
    hideWizardBack();
    return console;
}

bool WizardPane::loadWindowPane()
{
    GuiThreadCheck::assertGuiThread("WizardPane::loadWindowPane");
    // A dropped wizard has no frame form left to show.
    if (!mWizardForm || !mWizardFrame)
        return false;
    // The buttons are built before the steps load, because the methods that change them do nothing
    // while the pointers are null; a call made by a loading step would be lost.
    loadConsoleForm();
    mWizardForm->loadWindow();
    mWizardFrame->addLayoutColumn(TableLayout::FILL);
    mWizardFrame->addLayoutRow(TableLayout::FILL);
    mWizardFrame->addLayoutRow(TableLayout::PREFERRED);
    mWizardFrame->grid().addComponent(mWizardForm, QStringLiteral("0,0"));
    mWizardFrame->grid().addComponent(mConsoleForm, QStringLiteral("0,1"));
    setContentForm(mWizardFrame);
    return true;
}

bool WizardPane::showWindowPane()
{
    GuiThreadCheck::assertGuiThread("WizardPane::showWindowPane");
    if (!mWizardForm || !mConsoleForm)
        return false;
    // The console is asked only after the step form has agreed; a refusal from either keeps the
    // wizard from being shown.
    return mWizardForm->showWindowView() && mConsoleForm->showWindowView();
}

bool WizardPane::hideWindowPane()
{
    GuiThreadCheck::assertGuiThread("WizardPane::hideWindowPane");
    if (!mWizardForm || !mConsoleForm)
        return false;
    return mWizardForm->hideWindowView() && mConsoleForm->hideWindowView();
}

// Only forgets the pointers; the widgets live in the frame form, which dropContentPane deletes.
void WizardPane::dropConsolePane()
{
    mConsoleForm = nullptr;
    mWizardPaneBackBtn = nullptr;
    mWizardPaneStopBtn = nullptr;
    mWizardPaneMakeBtn = nullptr;
    mWizardPaneNextBtn = nullptr;
}

void WizardPane::dropContentPane()
{
    if (mWizardForm) {
        mWizardForm->dropWindowView();
        mWizardForm = nullptr;
    }
    if (mWizardFrame) {
        mWizardFrame->dropWindow();
        // The content side is cleared only if it still holds this frame; another form put there
        // since is left alone.
        if (contentForm()->windowForm() == mWizardFrame)
            contentForm()->dropWindowForm();
        // The frame holds the step form and the console; a console button may be dropping the
        // wizard from inside its own click.
        mWizardFrame->deleteLater();
        mWizardFrame = nullptr;
    }
}

// Agrees each time, so closing a wizard goes through unless a subclass decides otherwise. The
// buttons are let go first, so a button call made while the step form drops has no effect.
bool WizardPane::dropWindowPane()
{
    GuiThreadCheck::assertGuiThread("WizardPane::dropWindowPane");
    dropConsolePane();
    dropContentPane();
    return true;
}

// This and the handlers below ignore the event when no step form is set or the wizard has been
// dropped.
void WizardPane::handleActionEvent(const WindowEvent &event)
{
    if (mWizardForm)
        mWizardForm->handleActionEvent(event);
}

void WizardPane::handleChangeEvent(const WindowEvent &event)
{
    if (mWizardForm)
        mWizardForm->handleChangeEvent(event);
}

void WizardPane::handleDocumentChange(const WindowEvent &event)
{
    if (mWizardForm)
        mWizardForm->handleDocumentChange(event);
}

void WizardPane::handleDocumentInsert(const WindowEvent &event)
{
    if (mWizardForm)
        mWizardForm->handleDocumentInsert(event);
}

void WizardPane::handleDocumentRemove(const WindowEvent &event)
{
    if (mWizardForm)
        mWizardForm->handleDocumentRemove(event);
}

void WizardPane::handleFocusGain(const WindowEvent &event)
{
    if (mWizardForm)
        mWizardForm->handleFocusGain(event);
}

void WizardPane::handleFocusLoss(const WindowEvent &event)
{
    if (mWizardForm)
        mWizardForm->handleFocusLoss(event);
}

namespace {

// Both states change, because returnButton looks at each of them. Making the button visible alone
// would bring it back greyed.
void disableThenHide(QPushButton *button)
{
    if (!button)
        return;
    button->setEnabled(false);
    button->setVisible(false);
}

void showThenDisable(QPushButton *button)
{
    if (!button)
        return;
    button->setVisible(true);
    button->setEnabled(false);
}

void enableAndShow(QPushButton *button)
{
    if (!button)
        return;
    button->setEnabled(true);
    button->setVisible(true);
}

void retext(QPushButton *button, const QString &text, const QString &tip)
{
    if (!button)
        return;
    button->setText(text);
    button->setToolTip(tip);
}

} // namespace

void WizardPane::hideWizardBack()
{
    GuiThreadCheck::assertGuiThread("WizardPane::hideWizardBack");
    disableThenHide(mWizardPaneBackBtn);
}

void WizardPane::hideWizardStop()
{
    GuiThreadCheck::assertGuiThread("WizardPane::hideWizardStop");
    disableThenHide(mWizardPaneStopBtn);
}

void WizardPane::hideWizardMake()
{
    GuiThreadCheck::assertGuiThread("WizardPane::hideWizardMake");
    disableThenHide(mWizardPaneMakeBtn);
}

void WizardPane::hideWizardNext()
{
    GuiThreadCheck::assertGuiThread("WizardPane::hideWizardNext");
    disableThenHide(mWizardPaneNextBtn);
}

// Unlike the versions for Next and Make, this one does not show the button: a hidden Back stays
// hidden.
void WizardPane::hushWizardBack()
{
    GuiThreadCheck::assertGuiThread("WizardPane::hushWizardBack");
    if (mWizardPaneBackBtn)
        mWizardPaneBackBtn->setEnabled(false);
}

void WizardPane::hushWizardStop()
{
    GuiThreadCheck::assertGuiThread("WizardPane::hushWizardStop");
    if (mWizardPaneStopBtn)
        mWizardPaneStopBtn->setEnabled(false);
}

void WizardPane::hushWizardNext()
{
    GuiThreadCheck::assertGuiThread("WizardPane::hushWizardNext");
    showThenDisable(mWizardPaneNextBtn);
}

void WizardPane::hushWizardMake()
{
    GuiThreadCheck::assertGuiThread("WizardPane::hushWizardMake");
    showThenDisable(mWizardPaneMakeBtn);
}

void WizardPane::hushWizardMake(const QString &text, const QString &tip)
{
    GuiThreadCheck::assertGuiThread("WizardPane::hushWizardMake");
    retext(mWizardPaneMakeBtn, text, tip);
    showThenDisable(mWizardPaneMakeBtn);
}

void WizardPane::showWizardBack()
{
    GuiThreadCheck::assertGuiThread("WizardPane::showWizardBack");
    enableAndShow(mWizardPaneBackBtn);
}

void WizardPane::showWizardMake()
{
    GuiThreadCheck::assertGuiThread("WizardPane::showWizardMake");
    enableAndShow(mWizardPaneMakeBtn);
}

void WizardPane::showWizardMake(const QString &text, const QString &tip)
{
    GuiThreadCheck::assertGuiThread("WizardPane::showWizardMake");
    // The caption changes first, so that the layout measures the new text; the Make column takes
    // its width from the button's preferred size.
    retext(mWizardPaneMakeBtn, text, tip);
    if (mWizardPaneMakeBtn)
        mWizardPaneMakeBtn->updateGeometry();
    showWizardMake();
}

void WizardPane::showWizardNext(bool focus)
{
    GuiThreadCheck::assertGuiThread("WizardPane::showWizardNext");
    if (!mWizardPaneNextBtn)
        return;
    mWizardPaneNextBtn->setVisible(true);
    // Enabled before the focus request, since Qt gives no focus to a disabled widget.
    mWizardPaneNextBtn->setEnabled(true);
    if (focus)
        mWizardPaneNextBtn->setFocus();
}

// Next goes before Make: with Next greyed and Make enabled the answer is Make, and with both out
// of use it is null. isVisibleTo does not depend on the window being shown, so the choice also
// holds before the first show.
QPushButton *WizardPane::returnButton() const
{
    for (QPushButton *button : {mWizardPaneNextBtn, mWizardPaneMakeBtn}) {
        if (button && button->isVisibleTo(button->window()) && button->isEnabled())
            return button;
    }
    return nullptr;
}

// Moves the default mark when Next or Make is enabled, disabled, shown or hidden, so that Return,
// handled in WindowPane::keyPressEvent, follows returnButton's choice. With no choice both lose
// the mark. The event is only observed and still reaches the button.
bool WizardPane::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::EnabledChange || type == QEvent::ShowToParent || type == QEvent::HideToParent) {
        const QPushButton *chosen = returnButton();
        for (QPushButton *button : {mWizardPaneNextBtn, mWizardPaneMakeBtn}) {
            if (button)
                button->setDefault(button == chosen);
        }
    }
    return WindowPane::eventFilter(watched, event);
}

void WizardPane::showWizardStop(const QString &text, const QString &tip)
{
    GuiThreadCheck::assertGuiThread("WizardPane::showWizardStop");
    retext(mWizardPaneStopBtn, text, tip);
    enableAndShow(mWizardPaneStopBtn);
}

// Puts the standard caption back after a call with another text; the caption doubles as the tip.
void WizardPane::showWizardStop()
{
    showWizardStop(WizardPaneBtnStopText, WizardPaneBtnStopText);
}

// Runs the call at once on the content side's task bar, which must exist by then; the same holds
// for stopProgressBar.
void WizardPane::pass(const std::function<void(TaskbarListener &)> &call)
{
    call(*getContentTaskbar());
}

void WizardPane::stopProgressBar()
{
    TaskbarForm *bar = getContentTaskbar();
    bar->hideProgressBar();
    bar->stopProgressBar();
}

QWidget *WizardPane::getParentWindow()
{
    return this;
}

} // namespace orvella
