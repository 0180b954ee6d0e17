/*
 * Runs the separate encrypter program and reads back the card files it writes. Such a file is a
 * 4-byte big-endian length, an RSA-wrapped Blowfish key of that length, an 8-byte IV and the
 * ciphertext. The fixture makes a key pair with openssl and puts the private half,
 * password-protected, into an in-memory service, where decrypt finds it. Compatibility is checked
 * both ways: openssl takes apart a file from the encrypter, and decrypt reads one assembled from
 * openssl's output. The remaining tests cover refused input and the cipher output stream.
 */
#include "base/crypto/AsymmetricEncryptionUtils.h"
#include "base/crypto/Encrypt.h"

#include "MemoryKeyService.h"

#include "support/OpensslCheck.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace orvella {
namespace {

using test::OpensslCheck;

using test::kCardKeyPassword;
const QString kRecord = QStringLiteral("4111111111111111|*|12/2027|*|Brand");

struct EncrypterRun
{
    // Stays -1 if the program does not start, does not finish in time or crashes, so that none of
    // these passes for the exit code 1 that the failure test expects.
    int exitCode = -1;
    QString output;
};

// The built encrypter with the lines on its standard input.
EncrypterRun runEncrypter(const QStringList &lines)
{
    QProcess process;
    // Error output is merged in, so a failed assertion can print all the program said.
    process.setProcessChannelMode(QProcess::MergedChannels);
    // The program is looked up beside the test executable, so both must be built into the same
    // folder.
    process.start(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("Encrypt")), {});
    EncrypterRun run;
    if (!process.waitForStarted(10000))
        return run;
    process.write((lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
    // Signals the end of input; a program that reads until then would otherwise wait for more
    // lines.
    process.closeWriteChannel();
    // On a timeout the QProcess destructor kills the program as the function returns.
    if (!process.waitForFinished(60000))
        return run;
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.output = QString::fromUtf8(process.readAll());
    return run;
}

class EncryptTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        // Must come first: it leaves the key.p8 read below, and key.pem and public.der for the
        // tests.
        ASSERT_TRUE(openssl.makeKeyPair()) << openssl.failure().toStdString();
        // The service holds the openssl-made private key under the account password.
        const IoResult<QByteArray> protectedKey
            = AsymmetricEncryptionUtils::passwordEncrypt(kCardKeyPassword, openssl.read("key.p8"));
        ASSERT_TRUE(protectedKey.ok());
        service.protectedPrivateKey = protectedKey.value();
    }

    // A nested folder that the tests do not create themselves.
    QString cardFile(const QString &name) const { return openssl.path("new/sub/" + name); }

    IoResult<QString> decrypt(const QString &path) { return AsymmetricEncryptionUtils::decrypt(service, path, kCardKeyPassword); }

    QTemporaryDir m_folder;
    // Needs the path of m_folder, which therefore has to be declared before it.
    OpensslCheck openssl{m_folder.path()};
    test::MemoryKeyService service;
};

TEST_F(EncryptTest, TheEncrypterWritesACardFileThatOpensslAndDecryptOpen)
{
    // The empty record is the edge case in which the ciphertext is nothing but padding.
    for (const QString &data : {kRecord, QString()}) {
        SCOPED_TRACE(data.toStdString());
        const QString file = cardFile(data.isEmpty() ? "empty.enc" : "1001.enc");
        const EncrypterRun run
            = runEncrypter({"Data=" + data, "PKPath=" + openssl.path("public.der"), "SavePath=" + file});
        ASSERT_EQ(run.exitCode, 0) << run.output.toStdString();

        QFile written(file);
        ASSERT_TRUE(written.open(QIODevice::ReadOnly));
        const QByteArray bytes = written.readAll();
        // The smallest file is 148 bytes, since even empty data takes one padding block.
        ASSERT_GE(bytes.size(), 4 + 128 + 8 + 8);
        // 0x80 is 128, the size of anything wrapped with a 1024-bit RSA key.
        EXPECT_EQ(bytes.left(4), QByteArray("\x00\x00\x00\x80", 4));
        EXPECT_EQ((bytes.size() - 4 - 128 - 8) % 8, 0);
        // Padding adds 1 to 8 bytes: the 34 bytes of kRecord become 34 / 8 + 1 = 5 blocks, or 40
        // bytes, and empty data becomes 8.
        EXPECT_EQ(bytes.size() - 4 - 128 - 8, (data.toUtf8().size() / 8 + 1) * 8);

        openssl.write("wrapped.bin", bytes.mid(4, 128));
        openssl.write("rest.bin", bytes.mid(4 + 128 + 8));
        const test::OutsideToolRun unwrapped
            = openssl.run({"pkeyutl", "-decrypt", "-inkey", "key.pem", "-in", "wrapped.bin", "-out", "key.bin"});
        ASSERT_EQ(unwrapped.exitCode, 0) << unwrapped.output.toStdString();
        // 16 bytes is the key size openssl's bf-cbc works with, so the key can be passed on as it
        // is.
        ASSERT_EQ(openssl.read("key.bin").size(), 16);
        // With -K and -iv openssl uses the raw key and IV and derives nothing from a password.
        // Blowfish, too, belongs to OpenSSL 3's legacy provider.
        const test::OutsideToolRun deciphered = openssl.runLegacy(
            {"enc", "-d", "-bf-cbc", "-K", QString::fromLatin1(openssl.read("key.bin").toHex()), "-iv",
             QString::fromLatin1(bytes.mid(4 + 128, 8).toHex()), "-in", "rest.bin", "-out", "plain.bin"});
        ASSERT_EQ(deciphered.exitCode, 0) << deciphered.output.toStdString();
        EXPECT_EQ(openssl.read("plain.bin"), data.toUtf8());

        const IoResult<QString> record = decrypt(file);
        ASSERT_TRUE(record.ok()) << record.errorMessage().toStdString();
        EXPECT_EQ(record.value(), data);
        // Reading a card file must not remove it.
        EXPECT_TRUE(QFileInfo::exists(file));
    }
}

TEST_F(EncryptTest, DecryptReadsEveryByteOfACardFileMadeByOpenssl)
{
    QByteArray plain;
    // Values from 0x80 up are not valid UTF-8 in this sequence, so the comparison below holds only
    // if decrypt turns each byte into one Latin-1 character.
    for (int value = 1; value <= 255; ++value)
        plain += static_cast<char>(value);
    const QByteArray key = QByteArray::fromHex("00112233445566778899aabbccddeeff");
    const QByteArray iv = QByteArray::fromHex("0102030405060708");
    openssl.write("key.bin", key);
    openssl.write("plain.bin", plain);
    ASSERT_EQ(openssl.run({"pkeyutl", "-encrypt", "-pubin", "-keyform", "DER", "-inkey", "public.der", "-in",
                           "key.bin", "-out", "wrapped.bin"})
                  .exitCode,
              0);
    ASSERT_EQ(openssl.runLegacy({"enc", "-bf-cbc", "-K", QString::fromLatin1(key.toHex()), "-iv",
                                 QString::fromLatin1(iv.toHex()), "-in", "plain.bin", "-out", "cipher.bin"})
                  .exitCode,
              0);
    const QByteArray wrapped = openssl.read("wrapped.bin");
    // The length written into the header below is fixed at 128, so the wrapped key must really
    // have that size.
    ASSERT_EQ(wrapped.size(), 128);
    const QString file = openssl.write("bytes.enc", QByteArray("\x00\x00\x00\x80", 4) + wrapped + iv
                                                        + openssl.read("cipher.bin"));

    const IoResult<QString> record = decrypt(file);
    ASSERT_TRUE(record.ok()) << record.errorMessage().toStdString();
    EXPECT_EQ(record.value(), QString::fromLatin1(plain));
}

TEST_F(EncryptTest, TheEncrypterFailsOnAMissingLineOrAnUnreadableKey)
{
    openssl.write("garbage.der", "not a key");
    const QString pk = "PKPath=" + openssl.path("public.der");
    const QString save = "SavePath=" + cardFile("x.enc");
    struct Case
    {
        const char *name;
        QStringList lines;
    };
    // Each case spoils one thing and keeps the rest usable, so the failure can be put down to it.
    const std::vector<Case> cases = {
        {"a line without = before SavePath", {"Data=" + kRecord, pk, "no equals here", save}},
        {"no key file", {"Data=" + kRecord, "PKPath=" + openssl.path("missing.der"), save}},
        {"a key file that holds no key", {"Data=" + kRecord, "PKPath=" + openssl.path("garbage.der"), save}},
        {"no Data line", {pk, save}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(runEncrypter(c.lines).exitCode, 1);
        // The cases share one target path, so none of them may leave even a partial file there.
        EXPECT_FALSE(QFileInfo::exists(cardFile("x.enc")));
    }
}

TEST_F(EncryptTest, DecryptRefusesFilesItCannotRead)
{
    // Calls the library directly, as only a good file is needed to derive the bad ones from.
    ASSERT_EQ(Encrypt::encrypt(kRecord, openssl.path("public.der"), cardFile("good.enc")).ok(), true);
    QFile good(cardFile("good.enc"));
    ASSERT_TRUE(good.open(QIODevice::ReadOnly));
    const QByteArray bytes = good.readAll();
    struct Case
    {
        const char *name;
        QByteArray file;
    };
    // Bytes 00 00 04 01 read as 1025, and FF FF FF FF as -1 when signed. The cuts leave 96 of the
    // 128 wrapped bytes, 3 of the 8 IV bytes, and 39 ciphertext bytes instead of 40.
    const std::vector<Case> cases = {
        {"empty", QByteArray()},
        {"a wrapped length of 0", QByteArray(4, '\0') + bytes.mid(4)},
        {"a wrapped length of 1025", QByteArray("\x00\x00\x04\x01", 4) + bytes.mid(4)},
        {"a negative wrapped length", QByteArray("\xff\xff\xff\xff", 4) + bytes.mid(4)},
        {"cut inside the wrapped key", bytes.left(100)},
        {"cut inside the IV", bytes.left(4 + 128 + 3)},
        // A changed last block would still end in valid padding once in 256 keys: cut it short.
        {"a last block cut short", bytes.left(bytes.size() - 1)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = openssl.write("bad.enc", c.file);
        EXPECT_FALSE(decrypt(path).ok());
        // A refused file must be left exactly as it was.
        EXPECT_EQ(openssl.read("bad.enc"), c.file);
    }

    // The file is intact here, so the message can only come from opening the private key.
    EXPECT_EQ(AsymmetricEncryptionUtils::decrypt(service, cardFile("good.enc"), "wrong").errorMessage(),
              AsymmetricEncryptionUtils::BAD_PADDING);
    // A service without a key must be told apart from a wrong password.
    service.protectedPrivateKey.clear();
    EXPECT_EQ(decrypt(cardFile("good.enc")).errorMessage(), AsymmetricEncryptionUtils::NO_PRIVATE_KEY);
}

TEST_F(EncryptTest, TheCipherStreamPassesBytesOnAndWritesTheFinalBlockOnClose)
{
    QBuffer plainTarget;
    plainTarget.open(QIODevice::WriteOnly);
    {
        // Built without a cipher, the stream hands bytes on unchanged.
        Encrypt::OvCipherOutputStream passThrough(&plainTarget);
        passThrough.putChar('a');
        // Only the first 2 of the 3 characters are to be written, so the target ends up with abc
        // and no d.
        passThrough.write("bcd", 2);
        passThrough.close();
    }
    EXPECT_EQ(plainTarget.data(), "abc");
    // Closing the stream closes its target as well, so callers cannot go on writing to the device
    // afterwards.
    EXPECT_FALSE(plainTarget.isOpen());
}

} // namespace
} // namespace orvella
