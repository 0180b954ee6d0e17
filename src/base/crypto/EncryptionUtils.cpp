/*
 * Turns bytes into hex and text into an MD5 digest written in hex. The text overload encodes as
 * UTF-8 and hands on to the byte overload, which loads the providers, fetches MD5 and digests in
 * one call.
 */
#include "base/crypto/EncryptionUtils.h"

#include "base/Console.h"
#include "base/crypto/OpensslProviders.h"

#include <openssl/err.h>
#include <openssl/evp.h>

namespace orvella {

QString EncryptionUtils::asHex(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes.toHex());
}

QString EncryptionUtils::md5Hash(const QString &text)
{
    return md5Hash(text.toUtf8());
}

QString EncryptionUtils::md5Hash(const QByteArray &bytes)
{
    OpensslProviders::load();
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_MD *md5 = EVP_MD_fetch(nullptr, "MD5", nullptr);
    const bool done = md5 != nullptr
                      && EVP_Digest(bytes.constData(), static_cast<size_t>(bytes.size()), digest, &length, md5,
                                    nullptr) == 1;
    // Released before the result is tested, so success and failure share it; a failed fetch passes
    // null, which EVP_MD_free accepts.
    EVP_MD_free(md5);
    if (!done) {
        Console::errorLog(QStringLiteral("COULD NOT FIND MD5 FUNCTION ")
                          + QString::fromLatin1(ERR_error_string(ERR_get_error(), nullptr)));
        return QString(QLatin1String(""));
    }
    return asHex(QByteArray(reinterpret_cast<const char *>(digest), static_cast<qsizetype>(length)));
}

} // namespace orvella
