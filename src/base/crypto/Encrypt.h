#pragma once

#include "base/IoResult.h"

#include <QIODevice>
#include <QString>

#include <openssl/types.h>

#include <memory>

namespace orvella {

// The stand-alone card-data encrypter, which the storefront service runs through a pipe: the
// lines "Data=", "PKPath=" and "SavePath=" on standard input give the record, the file of the
// public key (SubjectPublicKeyInfo DER) and the card-data file to write.
class Encrypt
{
public:
    // A write-only filter that passes every byte through a cipher into the underlying device;
    // closing it writes the final block and closes the device. Without a cipher it passes the
    // bytes on unchanged.
    class OvCipherOutputStream : public QIODevice
    {
    public:
        // Takes the cipher context over; the device must outlive the stream.
        OvCipherOutputStream(QIODevice *device, EVP_CIPHER_CTX *cipher);
        explicit OvCipherOutputStream(QIODevice *device);
        ~OvCipherOutputStream() override;

        // Flushes the underlying file device.
        bool flush();
        // Finishes the cipher; a final block that fails (block size, padding) is dropped.
        void close() override;

    protected:
        qint64 readData(char *data, qint64 maxSize) override;
        qint64 writeData(const char *data, qint64 size) override;

    private:
        QIODevice *m_device;
        std::unique_ptr<EVP_CIPHER_CTX, void (*)(EVP_CIPHER_CTX *)> m_cipher;
    };

    Encrypt() = delete;

    // The process's entry: 0 when the card-data file was written, else 1 with the cause on
    // standard error. The arguments are ignored.
    static int main(int argc, char **argv);
    // Reads standard input up to its end or the first line without "=", then encrypts.
    static IoStatus encryptFromSysIn();
    // Writes the card-data file of the text's UTF-8 bytes for the public key, making the output
    // file's folders when missing.
    static IoStatus encrypt(const QString &data, const QString &publicKeyPath, const QString &outputPath);
};

} // namespace orvella
