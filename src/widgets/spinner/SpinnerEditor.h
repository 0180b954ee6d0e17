#pragma once

#include <QString>

class QWidget;

namespace orvella {

class SpinnerControl;

// The text side of a SpinnerControl. The control takes the component into its editor panel and
// so owns it; an editor must live as long as its component (DefaultSpinnerEditor is its own
// component).
class SpinnerEditor
{
public:
    virtual ~SpinnerEditor() = default;

    // Remembers the current text as accepted.
    virtual void commit() = 0;
    virtual QWidget *getComponent() = 0;
    // The current text.
    virtual QString getValue() const = 0;
    // Shows the last accepted text again.
    virtual void revert() = 0;
    // Not owned; null unlinks.
    virtual void setSpinner(SpinnerControl *spinner) = 0;
    virtual void setValue(const QString &text) = 0;
};

} // namespace orvella
