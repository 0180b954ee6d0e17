#pragma once

#include <QString>

#include <optional>

namespace orvella {

// Passwords kept outside the program's files, by key. Every call blocks until the store answers
// or its time-out has passed, and may come from any thread.
class CredentialStore
{
public:
    virtual ~CredentialStore() = default;

    // The password stored under the key; nothing when none is stored or the store did not answer.
    virtual std::optional<QString> readPassword(const QString &key) = 0;
    // True once the store holds the value under the key.
    virtual bool writePassword(const QString &key, const QString &value) = 0;
    // True once the store holds nothing under the key, also when it held nothing before.
    virtual bool deletePassword(const QString &key) = 0;
    // Whether the store can keep passwords on this machine: it answers, whatever it holds.
    virtual bool isAvailable() = 0;
};

} // namespace orvella
