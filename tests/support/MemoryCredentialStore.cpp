/*
 * Keeps passwords in a hash behind one mutex that each method holds for its whole body, so a
 * single call is atomic but a sequence of calls is not. Switching availability off hides the
 * entries without erasing them.
 */
#include "MemoryCredentialStore.h"

namespace orvella::test {

std::optional<QString> MemoryCredentialStore::readPassword(const QString &key)
{
    std::lock_guard lock(m_mutex);
    if (!m_available || !m_passwords.contains(key))
        return std::nullopt;
    return m_passwords.value(key);
}

bool MemoryCredentialStore::writePassword(const QString &key, const QString &value)
{
    std::lock_guard lock(m_mutex);
    // Counted before the availability check, so a refused call counts too.
    ++m_changeRequests;
    if (!m_available)
        return false;
    m_passwords.insert(key, value);
    return true;
}

bool MemoryCredentialStore::deletePassword(const QString &key)
{
    std::lock_guard lock(m_mutex);
    ++m_changeRequests;
    if (!m_available)
        return false;
    // Deleting an absent key still returns true.
    m_passwords.remove(key);
    return true;
}

bool MemoryCredentialStore::isAvailable()
{
    std::lock_guard lock(m_mutex);
    return m_available;
}

void MemoryCredentialStore::setAvailable(bool available)
{
    std::lock_guard lock(m_mutex);
    m_available = available;
}

int MemoryCredentialStore::changeRequests() const
{
    std::lock_guard lock(m_mutex);
    return m_changeRequests;
}

} // namespace orvella::test
