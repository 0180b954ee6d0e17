#pragma once

#include "base/settings/CredentialStore.h"

#include <QHash>

#include <mutex>

namespace orvella::test {

// A credential store in memory, with a switch that makes it behave as a desktop without a
// keyring. Thread-safe.
class MemoryCredentialStore : public CredentialStore
{
public:
    std::optional<QString> readPassword(const QString &key) override;
    bool writePassword(const QString &key, const QString &value) override;
    bool deletePassword(const QString &key) override;
    bool isAvailable() override;

    // While unavailable, reads find nothing and writes and deletes fail.
    void setAvailable(bool available);
    // How many writes and deletes reached the store, failed ones included.
    int changeRequests() const;

private:
    mutable std::mutex m_mutex;
    QHash<QString, QString> m_passwords;
    bool m_available = true;
    int m_changeRequests = 0;
};

} // namespace orvella::test
