/*
 * Runs a dialog's life: it builds the forms on the first show, filters their events, shows the
 * window modally or not, and tears the forms down on close. loadDialog stacks the subclass's
 * content form above a button console inside one frame form, dropDialog undoes that, and
 * mDialogViewLoaded tells which state holds. mDialogViewLocked is the shared gate: loading,
 * updating, dropping and event handling set it, and the listener discards action and change events
 * that arrive meanwhile. A worker thread enters through showDialog, which has the GUI thread run
 * showDialogPane and waits for it.
 */
#include "framework/DialogPane.h"

#include "base/Console.h"
#include "base/PlainText.h"
#include "base/UiUtils.h"
#include "framework/GuiThreadCheck.h"
#include "framework/TableLayout.h"
#include "framework/WidgetUtils.h"
#include "framework/WindowEvent.h"
#include "framework/WindowEventBridge.h"
#include "framework/WindowForm.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace orvella {

// Marks the dialog busy for one load, update or event. A scope opened inside another (a handler
// that updates the dialog) leaves the outer one busy when it closes.
class DialogPane::BusyScope
{
public:
    // The old state is read before the body sets the lock. If a handler calls updateDialog, the
    // lock is already true, so the scope restores true and the handler's later events are still
    // dropped. The dialog must outlive the scope, because the destructor writes to it.
    explicit BusyScope(DialogPane *dialog)
        : mDialog(dialog)
        , mWasLocked(dialog->mDialogViewLocked)
    {
        mDialog->mDialogViewLocked = true;
    }
    ~BusyScope() { mDialog->mDialogViewLocked = mWasLocked; }
    BusyScope(const BusyScope &) = delete;
    BusyScope &operator=(const BusyScope &) = delete;

private:
    DialogPane *mDialog;
    bool mWasLocked;
};

// The lock is set and cleared by hand, not with a BusyScope, whose destructor would write to a
// dialog the handler has deleted.
void DialogPane::DialogPaneListener::actionPerformed(const WindowEvent &event)
{
    // A handler may delete the dialog, and this listener with it.
    DialogPane *dialog = mDialog;
    if (dialog->dialogPaneLocked())
        return;
    const QPointer<DialogPane> alive = dialog;
    dialog->mDialogViewLocked = true;
    // Hiding ends a modal dialog's exec loop, but exec returns only after this call has unwound,
    // so a code set in handleActionEvent is in place when the opener reads it.
    if (event.command == dialog->mDialogForeCTag || event.command == dialog->mDialogBackCTag
        || event.command == dialog->mDialogInfoCTag)
        dialog->hideDialogPane();
    dialog->handleActionEvent(event);
    // If the handler deleted the dialog, the parent listener does not get the event, since the
    // pointer to it went with the dialog.
    if (alive && dialog->mParentFormListener)
        dialog->mParentFormListener->actionPerformed(event);
    if (alive)
        dialog->mDialogViewLocked = false;
}

// Change events pass the same gate as actions but stay inside the dialog: they neither hide it nor
// reach the parent listener.
void DialogPane::DialogPaneListener::stateChanged(const WindowEvent &event)
{
    DialogPane *dialog = mDialog;
    if (dialog->dialogPaneLocked())
        return;
    const QPointer<DialogPane> alive = dialog;
    dialog->mDialogViewLocked = true;
    dialog->handleChangeEvent(event);
    if (alive)
        dialog->mDialogViewLocked = false;
}

void DialogPane::DialogPaneListener::windowClosing()
{
    mDialog->dropDialog();
}

void DialogPane::DialogThread::run()
{
    mDialog->showDialogPane();
}

DialogPane::DialogPane(WindowViewListener *parentListener, QWidget *owner, const QString &title, int mode)
    : QDialog(owner)
{
    setWindowTitle(title);
    construct(parentListener, mode);
}

DialogPane::DialogPane(WindowViewListener *parentListener, QWidget *owner, const QString &title)
    : DialogPane(parentListener, owner, title, kOkCancelMode)
{}

DialogPane::DialogPane(QWidget *owner, const QString &title, int mode)
    : DialogPane(nullptr, owner, title, mode)
{}

DialogPane::~DialogPane()
{
    // The forms' widgets report to the listener; they go first, while it still exists, and any event
    // they raise on the way out is dropped.
    mDialogViewLocked = true;
    delete mFrameForm;
    // A form let go by releaseForms stays a child of the dialog until its deferred deletion runs,
    // so one still waiting is found and deleted here. The content and console forms went with the
    // frame form.
    for (WindowForm *form : findChildren<WindowForm *>(QString(), Qt::FindDirectChildrenOnly))
        delete form;
}

void DialogPane::construct(WindowViewListener *parentListener, int mode)
{
    GuiThreadCheck::assertGuiThread("DialogPane::construct");
    mParentFormListener = parentListener;
    mDialogMode = mode;
    mDialogThread = std::make_unique<DialogThread>(this);
    mDialogPaneListener = std::make_unique<DialogPaneListener>(this);
    mDialogLayout = new QVBoxLayout(this);
    mDialogLayout->setContentsMargins(0, 0, 0, 0);
    // With no margins or spacing here, the space around the content comes from the frame form's
    // own border rows and columns.
    mDialogLayout->setSpacing(0);
    if (mode == kModalOkCancelMode)
        setModal(true);
}

void DialogPane::hideDialogPane()
{
    GuiThreadCheck::assertGuiThread("DialogPane::hideDialogPane");
    hide();
}

WindowForm *DialogPane::loadWindowForm(WindowViewListener *listener)
{
    GuiThreadCheck::assertGuiThread("DialogPane::loadWindowForm");
    auto *form = new WindowForm(listener, QString(""));
    form->loadWindow();
    return form;
}

WindowForm *DialogPane::loadWindowForm(const QString &text)
{
    GuiThreadCheck::assertGuiThread("DialogPane::loadWindowForm");
    auto *form = new WindowForm(mDialogPaneListener.get(), orEmpty(text));
    form->loadWindow();
    return form;
}

// This goes through the virtual text overload, so a subclass that overrides that one also changes
// how the frame and console forms are made.
WindowForm *DialogPane::loadWindowForm()
{
    return loadWindowForm(QString(""));
}

// A null button is normal before loading or in a mode without that button; the stored tag is then
// used when the console is built. Disconnecting removes every receiver of clicked, so a slot
// connected elsewhere has to be connected again after a retag.
void DialogPane::retagButton(QPushButton *button, const QString &tag, WindowViewListener *listener)
{
    if (!button)
        return;
    // The bridge fixes a button's command when it connects it, so the button is connected afresh.
    QObject::disconnect(button, &QAbstractButton::clicked, nullptr, nullptr);
    WindowEventBridge::connectAction(button, tag, listener);
}

void DialogPane::setDialogBackBtnCTag(const QString &tag)
{
    GuiThreadCheck::assertGuiThread("DialogPane::setDialogBackBtnCTag");
    if (tag.isNull())
        return;
    mDialogBackCTag = tag;
    retagButton(mDialogBackBtn, tag, mDialogPaneListener.get());
}

// The tag and the button's command change together because actionPerformed compares the two. The
// info tag starts with the same value as this one and is compared in every mode: after a change to
// "apply" in an OK and Cancel dialog, a widget with the command "fore-action" still hides it.
void DialogPane::setDialogForeBtnCTag(const QString &tag)
{
    GuiThreadCheck::assertGuiThread("DialogPane::setDialogForeBtnCTag");
    if (tag.isNull())
        return;
    mDialogForeCTag = tag;
    retagButton(mDialogForeBtn, tag, mDialogPaneListener.get());
}

void DialogPane::setDialogInfoBtnCTag(const QString &tag)
{
    GuiThreadCheck::assertGuiThread("DialogPane::setDialogInfoBtnCTag");
    if (tag.isNull())
        return;
    mDialogInfoCTag = tag;
    retagButton(mDialogInfoBtn, tag, mDialogPaneListener.get());
}

void DialogPane::setDialogText(const QString &text)
{
    GuiThreadCheck::assertGuiThread("DialogPane::setDialogText");
    setWindowTitle(text);
}

void DialogPane::centreOverOwner()
{
    if (QWidget *owner = parentWidget()) {
        move(WidgetUtils::getLocationRelativeTo(this, owner->window()));
    } else if (const QScreen *shown = screen()) {
        move(UiUtils::getLocationRelativeTo(frameGeometry().size(), shown->availableGeometry()));
    }
}

// Loading comes first because centring needs the size the forms give the dialog. A dialog already
// on screen is only raised, keeps its place, and the call returns at once, modal or not. The
// status code is not reset here, so a repeated showing starts with the last one's code unless the
// subclass resets it.
void DialogPane::showDialogPane()
{
    GuiThreadCheck::assertGuiThread("DialogPane::showDialogPane");
    loadDialog();
    if (isVisible()) {
        raise();
        activateWindow();
        return;
    }
    centreOverOwner();
    if (isModal())
        exec();
    else
        show();
}

void DialogPane::showDialog()
{
    if (UiUtils::isGuiThread()) {
        if (!mDialogViewLoaded)
            loadDialog();
        if (mDialogViewLoaded)
            showDialogPane();
        return;
    }
    // The wait may end before the GUI thread runs the hand-over; by then the dialog may be gone.
    const QPointer<DialogPane> dialog = this;
    // The worker stays blocked while the lambda runs, which for a modal dialog includes the whole
    // exec loop.
    const IoStatus waited = UiUtils::invokeAndWait([dialog] {
        if (dialog)
            dialog->mDialogThread->run();
    });
    if (!waited)
        Console::log(QStringLiteral("DialogPane.showDialog: the dialog could not be shown: ")
                     + waited.errorMessage());
}

void DialogPane::releaseForms()
{
    if (mFrameForm) {
        mDialogLayout->removeWidget(mFrameForm);
        mFrameForm->hide();
        // A console button may be dropping the dialog from inside its own click.
        mFrameForm->deleteLater();
    }
    // These pointers all lead into the frame form, so they are cleared together; a retag before
    // the next load then only stores its tag.
    mFrameForm = nullptr;
    mContentForm = nullptr;
    mConsoleForm = nullptr;
    mDialogForeBtn = nullptr;
    mDialogBackBtn = nullptr;
    mDialogInfoBtn = nullptr;
}

void DialogPane::dropDialog()
{
    GuiThreadCheck::assertGuiThread("DialogPane::dropDialog");
    const BusyScope busy(this);
    if (mDialogViewLoaded) {
        hideDialogPane();
        // The subclass lets go of its content while the widgets still exist; releaseForms comes
        // after it for that reason.
        dropDialogPane();
        releaseForms();
        mDialogViewLoaded = false;
    }
}

// The lock keeps changes that updateDialogPane makes to widgets from coming back as user events.
void DialogPane::updateDialog()
{
    GuiThreadCheck::assertGuiThread("DialogPane::updateDialog");
    const BusyScope busy(this);
    updateDialogPane();
}

bool DialogPane::loadDialog()
{
    GuiThreadCheck::assertGuiThread("DialogPane::loadDialog");
    const BusyScope busy(this);
    if (!mDialogViewLoaded) {
        mConsoleForm = loadConsolePane();
        mContentForm = loadWindowForm(mDialogPaneListener.get());
        // The loaded flag is still false here, so a loadDialogPane that calls loadDialog or
        // showDialog would start a second build inside the first.
        loadDialogPane(mContentForm);
        mFrameForm = loadWindowForm();
        for (const double row : {double(WindowForm::kExternalBorder),
                                 TableLayout::FILL,
                                 double(WindowForm::kInternalBorder()),
                                 TableLayout::PREFERRED,
                                 double(WindowForm::kExternalBorder)})
            mFrameForm->addLayoutRow(row);
        for (const double column :
             {double(WindowForm::kExternalBorder), TableLayout::FILL, double(WindowForm::kExternalBorder)})
            mFrameForm->addLayoutColumn(column);
        // Positions are column, then row, counted from 0: the content takes the stretching row 1
        // and the console row 3, with row 2 as the gap between them.
        mFrameForm->grid().addComponent(mContentForm, QStringLiteral("1,1"));
        mFrameForm->grid().addComponent(mConsoleForm, QStringLiteral("1,3"));
        mDialogLayout->addWidget(mFrameForm);
        // An earlier load may have fixed the size. Without lifting those limits, a rebuilt dialog
        // could not adjust to new content.
        setMinimumSize(0, 0);
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        adjustSize();
        // The resizable flag is read only here, so a change made after loading takes effect at the
        // next rebuild.
        if (!mResizable)
            setFixedSize(size());
        mDialogViewLoaded = true;
    }
    return mDialogViewLoaded;
}

WindowForm *DialogPane::loadConsolePane()
{
    GuiThreadCheck::assertGuiThread("DialogPane::loadConsolePane");
    WindowForm *console = loadWindowForm();
    if (mDialogMode == kOkCancelMode || mDialogMode == kModalOkCancelMode) {
        for (const double row : {double(WindowForm::kExternalBorder),
                                 TableLayout::PREFERRED,
                                 double(WindowForm::kExternalBorder)})
            console->addLayoutRow(row);
        // The two stretching outer columns share the spare width and so centre the pair: OK in
        // column 1, Cancel in column 3, the gap in column 2.
        for (const double column : {TableLayout::FILL,
                                    TableLayout::PREFERRED,
                                    double(WindowForm::kInternalBorder()),
                                    TableLayout::PREFERRED,
                                    TableLayout::FILL})
            console->addLayoutColumn(column);
        mDialogForeBtn
            = console->loadBtnComponent(QStringLiteral("OK"), mDialogForeCTag, QStringLiteral("1,1"), 0);
        mDialogBackBtn
            = console->loadBtnComponent(QStringLiteral("Cancel"), mDialogBackCTag, QStringLiteral("3,1"), 0);
    } else if (mDialogMode == kInfoMode) {
        // The same three sizes serve rows and columns, so the single button sits in the middle
        // cell with half of the spare space on each side.
        for (const double size : {0.5, TableLayout::PREFERRED, 0.5}) {
            console->addLayoutRow(size);
            console->addLayoutColumn(size);
        }
        mDialogInfoBtn
            = console->loadBtnComponent(QStringLiteral("OK"), mDialogInfoCTag, QStringLiteral("1,1"), 0);
    }
    return console;
}

// This returns a fresh form and leaves mContentForm as it is; the caller has to place it.
WindowForm *DialogPane::loadContentPane()
{
    return loadWindowForm(mDialogPaneListener.get());
}

void DialogPane::closeEvent(QCloseEvent *event)
{
    // The close box calls the listener directly, past the busy check. No action event is raised,
    // so neither handleActionEvent nor the parent listener hears of it, and the status code stays
    // as it was.
    mDialogPaneListener->windowClosing();
    event->accept();
}

void DialogPane::keyPressEvent(QKeyEvent *event)
{
    // QDialog would hide itself on Escape, leaving the forms loaded and no code set; here Escape
    // closes only a dialog that registered it as a hot key, and then as the close box does.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        QWidget::keyPressEvent(event);
        return;
    }
    // Other keys keep QDialog's handling, in which Return and Enter press the default button.
    QDialog::keyPressEvent(event);
}

} // namespace orvella
