#pragma once

#include "base/settings/CredentialStore.h"

#include <atomic>
#include <chrono>
#include <optional>

namespace orvella {

// The desktop's keyring (Secret Service, KWallet) as a credential store, through QtKeychain.
// Passwords are kept under the service name and the key; nothing is ever written to a file of
// ours when the keyring is missing.
//
// Thread-safe. Each call blocks its caller, on any thread and also on one without an event loop
// of its own, until the keyring answers or the time-out passes. A keyring that once let a call
// time out is taken as not answering for the rest of this object's life, so later calls fail at
// once instead of waiting again.
class KeychainCredentialStore : public CredentialStore
{
public:
    explicit KeychainCredentialStore(const QString &service,
                                     std::chrono::milliseconds timeout = std::chrono::seconds(5));

    std::optional<QString> readPassword(const QString &key) override;
    bool writePassword(const QString &key, const QString &value) override;
    bool deletePassword(const QString &key) override;
    // Asks the keyring for an entry that is never written.
    bool isAvailable() override;

    // What a call asks of the keyring; public for the job that carries it to the keychain thread.
    enum class Operation { Read, Write, Delete };

private:
    struct Answer
    {
        bool done = false;    // the keyring did what was asked
        bool noEntry = false; // it holds nothing under the key
        QString password;     // what a read found
    };

    // Nothing when the keyring did not answer in time.
    std::optional<Answer> run(Operation operation, const QString &key, const QString &value);

    QString m_service;
    std::chrono::milliseconds m_timeout;
    std::atomic<bool> m_answering{true};
};

} // namespace orvella
