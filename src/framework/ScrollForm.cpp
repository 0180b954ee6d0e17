/*
 * Keeps one component in a scroll pane and puts that pane into the middle cell of an inner form's
 * grid. setComponent and loadWindowView may come in either order: the later of the two finds both
 * the pane and the inner form and joins them at "1,1". Replacing or dropping the component goes
 * through clearContentPane, which rescues the component before the pane is deleted.
 */
#include "framework/ScrollForm.h"

#include "framework/GuiThreadCheck.h"

#include <QScrollArea>

namespace orvella {

ScrollForm::ScrollForm(WindowViewListener *listener)
    : WindowForm(listener)
{
}

bool ScrollForm::loadWindowView()
{
    GuiThreadCheck::assertGuiThread("ScrollForm::loadWindowView");
    addLayoutColumn(TableLayout::FILL);
    addLayoutRow(TableLayout::FILL);
    mContentForm = loadWindowForm(QString(""));
    grid().addComponent(mContentForm, "0,0");
    // The inner form has its grid whether or not a component came first, so a later one shows.
    for (double size : {double(kExternalBorder), TableLayout::FILL, double(kExternalBorder)}) {
        mContentForm->addLayoutColumn(size);
        mContentForm->addLayoutRow(size);
    }
    if (mContentPane)
        mContentForm->grid().addComponent(mContentPane, "1,1");
    return mContentPane != nullptr;
}

bool ScrollForm::dropWindowView()
{
    GuiThreadCheck::assertGuiThread("ScrollForm::dropWindowView");
    clearContentPane();
    return true;
}

void ScrollForm::setComponent(QWidget *component)
{
    GuiThreadCheck::assertGuiThread("ScrollForm::setComponent");
    clearContentPane();
    mComponent = component;
    mContentPane = new QScrollArea(this);
    mContentPane->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    mContentPane->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    mContentPane->setWidgetResizable(true);
    mContentPane->setWidget(component);
    if (mContentForm)
        mContentForm->grid().addComponent(mContentPane, "1,1");
}

void ScrollForm::clearContentPane()
{
    GuiThreadCheck::assertGuiThread("ScrollForm::clearContentPane");
    if (!mContentPane)
        return;
    // A QScrollArea deletes the widget it still holds, so the component is taken out before the
    // delete below. takeWidget leaves it without a parent, and this form becomes its owner again.
    if (QWidget *component = mContentPane->takeWidget()) {
        component->setParent(this);
        component->hide();
    }
    delete mContentPane;
    mContentPane = nullptr;
    mComponent = nullptr;
}

} // namespace orvella
