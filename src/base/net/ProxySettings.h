#pragma once

#include <QString>

namespace orvella {

// The HTTP proxy of the process, for http and https alike: host, port, and the user and password
// that log into it. The settings store fills the process-wide record at each load; the network
// layer reads it for every connection. The values are texts as the settings hold them.
//
// The process-wide record is thread-safe; a ProxySettings value is a plain copy.
class ProxySettings
{
public:
    ProxySettings() = default;
    ProxySettings(const QString &host, const QString &port, const QString &user, const QString &password);

    const QString &host() const { return m_host; }
    const QString &port() const { return m_port; }
    const QString &user() const { return m_user; }
    const QString &password() const { return m_password; }

    // True when connections go through the proxy: a host and a port are given.
    bool isSet() const { return !m_host.isEmpty() && !m_port.isEmpty(); }

    static ProxySettings current();
    static void setCurrent(const ProxySettings &settings);

private:
    QString m_host;
    QString m_port;
    QString m_user;
    QString m_password;
};

} // namespace orvella
