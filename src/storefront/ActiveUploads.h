#pragma once

#include <QString>
#include <QStringList>

#include <mutex>

namespace orvella {

// The ids of the storefront events that have an upload run going. The page actions keep one for
// all their runs and test it before starting another; each run adds its event when its thread
// starts and removes it when the thread ends.
//
// Thread-safe: one lock guards the list for every call.
class ActiveUploads
{
public:
    bool contains(const QString &eventId) const;
    void add(const QString &eventId);
    // One entry of the id, when there is one.
    void remove(const QString &eventId);
    QStringList ids() const;

private:
    mutable std::mutex m_mutex;
    QStringList m_eventIds;
};

} // namespace orvella
