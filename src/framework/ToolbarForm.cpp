/*
 * Builds a tool bar whose buttons sit in a one-row grid on a panel inside the bar. The grid starts
 * as a single fill column; tool buttons go in before it and task buttons after it, so it pushes
 * the two groups apart. loadToolbar has to run before either kind is added, because both write
 * straight to the layout it makes.
 */
#include "framework/ToolbarForm.h"

#include "framework/GuiThreadCheck.h"
#include "framework/WindowEventBridge.h"
#include "framework/TableLayout.h"

#include <QIcon>
#include <QPushButton>

namespace orvella {

ToolbarForm::ToolbarForm(QWidget *pane, WindowViewListener *listener, int mode)
{
    GuiThreadCheck::assertGuiThread("ToolbarForm::ToolbarForm");
    construct(pane, listener);
    // Any other mode value gives a fixed bar.
    const bool detachable = mode == ModeDetachable;
    setFloatable(detachable);
    setMovable(detachable);
}

void ToolbarForm::construct(QWidget *pane, WindowViewListener *listener)
{
    mWindowPane = pane;
    mWindowViewListener = listener;
}

bool ToolbarForm::loadToolbar()
{
    GuiThreadCheck::assertGuiThread("ToolbarForm::loadToolbar");
    if (!mToolbarPanel) {
        mToolbarPanel = new QWidget(this);
        addWidget(mToolbarPanel);
    }
    // A widget holds one layout at a time, so the old one goes before the new one is set. The
    // panel is kept, so a repeated call puts no second one on the bar.
    delete mToolbarPanel->layout();
    mToolbarLayout = new TableLayout({TableLayout::FILL}, {TableLayout::PREFERRED}, mToolbarPanel);
    return true;
}

QPushButton *ToolbarForm::loadToolbarBtn(const QIcon &icon, const QString &toolTip, const QString &command)
{
    GuiThreadCheck::assertGuiThread("ToolbarForm::loadToolbarBtn");
    // Before loadToolbar there is no panel, and the bar itself becomes the parent.
    auto *button = new QPushButton(icon, QString(), mToolbarPanel ? mToolbarPanel : this);
    button->setFlat(true);
    button->setAutoFillBackground(false);
    button->setAttribute(Qt::WA_NoSystemBackground);
    button->setToolTip(toolTip);
    WindowEventBridge::connectAction(button, command, mWindowViewListener);
    return button;
}

QPushButton *ToolbarForm::loadToolButton(const QIcon &icon, const QString &toolTip, const QString &command)
{
    GuiThreadCheck::assertGuiThread("ToolbarForm::loadToolButton");
    QPushButton *button = loadToolbarBtn(icon, toolTip, command);
    // Inserting at 0 moves the earlier columns right: after A and then B the row reads B, A, fill.
    mToolbarLayout->insertColumn(0, TableLayout::PREFERRED);
    mToolbarLayout->addWidget(button, QStringLiteral("0,0"));
    mToolbarLayout->invalidate();
    return button;
}

QPushButton *ToolbarForm::loadTaskButton(const QIcon &icon, const QString &toolTip, const QString &command)
{
    GuiThreadCheck::assertGuiThread("ToolbarForm::loadTaskButton");
    QPushButton *button = loadToolbarBtn(icon, toolTip, command);
    // The count before the insertion is the new column's index: with two tool buttons and the fill
    // column it is 3, so the button goes to "3,0".
    const int column = mToolbarLayout->columnCount();
    mToolbarLayout->insertColumn(column, TableLayout::PREFERRED);
    mToolbarLayout->addWidget(button, QStringLiteral("%1,0").arg(column));
    mToolbarLayout->invalidate();
    return button;
}

} // namespace orvella
