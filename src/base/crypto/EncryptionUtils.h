#pragma once

#include <QByteArray>
#include <QString>

namespace orvella {

// The password digest that the account flows store and send in place of a password.
class EncryptionUtils
{
public:
    EncryptionUtils() = delete;

    // Two lower-case hexadecimal digits per byte.
    static QString asHex(const QByteArray &bytes);
    // The lower-case hex MD5 digest (32 characters) of the text's UTF-8 bytes; empty, with the
    // cause on standard error, when MD5 is not available.
    static QString md5Hash(const QString &text);
    static QString md5Hash(const QByteArray &bytes);
};

} // namespace orvella
