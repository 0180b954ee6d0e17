#pragma once

#include <QByteArray>
#include <QString>

namespace orvella {

// A password kept as a salted PBKDF2-HMAC-SHA256 hash, so that a setting can hold what a typed
// password must match without holding the password. The stored text reads
// "pbkdf2-sha256$<iterations>$<salt, base64>$<hash, base64>".
class PasswordHash
{
public:
    PasswordHash() = delete;

    static constexpr int DEFAULT_ITERATIONS = 100000;

    // The stored text of the password under a fresh random salt; empty when OpenSSL fails.
    static QString hash(const QString &password);
    // The same under a given salt and iteration count.
    static QString hash(const QString &password, const QByteArray &salt, int iterations);
    // Whether the password hashes to the stored text, compared in constant time; false for a
    // stored text that is not of the form above.
    static bool verify(const QString &password, const QString &stored);
};

} // namespace orvella
