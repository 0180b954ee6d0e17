#pragma once

#include <QEventLoop>
#include <QThread>
#include <QTimer>

#include <functional>
#include <memory>

namespace orvella::test {

// Runs the GUI thread's events until the condition holds; the deadline only guards against a hang,
// so it is long enough for a machine busy with other work.
inline bool waitUntil(const std::function<bool()> &done, int deadlineMs = 30000)
{
    // The check that ended the wait is the answer: asked once more, a state that has moved on
    // since would read as a wait that never came true.
    bool met = done();
    if (met)
        return true;
    QEventLoop loop;
    QTimer check;
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        if (!met && done()) {
            met = true;
            loop.quit();
        }
    });
    QTimer::singleShot(deadlineMs, &loop, &QEventLoop::quit);
    check.start(1);
    loop.exec();
    return met || done();
}

// A thread of the test's own, joined when it goes.
class Worker
{
public:
    explicit Worker(std::function<void()> body)
        : m_thread(QThread::create(std::move(body)))
    {
        m_thread->start();
    }
    ~Worker() { m_thread->wait(); }

    bool isFinished() const { return m_thread->isFinished(); }
    // Blocks the GUI thread: nothing queued for it runs meanwhile.
    void join() { m_thread->wait(); }

private:
    std::unique_ptr<QThread> m_thread;
};

} // namespace orvella::test
