/*
 * Guards a list of event ids with one mutex; an id added twice is held twice, so contains stays
 * true until it has been removed twice.
 */
#include "storefront/ActiveUploads.h"

namespace orvella {

bool ActiveUploads::contains(const QString &eventId) const
{
    const std::lock_guard lock(m_mutex);
    return m_eventIds.contains(eventId);
}

void ActiveUploads::add(const QString &eventId)
{
    const std::lock_guard lock(m_mutex);
    m_eventIds.append(eventId);
}

void ActiveUploads::remove(const QString &eventId)
{
    const std::lock_guard lock(m_mutex);
    m_eventIds.removeOne(eventId);
}

QStringList ActiveUploads::ids() const
{
    const std::lock_guard lock(m_mutex);
    return m_eventIds;
}

} // namespace orvella
