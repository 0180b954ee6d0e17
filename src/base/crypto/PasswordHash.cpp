/*
 * Derives, writes and checks salted password hashes. Both hash and verify go through derive, which
 * reports failure as an empty array. The stored text carries its own salt and iteration count, so
 * verify repeats the derivation with those and a changed default leaves older texts verifiable.
 */
#include "base/crypto/PasswordHash.h"

#include "base/Console.h"
#include "base/crypto/OpensslError.h"
#include "base/crypto/SecretBytes.h"

#include <QStringList>

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

namespace orvella {

namespace {

constexpr char SCHEME[] = "pbkdf2-sha256";
// Applies to new salts; verify accepts a stored salt of another length as long as it is not empty.
constexpr int SALT_LENGTH = 16;
constexpr int HASH_LENGTH = 32;
// Far above what the shipped value needs, low enough that a stored text cannot make a login hang.
constexpr int MAX_ITERATIONS = 10'000'000;

// The derived key, or empty when OpenSSL refuses.
QByteArray derive(const QString &password, const QByteArray &salt, int iterations)
{
    const SecretBytes text(password.toUtf8());
    SecretBytes derived(HASH_LENGTH);
    const int done = PKCS5_PBKDF2_HMAC(reinterpret_cast<const char *>(text.constData()),
                                       int(text.size()),
                                       reinterpret_cast<const unsigned char *>(salt.constData()),
                                       int(salt.size()),
                                       iterations,
                                       EVP_sha256(),
                                       HASH_LENGTH,
                                       derived.data());
    if (done != 1) {
        Console::errorLog(OpensslError::take(QStringLiteral("Deriving a password hash")));
        return QByteArray();
    }
    return derived.bytes();
}

} // namespace

QString PasswordHash::hash(const QString &password)
{
    QByteArray salt(SALT_LENGTH, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char *>(salt.data()), SALT_LENGTH) != 1) {
        Console::errorLog(OpensslError::take(QStringLiteral("Making a password salt")));
        return QString();
    }
    return hash(password, salt, DEFAULT_ITERATIONS);
}

QString PasswordHash::hash(const QString &password, const QByteArray &salt, int iterations)
{
    const QByteArray derived = derive(password, salt, iterations);
    if (derived.isEmpty())
        return QString();
    // Base64 has no '$', so the join can be split back into exactly four parts. The 16-byte salt
    // takes 24 characters and the 32-byte hash 44.
    return QStringList{QString::fromLatin1(SCHEME),
                       QString::number(iterations),
                       QString::fromLatin1(salt.toBase64()),
                       QString::fromLatin1(derived.toBase64())}
        .join(QLatin1Char('$'));
}

bool PasswordHash::verify(const QString &password, const QString &stored)
{
    const QStringList parts = stored.split(QLatin1Char('$'));
    if (parts.size() != 4 || parts.at(0) != QLatin1String(SCHEME))
        return false;
    bool isNumber = false;
    const int iterations = parts.at(1).toInt(&isNumber);
    // Checked before deriving, so counts such as 0 or 10,000,001 are refused without spending any
    // work on them.
    if (!isNumber || iterations < 1 || iterations > MAX_ITERATIONS)
        return false;
    const auto salt = QByteArray::fromBase64Encoding(parts.at(2).toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    const auto expected = QByteArray::fromBase64Encoding(parts.at(3).toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    // The exact hash length matters because the comparison below reads HASH_LENGTH bytes from both
    // arrays.
    if (!salt || salt.decoded.isEmpty() || !expected || expected.decoded.size() != HASH_LENGTH)
        return false;
    const QByteArray derived = derive(password, salt.decoded, iterations);
    // A failed derivation gives an empty array; the size test then yields false before the
    // comparison could read it.
    return derived.size() == HASH_LENGTH
           && CRYPTO_memcmp(derived.constData(), expected.decoded.constData(), HASH_LENGTH) == 0;
}

} // namespace orvella
