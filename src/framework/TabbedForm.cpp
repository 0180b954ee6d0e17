/*
 * Keeps a list of sub-forms and moves them in and out of one QTabWidget. addTabbedForm only
 * registers a form; pages appear when a mode is chosen or showWindowForm is called, and both need
 * the tab widget that loadWindowView makes. In single mode tab 0 holds the form at mTabbedPaneIdx
 * and setWindowForm swaps it; in tabbed mode the tabs are filled in list order and mTabbedPaneIdx
 * is left alone. Taking a page out of the tabs does not delete it, so the same form can go back in
 * later.
 */
#include "framework/TabbedForm.h"

#include "framework/GuiThreadCheck.h"

#include <QTabWidget>

namespace orvella {

TabbedForm::TabbedForm(WindowViewListener *listener)
    : WindowForm(listener)
{
    mWindowFormSet.reserve(10);
}

bool TabbedForm::loadWindowView()
{
    GuiThreadCheck::assertGuiThread("TabbedForm::loadWindowView");
    mTabbedForm = new QTabWidget(this);
    addLayoutColumn(TableLayout::FILL);
    addLayoutRow(TableLayout::FILL);
    grid().addComponent(mTabbedForm, "0,0");
    return true;
}

void TabbedForm::addTabbedForm(WindowForm *form)
{
    GuiThreadCheck::assertGuiThread("TabbedForm::addTabbedForm");
    form->setParent(this);
    form->hide();
    mWindowFormSet.append(form);
    // Starting from -1, this stays the index of the last registered form.
    ++mTabbedPaneTop;
}

void TabbedForm::insertTab(int formIndex, int tabIndex)
{
    WindowForm *form = mWindowFormSet.at(formIndex);
    const int inserted = mTabbedForm->insertTab(tabIndex, form, form->windowText());
    mTabbedForm->setTabToolTip(inserted, QString(""));
}

void TabbedForm::showWindowForm(int formIndex, int tabIndex)
{
    GuiThreadCheck::assertGuiThread("TabbedForm::showWindowForm");
    insertTab(formIndex, tabIndex);
}

void TabbedForm::hideWindowForm(int tabIndex)
{
    GuiThreadCheck::assertGuiThread("TabbedForm::hideWindowForm");
    mTabbedForm->removeTab(tabIndex);
}

void TabbedForm::setSinglePaneMode()
{
    GuiThreadCheck::assertGuiThread("TabbedForm::setSinglePaneMode");
    // With an empty list, the lookup in insertTab would be out of range.
    if (mWindowFormSet.isEmpty())
        return;
    if (mTabbedMode == TabbedPageMode || mTabbedMode == SinglePageMode)
        mTabbedForm->clear();
    insertTab(mTabbedPaneIdx, 0);
    mTabbedForm->setCurrentIndex(0);
    mTabbedMode = SinglePageMode;
}

void TabbedForm::setTabbedPaneMode()
{
    GuiThreadCheck::assertGuiThread("TabbedForm::setTabbedPaneMode");
    if (mTabbedMode == TabbedPageMode)
        return;
    if (mTabbedMode == SinglePageMode)
        mTabbedForm->removeTab(0);
    for (int index = 0; index < mWindowFormSet.size(); ++index)
        insertTab(index, index);
    mTabbedForm->setCurrentIndex(mTabbedPaneIdx);
    mTabbedMode = TabbedPageMode;
}

void TabbedForm::setWindowForm(int index)
{
    GuiThreadCheck::assertGuiThread("TabbedForm::setWindowForm");
    // With nothing registered mTabbedPaneTop is -1, so index 0 is refused too.
    if (index < 0 || index > mTabbedPaneTop)
        return;
    if (mTabbedMode == SinglePageMode) {
        mTabbedForm->removeTab(0);
        mTabbedPaneIdx = index;
        insertTab(index, 0);
        mTabbedForm->setCurrentIndex(0);
    } else {
        mTabbedForm->setCurrentIndex(index);
    }
}

bool TabbedForm::incrementTab()
{
    // In single mode with three forms, a call at index 1 moves to 2 and answers true; a further
    // call stays at 2 and answers true again.
    if (mTabbedPaneIdx < mTabbedPaneTop)
        setWindowForm(mTabbedPaneIdx + 1);
    return mTabbedPaneIdx == mTabbedPaneTop;
}

bool TabbedForm::decrementTab()
{
    if (mTabbedPaneIdx > 0)
        setWindowForm(mTabbedPaneIdx - 1);
    return mTabbedPaneIdx == 0;
}

WindowForm *TabbedForm::getTabbedPane() const
{
    // The index is 0 even before a form is registered, so the upper check is what gives null for
    // an empty list.
    if (mTabbedPaneIdx < 0 || mTabbedPaneIdx >= mWindowFormSet.size())
        return nullptr;
    return mWindowFormSet.at(mTabbedPaneIdx);
}

void TabbedForm::setDefaultWindowSize(const QSize &size)
{
    GuiThreadCheck::assertGuiThread("TabbedForm::setDefaultWindowSize");
    mDefaultSize = size;
    // Tells the enclosing layout that sizeHint has changed.
    updateGeometry();
}

void TabbedForm::setMaximumWindowSize(const QSize &size)
{
    GuiThreadCheck::assertGuiThread("TabbedForm::setMaximumWindowSize");
    if (mTabbedForm)
        mTabbedForm->setMaximumSize(size);
    setMaximumSize(size);
}

void TabbedForm::setMinimumWindowSize(const QSize &size)
{
    GuiThreadCheck::assertGuiThread("TabbedForm::setMinimumWindowSize");
    if (mTabbedForm)
        mTabbedForm->setMinimumSize(size);
    setMinimumSize(size);
}

QSize TabbedForm::sizeHint() const
{
    // A default-built QSize is invalid, so the inherited hint holds until a default size is set; 0
    // by 0 is valid and counts as set.
    return mDefaultSize.isValid() ? mDefaultSize : WindowForm::sizeHint();
}

void TabbedForm::setEnabled(bool enabled)
{
    GuiThreadCheck::assertGuiThread("TabbedForm::setEnabled");
    if (WindowForm *current = getTabbedPane())
        current->setEnabled(enabled);
    WindowForm::setEnabled(enabled);
}

} // namespace orvella
