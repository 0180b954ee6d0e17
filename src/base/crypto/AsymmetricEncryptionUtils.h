#pragma once

#include "base/IoResult.h"

#include <QByteArray>
#include <QString>

namespace orvella {

class CardKeyService;

// The card-data key pair: RSA 1024, the private half kept only on the storefront service,
// protected by the account password (8 bytes of salt, then PBES1 with MD5 and DES-CBC over its
// PKCS #8 encoding, 1000 iterations); and the card-data file, which holds the RSA-wrapped
// (PKCS #1 v1.5) Blowfish-CBC key, its IV and the record.
//
// Key texts carry one byte per character (Latin-1); the password counts as its characters' low
// bytes. Private-key bytes are cleansed once an operation is done, and nothing secret is logged
// or written to disk. Stateless; any thread; the service calls block.
class AsymmetricEncryptionUtils
{
public:
    // The failure of a protection opened with a wrong password: its padding, or the bytes it
    // opened into that are no key.
    static constexpr char BAD_PADDING[] = "bad padding";
    static constexpr char NO_PRIVATE_KEY[] = "Private key bytes are null in AsymmetricEncryptionUtils";
    // The longest wrapped key a card-data file may announce; a 1024-bit key wraps into 128.
    static constexpr int MAX_WRAPPED_KEY_LENGTH = 1024;
    // The card-data file's Blowfish key and its IV.
    static constexpr int CARD_KEY_LENGTH = 16;
    static constexpr int CARD_IV_LENGTH = 8;

    // Loads the providers.
    AsymmetricEncryptionUtils();

    // Makes a new key pair, protects the private key with the password and sends both halves,
    // the protected one first, with the digest given, or the stored one when it is null. False,
    // sending nothing, when an encoding came out empty; a failed upload fails the operation.
    static IoResult<bool> createKey(CardKeyService &service, const QString &password, const QString &digest);
    // Salt followed by the ciphertext.
    static IoResult<QByteArray> passwordEncrypt(const QString &password, const QByteArray &data);
    // Fails with BAD_PADDING for a wrong password; fewer than 8 bytes fail too.
    static IoResult<QByteArray> passwordDecrypt(const QString &password, const QByteArray &data);
    // The card-data record of the file, read as Latin-1, with the private key fetched from the
    // service. Fails with NO_PRIVATE_KEY, BAD_PADDING or the failure of reading the file, which
    // stays as it is.
    static IoResult<QString> decrypt(CardKeyService &service, const QString &path, const QString &password);
    // The private key protected anew under the new password and sent; the key pair stays. False
    // when the service gave no key; a wrong old password fails with BAD_PADDING and sends nothing.
    static IoResult<bool> regenerateKey(CardKeyService &service, const QString &oldPassword, const QString &newPassword);
};

} // namespace orvella
