/*
 * Makes, protects and opens the RSA key pair behind card-data files, and reads such a file back.
 * The private key travels as PKCS #8 bytes enciphered under a password: passwordEncrypt makes that
 * form, and passwordDecrypt followed by decodeOpenedKey undoes it. Both directions share
 * deriveDesKeyAndIv and runCipher, which serves the Blowfish record as well. Nothing is kept
 * between calls; account, digest and stored key come from the CardKeyService passed in. The
 * providers must be loaded first, since DES and Blowfish come from OpenSSL's legacy one.
 */
#include "base/crypto/AsymmetricEncryptionUtils.h"

#include "base/Console.h"
#include "base/crypto/CardKeyService.h"
#include "base/crypto/OpensslError.h"
#include "base/crypto/OpensslPointers.h"
#include "base/crypto/OpensslProviders.h"
#include "base/crypto/SecretBytes.h"

#include <QFile>
#include <QtEndian>

#include <openssl/evp.h>
#include <openssl/rand.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>

#include <memory>

namespace orvella {
namespace {

// The salt length and the iteration count are part of the stored format: a private key protected
// with other values would no longer open.
constexpr int kSaltLength = 8;
constexpr int kIterations = 1000;
constexpr int kRsaBits = 1024;
using MdPointer = std::unique_ptr<EVP_MD, decltype(&EVP_MD_free)>;

// A successful createKey logs 1, 2, 6, 9, 10, 11, then 12 only when the caller gave a digest, then
// 13, 14 and 15 from uploadBoth; an empty encoding ends the run with 16 after 9.
void progress(int step)
{
    Console::log(QStringLiteral("AsymmetricEncryptionUtils.createKey()") + QString::number(step));
}

IoStatus providersMissing()
{
    return IoStatus::failure(QStringLiteral("The cryptography provider is not available"));
}

// The characters' low bytes.
SecretBytes passwordBytes(const QString &password)
{
    // One byte results from each UTF-16 unit, not its UTF-8 form: U+00E9 gives E9, and U+0141
    // gives 41, the same as the letter A. Altering this would leave keys already stored
    // unopenable.
    SecretBytes bytes(password.size());
    for (qsizetype i = 0; i < password.size(); ++i)
        bytes.data()[i] = static_cast<unsigned char>(password.at(i).unicode() & 0xFF);
    return bytes;
}

// PBKDF1 with MD5: the digest of password and salt, digested again up to the iteration count;
// its first half is the DES key, its second the IV.
IoStatus deriveDesKeyAndIv(const QString &password, const unsigned char *salt, SecretBytes &derived)
{
    const MdPointer md5(EVP_MD_fetch(nullptr, "MD5", nullptr), EVP_MD_free);
    if (!md5)
        return IoStatus::failure(OpensslError::take(QStringLiteral("MD5")));
    const SecretBytes passwordData = passwordBytes(password);
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    bool done = context && EVP_DigestInit_ex(context.get(), md5.get(), nullptr) == 1
                && EVP_DigestUpdate(context.get(), passwordData.constData(), static_cast<size_t>(passwordData.size())) == 1
                && EVP_DigestUpdate(context.get(), salt, kSaltLength) == 1
                && EVP_DigestFinal_ex(context.get(), digest, &length) == 1;
    // The digest above counts as the first iteration, so i runs from 1 to 999 to reach 1000. Input
    // and output may share a buffer, because the digest is written only after the input has been
    // absorbed.
    for (int i = 1; done && i < kIterations; ++i)
        done = EVP_Digest(digest, length, digest, &length, md5.get(), nullptr) == 1;
    // MD5 yields exactly 16 bytes: 0 to 7 become the key and 8 to 15 the IV. On failure derived
    // stays as the caller passed it.
    if (done)
        derived.reset(QByteArray(reinterpret_cast<const char *>(digest), 16));
    // The stack copy is key material too, so it is wiped before either return.
    OPENSSL_cleanse(digest, sizeof digest);
    if (!done)
        return IoStatus::failure(OpensslError::take(QStringLiteral("PBES1 key derivation")));
    return IoStatus::success();
}

// One pass of a legacy-provider CBC cipher with PKCS #5 padding; a failed final block is a wrong
// key's bad padding.
IoResult<QByteArray> runCipher(const char *name,
                               const unsigned char *key,
                               const unsigned char *iv,
                               const unsigned char *input,
                               qsizetype inputLength,
                               bool encrypting)
{
    const CipherPointer cipher(EVP_CIPHER_fetch(nullptr, name, nullptr), EVP_CIPHER_free);
    const CipherContextPointer context(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    if (!cipher || !context
        || EVP_CipherInit_ex2(context.get(), cipher.get(), key, iv, encrypting ? 1 : 0, nullptr) != 1)
        return IoStatus::failure(OpensslError::take(QString::fromLatin1(name)));
    // Update and final together can write up to one block more than the input. Enciphering 16
    // bytes with an 8-byte block gives 24, since input that already fills its blocks gets a whole
    // block of padding; 13 bytes give 16.
    QByteArray output(inputLength + EVP_CIPHER_get_block_size(cipher.get()), '\0');
    auto *out = reinterpret_cast<unsigned char *>(output.data());
    int written = 0;
    int last = 0;
    if (EVP_CipherUpdate(context.get(), out, &written, input, static_cast<int>(inputLength)) != 1)
        return IoStatus::failure(OpensslError::take(QString::fromLatin1(name)));
    // When deciphering, empty input or a length that is no multiple of the block fails here too.
    // Update may already have written deciphered blocks, so the buffer is wiped, and callers get
    // the one fixed text they can recognise.
    if (EVP_CipherFinal_ex(context.get(), out + written, &last) != 1) {
        OpensslError::take(QString());
        OPENSSL_cleanse(output.data(), static_cast<size_t>(output.size()));
        return IoStatus::failure(QString::fromLatin1(AsymmetricEncryptionUtils::BAD_PADDING));
    }
    output.truncate(written + last);
    return output;
}

IoResult<QByteArray> desWithPassword(const QString &password, const unsigned char *salt, const unsigned char *input,
                                     qsizetype inputLength, bool encrypting)
{
    SecretBytes derived;
    const IoStatus derivation = deriveDesKeyAndIv(password, salt, derived);
    if (!derivation)
        return derivation;
    return runCipher("DES-CBC", derived.constData(), derived.constData() + 8, input, inputLength, encrypting);
}

// The PKCS #8 PrivateKeyInfo encoding.
QByteArray privateKeyInfo(EVP_PKEY *key)
{
    std::unique_ptr<PKCS8_PRIV_KEY_INFO, decltype(&PKCS8_PRIV_KEY_INFO_free)> info(EVP_PKEY2PKCS8(key),
                                                                                     PKCS8_PRIV_KEY_INFO_free);
    const int length = info ? i2d_PKCS8_PRIV_KEY_INFO(info.get(), nullptr) : -1;
    if (length <= 0)
        return QByteArray();
    QByteArray der(length, '\0');
    // i2d moves the pointer it is given past the bytes it wrote, hence a separate variable instead
    // of the array's own pointer.
    auto *out = reinterpret_cast<unsigned char *>(der.data());
    i2d_PKCS8_PRIV_KEY_INFO(info.get(), &out);
    return der;
}

// The X.509 form of the public half, measured first with a null output and then written.
// Encrypt.cpp reads this same form with d2i_PUBKEY. An empty array stands for failure.
QByteArray subjectPublicKeyInfo(EVP_PKEY *key)
{
    const int length = i2d_PUBKEY(key, nullptr);
    if (length <= 0)
        return QByteArray();
    QByteArray der(length, '\0');
    auto *out = reinterpret_cast<unsigned char *>(der.data());
    i2d_PUBKEY(key, &out);
    return der;
}

// The private key that a protection opened into. A wrong password leaves valid padding about once
// in 256 tries, and then bytes that are no key: that is the same wrong password, and it must not
// read as a fault of the key or be protected anew under another password.
IoResult<PkeyPointer> decodeOpenedKey(const SecretBytes &der)
{
    const unsigned char *in = der.constData();
    std::unique_ptr<PKCS8_PRIV_KEY_INFO, decltype(&PKCS8_PRIV_KEY_INFO_free)> info(
        d2i_PKCS8_PRIV_KEY_INFO(nullptr, &in, static_cast<long>(der.size())), PKCS8_PRIV_KEY_INFO_free);
    PkeyPointer key(info ? EVP_PKCS82PKEY(info.get()) : nullptr, EVP_PKEY_free);
    // A key of another algorithm that happens to parse is treated like unreadable bytes, because
    // createKey makes only RSA keys.
    if (!key || EVP_PKEY_get_base_id(key.get()) != EVP_PKEY_RSA) {
        OpensslError::take(QString());
        return IoStatus::failure(QString::fromLatin1(AsymmetricEncryptionUtils::BAD_PADDING));
    }
    return key;
}

// The protected private key of the account, opened with the password.
IoResult<PkeyPointer> fetchPrivateKey(CardKeyService &service, const QString &password)
{
    IoResult<QByteArray> fetched = service.downloadPrivateKey(service.accountId(), service.storedDigest());
    if (!fetched)
        return fetched.status();
    // An empty answer is a download that succeeded but carries no key. It is caught before
    // passwordDecrypt, which would report it as data shorter than its salt.
    if (fetched.value().isEmpty())
        return IoStatus::failure(QString::fromLatin1(AsymmetricEncryptionUtils::NO_PRIVATE_KEY));
    IoResult<QByteArray> opened = AsymmetricEncryptionUtils::passwordDecrypt(password, fetched.value());
    if (!opened)
        return opened.status();
    const SecretBytes der(std::move(opened).value());
    return decodeOpenedKey(der);
}

// Reads from the file's current position and moves it on, so successive calls walk through the
// file's parts. A short read and a read error (-1) end in the same failure.
IoStatus readExactly(QFile &file, char *into, qint64 length)
{
    if (file.read(into, length) != length)
        return IoStatus::failure(file.fileName(), QStringLiteral("the card-data file is too short"));
    return IoStatus::success();
}

// The Blowfish key of the card-data file, unwrapped with the private key.
IoStatus unwrapCardKey(QFile &file, EVP_PKEY *privateKey, SecretBytes &cardKey)
{
    char lengthBytes[4];
    IoStatus read = readExactly(file, lengthBytes, 4);
    if (!read)
        return read;
    // The length is big-endian and signed: 00 00 00 80 means 128, while FF FF FF FF means -1 and
    // is refused. The range test comes before the allocation, so the file cannot ask for a huge or
    // negative size.
    const qint32 wrappedLength = qFromBigEndian<qint32>(lengthBytes);
    if (wrappedLength < 1 || wrappedLength > AsymmetricEncryptionUtils::MAX_WRAPPED_KEY_LENGTH)
        return IoStatus::failure(file.fileName(), QStringLiteral("the wrapped key length is out of range"));
    QByteArray wrapped(wrappedLength, '\0');
    read = readExactly(file, wrapped.data(), wrappedLength);
    if (!read)
        return read;
    const PkeyContextPointer context(EVP_PKEY_CTX_new_from_pkey(nullptr, privateKey, nullptr), EVP_PKEY_CTX_free);
    size_t length = 0;
    const auto *in = reinterpret_cast<const unsigned char *>(wrapped.constData());
    // With a null output the decrypt call only reports the room needed, 128 bytes for a 1024-bit
    // key.
    if (!context || EVP_PKEY_decrypt_init(context.get()) != 1
        || EVP_PKEY_CTX_set_rsa_padding(context.get(), RSA_PKCS1_PADDING) != 1
        || EVP_PKEY_decrypt(context.get(), nullptr, &length, in, static_cast<size_t>(wrapped.size())) != 1)
        return IoStatus::failure(OpensslError::take(QStringLiteral("RSA decryption")));
    cardKey.reset(QByteArray(static_cast<qsizetype>(length), '\0'));
    if (EVP_PKEY_decrypt(context.get(), cardKey.data(), &length, in, static_cast<size_t>(wrapped.size())) != 1)
        return IoStatus::failure(OpensslError::take(QStringLiteral("RSA decryption")));
    // The second call sets length to the bytes really recovered, 16 for a Blowfish key; the spare
    // room is cut off so that decrypt can check the size. The file is left positioned at the IV.
    cardKey.truncate(static_cast<qsizetype>(length));
    return IoStatus::success();
}

// The public half goes out only after the protected private one was accepted; a refused private
// upload ends the exchange.
IoStatus uploadBoth(CardKeyService &service, const QString &digest, const QByteArray &protectedKey,
                    const QByteArray &publicKey)
{
    const QString accountId = service.accountId();
    progress(13);
    const IoStatus privateSent = service.uploadPrivateKey(accountId, digest, protectedKey);
    if (!privateSent)
        return privateSent;
    progress(14);
    const IoStatus publicSent = service.uploadPublicKey(accountId, publicKey);
    if (!publicSent)
        return publicSent;
    progress(15);
    return IoStatus::success();
}

} // namespace

AsymmetricEncryptionUtils::AsymmetricEncryptionUtils()
{
    OpensslProviders::load();
}

IoResult<bool> AsymmetricEncryptionUtils::createKey(CardKeyService &service, const QString &password,
                                                    const QString &digest)
{
    progress(1);
    if (!OpensslProviders::load())
        return providersMissing();
    const PkeyPointer key(EVP_PKEY_Q_keygen(nullptr, nullptr, "RSA", static_cast<size_t>(kRsaBits)), EVP_PKEY_free);
    if (!key)
        return IoStatus::failure(OpensslError::take(QStringLiteral("RSA key generation")));
    progress(2);
    const SecretBytes privateDer(privateKeyInfo(key.get()));
    IoResult<QByteArray> protectedKey = passwordEncrypt(password, privateDer.bytes());
    if (!protectedKey)
        return protectedKey.status();
    progress(6);
    const QByteArray publicKey = subjectPublicKeyInfo(key.get());
    progress(9);
    // An empty private encoding has to be tested itself: enciphered, it would still come out as 16
    // bytes, 8 of salt and one block of padding.
    if (privateDer.isEmpty() || protectedKey.value().isEmpty() || publicKey.isEmpty()) {
        progress(16);
        return false;
    }
    progress(10);
    // Null and empty differ: an empty but non-null digest is sent as given, and only a null one is
    // replaced by the stored digest.
    const QString sentDigest = digest.isNull() ? service.storedDigest() : digest;
    progress(11);
    if (!digest.isNull())
        progress(12);
    const IoStatus sent = uploadBoth(service, sentDigest, protectedKey.value(), publicKey);
    if (!sent)
        return sent;
    return true;
}

IoResult<QByteArray> AsymmetricEncryptionUtils::passwordEncrypt(const QString &password, const QByteArray &data)
{
    if (!OpensslProviders::load())
        return providersMissing();
    unsigned char salt[kSaltLength];
    if (RAND_bytes(salt, kSaltLength) != 1)
        return IoStatus::failure(OpensslError::take(QStringLiteral("Salt")));
    IoResult<QByteArray> cipherText = desWithPassword(password, salt, reinterpret_cast<const unsigned char *>(data.constData()),
                                                      data.size(), true);
    if (!cipherText)
        return cipherText;
    // The salt goes in front in the clear, where passwordDecrypt looks for it: 20 bytes of data
    // pad to 24 and give 32 in total.
    return QByteArray(QByteArray(reinterpret_cast<const char *>(salt), kSaltLength) + cipherText.value());
}

IoResult<QByteArray> AsymmetricEncryptionUtils::passwordDecrypt(const QString &password, const QByteArray &data)
{
    if (!OpensslProviders::load())
        return providersMissing();
    // Exactly 8 bytes pass this test and leave an empty ciphertext, which runCipher then refuses
    // as bad padding.
    if (data.size() < kSaltLength)
        return IoStatus::failure(QStringLiteral("The protected data is shorter than its salt"));
    const auto *bytes = reinterpret_cast<const unsigned char *>(data.constData());
    return desWithPassword(password, bytes, bytes + kSaltLength, data.size() - kSaltLength, false);
}

IoResult<QString> AsymmetricEncryptionUtils::decrypt(CardKeyService &service, const QString &path,
                                                     const QString &password)
{
    if (!OpensslProviders::load())
        return providersMissing();
    const IoResult<PkeyPointer> privateKey = fetchPrivateKey(service, password);
    if (!privateKey)
        return privateKey.status();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return IoStatus::failure(path, file.errorString());
    SecretBytes cardKey;
    // unwrapCardKey, the IV read and readAll share the file's position and must run in this order.
    // With a 128-byte wrapped key the IV sits at offsets 132 to 139 and the ciphertext starts at
    // 140.
    const IoStatus unwrapped = unwrapCardKey(file, privateKey.value().get(), cardKey);
    if (!unwrapped)
        return unwrapped;
    char iv[AsymmetricEncryptionUtils::CARD_IV_LENGTH];
    const IoStatus ivRead = readExactly(file, iv, AsymmetricEncryptionUtils::CARD_IV_LENGTH);
    if (!ivRead)
        return ivRead;
    const QByteArray cipherText = file.readAll();
    // runCipher receives a bare pointer and OpenSSL reads Blowfish's default 16 key bytes from it,
    // so a shorter key would be read past its end.
    if (cardKey.size() != CARD_KEY_LENGTH)
        return IoStatus::failure(path, QStringLiteral("the wrapped key is not a 128-bit Blowfish key"));
    const IoResult<QByteArray> record
        = runCipher("BF-CBC", cardKey.constData(), reinterpret_cast<const unsigned char *>(iv),
                    reinterpret_cast<const unsigned char *>(cipherText.constData()), cipherText.size(), false);
    if (!record)
        return record.status();
    return QString::fromLatin1(record.value());
}

IoResult<bool> AsymmetricEncryptionUtils::regenerateKey(CardKeyService &service, const QString &oldPassword,
                                                        const QString &newPassword)
{
    if (!OpensslProviders::load())
        return providersMissing();
    // Read once and used for both the download and the upload, so the key goes back under the
    // account and digest it came from.
    const QString accountId = service.accountId();
    const QString digest = service.storedDigest();
    IoResult<QByteArray> fetched = service.downloadPrivateKey(accountId, digest);
    if (!fetched)
        return fetched.status();
    if (fetched.value().isEmpty())
        return false;
    IoResult<QByteArray> opened = passwordDecrypt(oldPassword, fetched.value());
    if (!opened)
        return opened.status();
    const SecretBytes der(std::move(opened).value());
    // The decoded key serves only as a test; what is enciphered again is der itself. Without the
    // test, garbage that a wrong password left with valid-looking padding would be uploaded in
    // place of the good key.
    const IoResult<PkeyPointer> key = decodeOpenedKey(der);
    if (!key)
        return key.status();
    const IoResult<QByteArray> protectedAgain = passwordEncrypt(newPassword, der.bytes());
    if (!protectedAgain)
        return protectedAgain.status();
    const IoStatus sent = service.uploadPrivateKey(accountId, digest, protectedAgain.value());
    if (!sent)
        return sent;
    return true;
}

} // namespace orvella
