#pragma once

#include <QString>

namespace orvella {

// Receives the progress of a long transfer: first the maximum, then the current value and a line
// of text after each step. The calls come on the transferring thread; a receiver that shows them
// in a widget hands them to the GUI thread itself.
class ProgressReceiver
{
public:
    virtual ~ProgressReceiver() = default;

    // -1 when the maximum is not known.
    virtual void configProgressTick(qint64 maximum) = 0;
    virtual void updateProgressTick(qint64 value) = 0;
    virtual void updateProgressText(const QString &text) = 0;
};

} // namespace orvella
