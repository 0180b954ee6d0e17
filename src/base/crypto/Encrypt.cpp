/*
 * Enciphers card data into the file that AsymmetricEncryptionUtils::decrypt reads: a 4-byte
 * length, the RSA-wrapped Blowfish key, the IV, then the record. main takes its input as
 * name=value lines on standard input and passes it on to encrypt, which makes a random key and IV,
 * writes the leading parts straight into a memory buffer and sends the record through
 * OvCipherOutputStream. The stream owns the cipher context and must be closed before the buffer is
 * used, because closing writes the final padded block.
 */
#include "base/crypto/Encrypt.h"

#include "base/Console.h"
#include "base/FileUtils.h"
#include "base/crypto/AsymmetricEncryptionUtils.h"
#include "base/crypto/OpensslError.h"
#include "base/crypto/OpensslPointers.h"
#include "base/crypto/OpensslProviders.h"
#include "base/crypto/SecretBytes.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileDevice>
#include <QFileInfo>
#include <QMap>
#include <QTextStream>
#include <QtEndian>

#include <openssl/evp.h>
#include <openssl/rand.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>

namespace orvella {
namespace {

constexpr int kCardKeyLength = AsymmetricEncryptionUtils::CARD_KEY_LENGTH;
constexpr int kIvLength = AsymmetricEncryptionUtils::CARD_IV_LENGTH;

IoResult<PkeyPointer> readPublicKey(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return IoStatus::failure(path, file.errorString());
    const QByteArray der = file.readAll();
    const auto *in = reinterpret_cast<const unsigned char *>(der.constData());
    PkeyPointer key(d2i_PUBKEY(nullptr, &in, static_cast<long>(der.size())), EVP_PKEY_free);
    if (!key || EVP_PKEY_get_base_id(key.get()) != EVP_PKEY_RSA)
        return IoStatus::failure(path, OpensslError::take(QStringLiteral("not an RSA public key")));
    return key;
}

// The key wrapped with RSA and PKCS #1 v1.5 padding: one block.
IoResult<QByteArray> wrapKey(EVP_PKEY *publicKey, const SecretBytes &cardKey)
{
    const PkeyContextPointer context(EVP_PKEY_CTX_new_from_pkey(nullptr, publicKey, nullptr), EVP_PKEY_CTX_free);
    size_t length = 0;
    if (!context || EVP_PKEY_encrypt_init(context.get()) != 1
        || EVP_PKEY_CTX_set_rsa_padding(context.get(), RSA_PKCS1_PADDING) != 1
        || EVP_PKEY_encrypt(context.get(), nullptr, &length, cardKey.constData(),
                            static_cast<size_t>(cardKey.size())) != 1)
        return IoStatus::failure(OpensslError::take(QStringLiteral("RSA encryption")));
    QByteArray wrapped(static_cast<qsizetype>(length), '\0');
    if (EVP_PKEY_encrypt(context.get(), reinterpret_cast<unsigned char *>(wrapped.data()), &length,
                         cardKey.constData(), static_cast<size_t>(cardKey.size())) != 1)
        return IoStatus::failure(OpensslError::take(QStringLiteral("RSA encryption")));
    wrapped.truncate(static_cast<qsizetype>(length));
    return wrapped;
}

// The caller owns the returned context and hands it to OvCipherOutputStream, which frees it; on
// failure it is freed here.
IoResult<EVP_CIPHER_CTX *> blowfishEncryption(const SecretBytes &cardKey, const unsigned char *iv)
{
    const CipherPointer cipher(EVP_CIPHER_fetch(nullptr, "BF-CBC", nullptr), EVP_CIPHER_free);
    EVP_CIPHER_CTX *context = EVP_CIPHER_CTX_new();
    // Blowfish takes keys of varying length, so the cipher is set first, then the key length, and
    // only then the key, which is read with that length.
    if (!cipher || !context || EVP_EncryptInit_ex2(context, cipher.get(), nullptr, nullptr, nullptr) != 1
        || EVP_CIPHER_CTX_set_key_length(context, kCardKeyLength) != 1
        || EVP_EncryptInit_ex2(context, nullptr, cardKey.constData(), iv, nullptr) != 1) {
        EVP_CIPHER_CTX_free(context);
        return IoStatus::failure(OpensslError::take(QStringLiteral("Blowfish")));
    }
    return context;
}

} // namespace

Encrypt::OvCipherOutputStream::OvCipherOutputStream(QIODevice *device, EVP_CIPHER_CTX *cipher)
    : m_device(device)
    , m_cipher(cipher, EVP_CIPHER_CTX_free)
{
    QIODevice::open(QIODevice::WriteOnly | QIODevice::Unbuffered);
}

Encrypt::OvCipherOutputStream::OvCipherOutputStream(QIODevice *device)
    : OvCipherOutputStream(device, nullptr)
{}

// QIODevice's own destructor does not close, so without this a stream left open would lose its
// last block. The device must therefore outlive the stream.
Encrypt::OvCipherOutputStream::~OvCipherOutputStream()
{
    if (isOpen())
        close();
}

bool Encrypt::OvCipherOutputStream::flush()
{
    // A device that is no file, such as the QBuffer in encrypt, has nothing to flush and counts as
    // flushed.
    auto *file = qobject_cast<QFileDevice *>(m_device);
    return file == nullptr || file->flush();
}

// The final block must reach the device before that is flushed and closed. The guard lets encrypt
// close the stream and the destructor run afterwards without finishing the cipher twice.
void Encrypt::OvCipherOutputStream::close()
{
    if (!isOpen())
        return;
    if (m_cipher) {
        unsigned char last[EVP_MAX_BLOCK_LENGTH];
        int length = 0;
        if (EVP_CipherFinal_ex(m_cipher.get(), last, &length) == 1)
            m_device->write(reinterpret_cast<const char *>(last), length);
        else
            OpensslError::take(QString());
    }
    flush();
    m_device->close();
    QIODevice::close();
}

qint64 Encrypt::OvCipherOutputStream::readData(char *, qint64)
{
    return -1;
}

qint64 Encrypt::OvCipherOutputStream::writeData(const char *data, qint64 size)
{
    if (!m_cipher)
        return m_device->write(data, size) == size ? size : -1;
    QByteArray output(static_cast<qsizetype>(size) + EVP_MAX_BLOCK_LENGTH, '\0');
    int length = 0;
    if (EVP_CipherUpdate(m_cipher.get(), reinterpret_cast<unsigned char *>(output.data()), &length,
                         reinterpret_cast<const unsigned char *>(data), static_cast<int>(size)) != 1) {
        setErrorString(OpensslError::take(QStringLiteral("Cipher")));
        return -1;
    }
    if (m_device->write(output.constData(), length) != length) {
        setErrorString(m_device->errorString());
        return -1;
    }
    // The cipher holds back an incomplete block, so length may be less than size: a first write of
    // 13 bytes puts out 8 and keeps 5. Reporting size tells QIODevice that the input was taken
    // whole.
    return size;
}

int Encrypt::main(int, char **)
{
    const IoStatus done = encryptFromSysIn();
    if (done)
        return 0;
    Console::errorLog(done.errorMessage());
    return 1;
}

IoStatus Encrypt::encryptFromSysIn()
{
    OpensslProviders::load();
    QTextStream input(stdin);
    QMap<QString, QString> values;
    QString line;
    while (input.readLineInto(&line)) {
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        // A line without an equals sign, a blank one included, ends the input. Only the first sign
        // splits: Data=a=b gives the value a=b, and a repeated name keeps its last value.
        if (equals < 0)
            break;
        values.insert(line.left(equals), line.mid(equals + 1));
    }
    if (input.status() == QTextStream::ReadCorruptData) {
        Console::log(QStringLiteral("IO error trying to read input stream from php pipe"));
        return IoStatus::failure(QStringLiteral("IO error trying to read input stream from php pipe"));
    }
    // Presence is what counts: an empty value passes here, though an empty SavePath is refused in
    // encrypt.
    for (const char *key : {"Data", "PKPath", "SavePath"}) {
        if (!values.contains(QLatin1String(key)))
            return IoStatus::failure(QStringLiteral("No value for ") + QLatin1String(key));
    }
    return encrypt(values.value(QStringLiteral("Data")), values.value(QStringLiteral("PKPath")),
                   values.value(QStringLiteral("SavePath")));
}

IoStatus Encrypt::encrypt(const QString &data, const QString &publicKeyPath, const QString &outputPath)
{
    if (!OpensslProviders::load())
        return IoStatus::failure(QStringLiteral("The cryptography provider is not available"));
    const IoResult<PkeyPointer> publicKey = readPublicKey(publicKeyPath);
    if (!publicKey)
        return publicKey.status();
    if (outputPath.isEmpty() || !QDir().mkpath(QFileInfo(outputPath).absolutePath()))
        return IoStatus::failure(outputPath, QStringLiteral("its folder cannot be made"));
    // Made whole in memory: the card data's file is the owner's alone from its first byte.
    QBuffer output;
    output.open(QIODevice::WriteOnly);

    SecretBytes cardKey(kCardKeyLength);
    unsigned char iv[kIvLength];
    // The key must stay secret and comes from OpenSSL's private generator; the IV is stored in the
    // clear.
    if (RAND_priv_bytes(cardKey.data(), kCardKeyLength) != 1 || RAND_bytes(iv, kIvLength) != 1)
        return IoStatus::failure(OpensslError::take(QStringLiteral("Random bytes")));
    const IoResult<QByteArray> wrapped = wrapKey(publicKey.value().get(), cardKey);
    if (!wrapped)
        return wrapped.status();
    // Until the stream below takes the context, nothing frees it, so no return may come in
    // between.
    const IoResult<EVP_CIPHER_CTX *> cipher = blowfishEncryption(cardKey, iv);
    if (!cipher)
        return cipher.status();

    char length[4];
    // A 128-byte wrapped key gives 00 00 00 80. With 5 bytes of data the file is 4 + 128 + 8 + 8 =
    // 148 bytes.
    qToBigEndian<qint32>(static_cast<qint32>(wrapped.value().size()), length);
    OvCipherOutputStream stream(&output, cipher.value());
    const bool written = output.write(length, 4) == 4 && output.write(wrapped.value()) == wrapped.value().size()
                         && output.write(reinterpret_cast<const char *>(iv), kIvLength) == kIvLength
                         && stream.write(data.toUtf8()) >= 0;
    // The last block enters the buffer only here. QBuffer keeps its contents after closing, so
    // output.data() can still be read below.
    stream.close();
    if (!written)
        return IoStatus::failure(outputPath, QStringLiteral("the card data could not be enciphered"));
    return FileUtils::writePrivateFile(outputPath, output.data());
}

} // namespace orvella
