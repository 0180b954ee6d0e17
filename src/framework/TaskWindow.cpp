/*
 * Stacks a tool bar, one centre form and a task bar in a vertical box layout and passes events to
 * the centre form. loadWindow creates the layout and both bars; the calls that show, hide, drop or
 * exchange a part change a pointer or flag and then rebuild the layout through arrange. loadWindow
 * has to run before a form is put in or a bar is shown or hidden, since arrange uses the layout
 * untested.
 */
#include "framework/TaskWindow.h"

#include "framework/GuiThreadCheck.h"
#include "framework/TaskbarForm.h"
#include "framework/ToolbarForm.h"

#include <QVBoxLayout>

namespace orvella {

TaskWindow::TaskWindow(QWidget *pane, WindowViewListener *listener)
    : WindowForm(listener)
    , mWindowPane(pane)
{
}

void TaskWindow::construct(WindowViewListener *listener)
{
    mGrid.setListener(listener);
}

bool TaskWindow::loadWindow()
{
    GuiThreadCheck::assertGuiThread("TaskWindow::loadWindow");
    // A widget holds one layout at a time, so an existing one has to go before the new one can be
    // installed.
    delete layout();
    mBorderLayout = new QVBoxLayout(this);
    mBorderLayout->setContentsMargins(0, 0, 0, 0);
    mBorderLayout->setSpacing(0);

    mToolbar = new ToolbarForm(mWindowPane, mGrid.listener());
    mToolbar->setParent(this);
    mToolbar->hide();
    if (!mToolbar->loadToolbar())
        return false;
    mTaskbar = new TaskbarForm(mWindowPane, nullptr, QString(""));
    mTaskbar->setParent(this);
    mTaskbar->hide();
    // The loaded flag takes the task bar's result alone; a tool bar that fails to load returns
    // earlier and leaves the flag as it was.
    mGrid.setLoaded(mTaskbar->loadWindow());
    return mGrid.loaded();
}

void TaskWindow::dropWindow()
{
    GuiThreadCheck::assertGuiThread("TaskWindow::dropWindow");
    dropToolbar();
    dropTaskbar();
}

void TaskWindow::arrange()
{
    // Deleting a layout item does not delete its widget, so the bars and the form survive being
    // laid out anew.
    while (QLayoutItem *item = mBorderLayout->takeAt(0))
        delete item;
    if (mToolbar && mToolbarShown) {
        mBorderLayout->addWidget(mToolbar);
        mToolbar->show();
    }
    if (mWindowForm) {
        mBorderLayout->addWidget(mWindowForm, 1);
        mWindowForm->show();
    } else {
        // The stretch takes the room of the absent form and keeps a shown task bar at the bottom
        // edge.
        mBorderLayout->addStretch(1);
    }
    if (mTaskbar && mTaskbarShown) {
        mBorderLayout->addWidget(mTaskbar);
        mTaskbar->show();
    }
    mBorderLayout->activate();
}

// A null form just empties the centre. setParent hides a widget, so a new form depends on the show
// in the arrange that follows.
void TaskWindow::loadWindowForm(WindowForm *form)
{
    GuiThreadCheck::assertGuiThread("TaskWindow::loadWindowForm");
    if (form == mWindowForm)
        return;
    dropWindowForm();
    mWindowForm = form;
    if (form)
        form->setParent(this);
    arrange();
}

void TaskWindow::dropWindowForm()
{
    GuiThreadCheck::assertGuiThread("TaskWindow::dropWindowForm");
    if (!mWindowForm)
        return;
    mWindowForm->hide();
    mWindowForm = nullptr;
    arrange();
}

void TaskWindow::showToolbar()
{
    GuiThreadCheck::assertGuiThread("TaskWindow::showToolbar");
    mToolbarShown = true;
    arrange();
}

void TaskWindow::hideToolbar()
{
    GuiThreadCheck::assertGuiThread("TaskWindow::hideToolbar");
    mToolbarShown = false;
    // arrange adds and shows parts but hides none, so without this the bar would stay visible
    // outside the layout.
    if (mToolbar)
        mToolbar->hide();
    arrange();
}

void TaskWindow::showTaskbar()
{
    GuiThreadCheck::assertGuiThread("TaskWindow::showTaskbar");
    mTaskbarShown = true;
    arrange();
}

void TaskWindow::hideTaskbar()
{
    GuiThreadCheck::assertGuiThread("TaskWindow::hideTaskbar");
    mTaskbarShown = false;
    if (mTaskbar)
        mTaskbar->hide();
    arrange();
}

void TaskWindow::dropToolbar()
{
    GuiThreadCheck::assertGuiThread("TaskWindow::dropToolbar");
    mToolbarShown = false;
    delete mToolbar;
    mToolbar = nullptr;
    // Before loadWindow there is no layout to rebuild, so dropping then only resets the fields.
    if (mBorderLayout)
        arrange();
}

void TaskWindow::dropTaskbar()
{
    GuiThreadCheck::assertGuiThread("TaskWindow::dropTaskbar");
    mTaskbarShown = false;
    delete mTaskbar;
    mTaskbar = nullptr;
    if (mBorderLayout)
        arrange();
}

bool TaskWindow::showWindowView()
{
    return mWindowForm && mWindowForm->showWindowView();
}

bool TaskWindow::hideWindowView()
{
    return mWindowForm && mWindowForm->hideWindowView();
}

void TaskWindow::handleActionEvent(const WindowEvent &event)
{
    if (mWindowForm)
        mWindowForm->handleActionEvent(event);
}

void TaskWindow::handleChangeEvent(const WindowEvent &event)
{
    if (mWindowForm)
        mWindowForm->handleChangeEvent(event);
}

void TaskWindow::handleDocumentChange(const WindowEvent &event)
{
    if (mWindowForm)
        mWindowForm->handleDocumentChange(event);
}

void TaskWindow::handleDocumentInsert(const WindowEvent &event)
{
    if (mWindowForm)
        mWindowForm->handleDocumentInsert(event);
}

void TaskWindow::handleDocumentRemove(const WindowEvent &event)
{
    if (mWindowForm)
        mWindowForm->handleDocumentRemove(event);
}

void TaskWindow::handleFocusGain(const WindowEvent &event)
{
    if (mWindowForm)
        mWindowForm->handleFocusGain(event);
}

void TaskWindow::handleFocusLoss(const WindowEvent &event)
{
    if (mWindowForm)
        mWindowForm->handleFocusLoss(event);
}

} // namespace orvella
