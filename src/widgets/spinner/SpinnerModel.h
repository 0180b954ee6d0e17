#pragma once

#include <QString>
#include <QVariant>

namespace orvella {

class ChangeListener;

// The value behind a SpinnerControl. Listeners are not owned. Used on the GUI thread with its
// control.
class SpinnerModel
{
public:
    virtual ~SpinnerModel() = default;

    virtual void addChangeListener(ChangeListener *listener) = 0;
    // The widest text of a value, in characters.
    virtual int getMaximumLength() const = 0;
    virtual QVariant getNextValue() = 0;
    virtual QVariant getPreviousValue() = 0;
    virtual QVariant getValue() const = 0;
    virtual void removeChangeListener(ChangeListener *listener) = 0;
    // True when the model took the value.
    virtual bool setValue(const QVariant &value) = 0;
    // The text the control shows for the current value.
    virtual QString getText() const = 0;
};

} // namespace orvella
