#pragma once

class QPushButton;

namespace orvella {

// Which push button of a dialog Return presses. A dialog that names no default gets Qt's choice:
// the first auto-default button after the focus widget, which in a row of "Cancel" before the
// main action is "Cancel", and a push button that takes the focus becomes the default while it
// holds it. GUI thread only.
class DialogDefaults
{
public:
    // Return presses `main` while no other push button holds the focus; a dialog whose first
    // focusable widget is a push button opens with the focus on `main`. `main` may still be
    // outside its dialog (a panel being built) or on one of its pages of tabs: it becomes the
    // dialog's main action each time it shows.
    static void setMainAction(QPushButton *main);
    // In a dialog of two forms side by side, each with its own main action: Return presses `main`
    // once the focus has gone into `form`, until it goes into another such form.
    static void setMainActionOf(QWidget *form, QPushButton *main);
    // Return never presses `button`, not even while it holds the focus (Space and a click still
    // do): a button that destroys what the person has is pressed on purpose only, and one that
    // adjusts what the dialog shows leaves Return to the main action after its click.
    static void keepOffReturn(QPushButton *button);
};

} // namespace orvella
