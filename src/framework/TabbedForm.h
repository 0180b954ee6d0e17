#pragma once

#include "framework/WindowForm.h"

#include <QList>
#include <QSize>

class QTabWidget;

namespace orvella {

// A form that shows its registered sub-forms either as tabs (tabbed mode) or one at a time as a
// single tab (single mode), as the proof portfolio wizard steps through them. It starts in neither
// mode with no sub-forms; the owner registers them and then chooses a mode. The sub-forms are owned
// by this form once registered. GUI thread only.
class TabbedForm : public WindowForm
{
    Q_OBJECT

public:
    static constexpr int SinglePageMode = 1;
    static constexpr int TabbedPageMode = 2;

    explicit TabbedForm(WindowViewListener *listener);

    // The tabbed pane in the one fill cell "0,0".
    bool loadWindowView() override;
    bool dropWindowView() override { return true; }

    void addTabbedForm(WindowForm *form);
    void showWindowForm(int formIndex, int tabIndex);
    void hideWindowForm(int tabIndex);

    // Needs at least one registered sub-form.
    void setSinglePaneMode();
    void setTabbedPaneMode();
    // Ignored outside 0 … last index. Single mode makes the index current; tabbed mode only selects.
    void setWindowForm(int index);
    // Each answers whether the current index is now at its end (the last, or 0).
    bool incrementTab();
    bool decrementTab();

    bool singlePaneMode() const { return mTabbedMode == SinglePageMode; }
    bool tabbedPaneMode() const { return mTabbedMode == TabbedPageMode; }
    int tabbedMode() const { return mTabbedMode; }
    int currentIndex() const { return mTabbedPaneIdx; }
    // The current sub-form; null when none is registered.
    WindowForm *getTabbedPane() const;
    // Null until loaded.
    QTabWidget *tabbedPane() const { return mTabbedForm; }

    void setDefaultWindowSize(const QSize &size);
    void setMaximumWindowSize(const QSize &size);
    void setMinimumWindowSize(const QSize &size);
    QSize sizeHint() const override;

    // The current sub-form first, then every child, then the form.
    void setEnabled(bool enabled) override;

private:
    void insertTab(int formIndex, int tabIndex);

    QTabWidget *mTabbedForm = nullptr; // owned by the form
    int mTabbedMode = 0;
    QList<WindowForm *> mWindowFormSet;
    int mTabbedPaneTop = -1;
    int mTabbedPaneIdx = 0;
    QSize mDefaultSize;
};

} // namespace orvella
