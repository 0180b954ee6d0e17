#pragma once

#include "framework/WindowForm.h"

class QScrollArea;

namespace orvella {

// A form that shows one exchangeable component in a scroll pane (vertical scroll bar as needed,
// never a horizontal one). The scroll pane sits at "1,1" of an inner form that fills this form, with
// a 10-pixel border around it. The component may be set before or after loading. GUI thread only.
class ScrollForm : public WindowForm
{
    Q_OBJECT

public:
    explicit ScrollForm(WindowViewListener *listener);

    // Answers whether a component was set before loading.
    bool loadWindowView() override;
    bool dropWindowView() override;
    void initWindowView() {}

    // The form takes over the component, in place of the one before.
    void setComponent(QWidget *component);
    // Takes the component and its scroll pane out of the inner form; the component stays a hidden
    // child of this form.
    void clearContentPane();

    QWidget *component() const { return mComponent; }
    WindowForm *contentForm() const { return mContentForm; }
    QScrollArea *contentPane() const { return mContentPane; }

private:
    QWidget *mComponent = nullptr;
    WindowForm *mContentForm = nullptr;
    QScrollArea *mContentPane = nullptr;
};

} // namespace orvella
