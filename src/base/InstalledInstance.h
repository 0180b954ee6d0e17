#pragma once

#include <memory>
#include <mutex>

namespace orvella {

// The one instance of an interface that the program or a test installs, read from any thread: the
// windows of an order build or a storefront upload. Used by those interfaces' own sources only, so
// each has one slot in the library.
template<typename Interface> class InstalledInstance
{
public:
    static std::shared_ptr<Interface> get()
    {
        const std::lock_guard lock(mutex());
        return slot();
    }

    static void set(std::shared_ptr<Interface> instance)
    {
        const std::lock_guard lock(mutex());
        slot() = std::move(instance);
    }

private:
    static std::mutex &mutex()
    {
        static std::mutex guard;
        return guard;
    }

    static std::shared_ptr<Interface> &slot()
    {
        static std::shared_ptr<Interface> instance;
        return instance;
    }
};

} // namespace orvella
