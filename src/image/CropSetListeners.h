#pragma once

#include <QList>

#include <mutex>

namespace orvella {

// The listeners a crop mask tells when it has been saved with its image, in registration order.
// Not owned: a listener removes itself before it goes away.
//
// Threads: any. Records and their crop masks are shared with canvases on workers, so the list is
// locked, and told under the lock: once remove returns, the listener is not being told and will
// not be told again. The lock is recursive and the list is copied before telling, so a listener
// may remove itself, or add another, while it is told.
template<typename Listener> class CropSetListeners
{
public:
    CropSetListeners() = default;
    CropSetListeners(const CropSetListeners &) = delete;
    CropSetListeners &operator=(const CropSetListeners &) = delete;

    void add(Listener *listener)
    {
        const std::lock_guard lock(m_lock);
        m_listeners.append(listener);
    }

    void remove(Listener *listener)
    {
        const std::lock_guard lock(m_lock);
        m_listeners.removeOne(listener);
    }

    template<typename Tell> void tellEach(Tell &&tell)
    {
        const std::lock_guard lock(m_lock);
        const QList<Listener *> listeners = m_listeners;
        for (Listener *listener : listeners)
            tell(*listener);
    }

private:
    std::recursive_mutex m_lock;
    QList<Listener *> m_listeners;
};

} // namespace orvella
