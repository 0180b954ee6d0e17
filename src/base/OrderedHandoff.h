#pragma once

#include <QMetaObject>
#include <QObject>
#include <QThreadPool>

#include <mutex>
#include <utility>

namespace orvella {

// Hands a call to another thread, through that thread's event queue (post) or a thread pool
// (start), the hand-off ordered by a lock of our own as well: what the handing thread wrote
// before, the call's captures included, is seen by the call. Qt's queue and pool order it too, but
// Qt's libraries are not built for a thread sanitizer, which sees no ordering inside them and would
// take every such hand-off for a race, hiding the real ones among them.
//
// Any thread. The lock is held only while the call is handed over and for an instant before it
// runs, so a call may hand over another.
class OrderedHandoff
{
public:
    // Runs the call on the receiver's thread; false when the receiver is null, the call then being
    // dropped on this thread.
    template<typename Call> static bool post(QObject *receiver, Call call)
    {
        const std::lock_guard handing(lock());
        return QMetaObject::invokeMethod(receiver, ordered(std::move(call)), Qt::QueuedConnection);
    }

    // Runs the call on one of the pool's threads.
    template<typename Call> static void start(QThreadPool &pool, Call call)
    {
        const std::lock_guard handing(lock());
        pool.start(ordered(std::move(call)));
    }

private:
    template<typename Call> static auto ordered(Call call)
    {
        return [call = std::move(call)]() mutable {
            {
                const std::lock_guard taking(lock());
            }
            call();
        };
    }

    static std::recursive_mutex &lock();
};

} // namespace orvella
