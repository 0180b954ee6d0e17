#pragma once

// Running the GUI thread's events while a benchmark waits for a view to show, paint or fill.

#include <QCoreApplication>
#include <QDeadlineTimer>

namespace orvella::bench {

// Runs the events until the condition holds; false after a minute.
template<typename Condition> bool runUntil(Condition done)
{
    const QDeadlineTimer deadline(60000);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

} // namespace orvella::bench
