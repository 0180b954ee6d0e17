#pragma once

#include <QObject>

#include <atomic>
#include <functional>

namespace orvella {

// Closing the watched progress window, by its close box or by Escape, asks the work behind it
// instead: the window stays until the work closes it. Lives as the window's child.
//
// The request runs within the close, and a question it asks runs events until it is answered: the
// work may end meanwhile and close the window, and this filter goes with it. The call therefore
// runs on a copy of the request that lasts until it returns; a request holds what it reaches for
// the whole call itself (a task through BackgroundWorker::whileAlive, a window through a
// QPointer) and looks again after its question, never at a pointer the work's end leaves behind.
//
// Threads: GUI thread, except stop, which any thread may call.
class CloseToQuestion : public QObject
{
public:
    CloseToQuestion(QObject *parent, std::function<void()> closeRequested);

    // Closes from now on do nothing and ask nothing: the work has ended.
    void stop() { m_stopped = true; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    const std::function<void()> m_closeRequested;
    std::atomic<bool> m_stopped = false;
};

} // namespace orvella
