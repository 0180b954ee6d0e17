/*
 * Keeps one process-wide proxy record behind a mutex and hands it out by value.
 */
#include "base/net/ProxySettings.h"

#include <mutex>

namespace orvella {

namespace {

std::mutex proxyMutex;

ProxySettings &currentSettings()
{
    static ProxySettings settings;
    return settings;
}

} // namespace

ProxySettings::ProxySettings(const QString &host,
                             const QString &port,
                             const QString &user,
                             const QString &password)
    : m_host(host)
    , m_port(port)
    , m_user(user)
    , m_password(password)
{}

ProxySettings ProxySettings::current()
{
    std::lock_guard lock(proxyMutex);
    // The copy is made before the lock is released, so a reader gets host, port, user and password
    // from the same setCurrent call.
    return currentSettings();
}

void ProxySettings::setCurrent(const ProxySettings &settings)
{
    std::lock_guard lock(proxyMutex);
    currentSettings() = settings;
}

} // namespace orvella
