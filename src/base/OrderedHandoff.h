#pragma once

#include <QMetaObject>
#include <QObject>

#include <mutex>
#include <utility>

namespace orvella {

// Posts a call to the thread of its receiver through that thread's event queue, the hand-off
// ordered by a lock of our own as well: what the posting thread wrote before, the call's captures
// included, is seen by the call. Qt's queue orders it too, but Qt's libraries are not built for
// a thread sanitizer, which sees no ordering inside them and would take every such hand-off for a
// race, hiding the real ones among them.
//
// Any thread. The lock is held only while the call is posted and for an instant before it runs, so
// a call may post again.
class OrderedHandoff
{
public:
    // False when the receiver is null; the call is then dropped on this thread.
    template<typename Call> static bool post(QObject *receiver, Call call)
    {
        const std::lock_guard posting(lock());
        return QMetaObject::invokeMethod(
            receiver,
            [call = std::move(call)]() mutable {
                {
                    const std::lock_guard taking(lock());
                }
                call();
            },
            Qt::QueuedConnection);
    }

private:
    static std::mutex &lock();
};

} // namespace orvella
