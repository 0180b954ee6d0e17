#pragma once

// Running the GUI thread's events while a benchmark waits for a view to show, paint or fill.

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>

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

// Runs the events until the condition holds, looking every few milliseconds and sleeping in the
// event loop in between, so that a wait for worker threads takes no core from them; false once
// the time is out.
template<typename Condition> bool waitWithoutSpinning(Condition done, int timeoutMs)
{
    if (done())
        return true;
    const QDeadlineTimer deadline(timeoutMs);
    QEventLoop loop;
    QTimer poll;
    bool held = false;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        held = done();
        if (held || deadline.hasExpired())
            loop.quit();
    });
    poll.start(5);
    loop.exec();
    return held;
}

} // namespace orvella::bench
