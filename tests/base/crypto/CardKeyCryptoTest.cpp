/*
 * Checks password protection of private keys, and key creation and regeneration through a key
 * service, against the openssl command line tool. Two helpers convert between the raw layout, 8
 * salt bytes followed by the ciphertext, and the DER structure that openssl's pkcs8 command reads
 * and writes, so each side can open what the other made. The fixture gives every test a temporary
 * folder for the tool's files and an in-memory service that records uploads and holds the
 * protected key. Further tests cover wrong passwords, a failed upload and MD5 digests.
 */
#include "base/crypto/AsymmetricEncryptionUtils.h"
#include "base/crypto/EncryptionUtils.h"

#include "MemoryKeyService.h"

#include "support/LogCapture.h"
#include "support/OpensslCheck.h"

#include <QTemporaryDir>

#include <openssl/pkcs12.h>
#include <openssl/x509.h>

#include <gtest/gtest.h>

namespace orvella {
namespace {

using test::OpensslCheck;

using test::kCardKeyPassword;

// The protection wrapped as the EncryptedPrivateKeyInfo it is in all but name.
QByteArray encryptedPrivateKeyInfo(const QByteArray &protectedKey)
{
    // X509_SIG is an algorithm identifier followed by an octet string, the same ASN.1 shape as
    // EncryptedPrivateKeyInfo, so its encoder yields what pkcs8 expects.
    X509_SIG *sig = X509_SIG_new();
    // The salt is the first 8 bytes. The raw layout carries no iteration count, so 1000 has to
    // equal the count used for the protection, or openssl would derive another key.
    X509_ALGOR *algorithm = PKCS5_pbe_set(NID_pbeWithMD5AndDES_CBC, 1000,
                                          reinterpret_cast<const unsigned char *>(protectedKey.constData()), 8);
    X509_ALGOR *sigAlgorithm = nullptr;
    ASN1_OCTET_STRING *digest = nullptr;
    X509_SIG_getm(sig, &sigAlgorithm, &digest);
    // X509_ALGOR_set0 takes ownership of what it is given: the object is duplicated for it, the
    // parameter value is handed over.
    X509_ALGOR_set0(sigAlgorithm, OBJ_dup(algorithm->algorithm), algorithm->parameter->type,
                    algorithm->parameter->value.ptr);
    // The value now belongs to sig. Left in place, it would be freed here and again by
    // X509_SIG_free.
    algorithm->parameter->value.ptr = nullptr;
    X509_ALGOR_free(algorithm);
    ASN1_OCTET_STRING_set(digest, reinterpret_cast<const unsigned char *>(protectedKey.constData()) + 8,
                          static_cast<int>(protectedKey.size() - 8));
    // Given a null pointer, i2d allocates the buffer itself, so it must be released with
    // OPENSSL_free once QByteArray has copied it.
    unsigned char *der = nullptr;
    const int length = i2d_X509_SIG(sig, &der);
    QByteArray bytes(reinterpret_cast<const char *>(der), length);
    OPENSSL_free(der);
    X509_SIG_free(sig);
    return bytes;
}

// Salt and ciphertext of an EncryptedPrivateKeyInfo, with its iteration count.
QByteArray protectionOf(const QByteArray &encryptedInfo, long &iterations)
{
    const auto *in = reinterpret_cast<const unsigned char *>(encryptedInfo.constData());
    X509_SIG *sig = d2i_X509_SIG(nullptr, &in, static_cast<long>(encryptedInfo.size()));
    // An empty result stands for every failure, be it bytes that do not parse or another
    // algorithm, and iterations then keeps the caller's value.
    if (sig == nullptr)
        return QByteArray();
    const X509_ALGOR *algorithm = nullptr;
    const ASN1_OCTET_STRING *cipherText = nullptr;
    // Both pointers are borrowed from sig and end with it, which is why the bytes are copied out
    // before X509_SIG_free.
    X509_SIG_get0(sig, &algorithm, &cipherText);
    // Unpacking allocates a new PBEPARAM, or gives null if the parameter is no such sequence;
    // PBEPARAM_free accepts null.
    PBEPARAM *parameters = static_cast<PBEPARAM *>(
        ASN1_TYPE_unpack_sequence(ASN1_ITEM_rptr(PBEPARAM), algorithm->parameter));
    QByteArray bytes;
    if (parameters != nullptr && OBJ_obj2nid(algorithm->algorithm) == NID_pbeWithMD5AndDES_CBC) {
        iterations = ASN1_INTEGER_get(parameters->iter);
        bytes = QByteArray(reinterpret_cast<const char *>(parameters->salt->data), parameters->salt->length)
                + QByteArray(reinterpret_cast<const char *>(cipherText->data), cipherText->length);
    }
    PBEPARAM_free(parameters);
    X509_SIG_free(sig);
    return bytes;
}

class CardKeyCryptoTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        AsymmetricEncryptionUtils providers;
    }

    QTemporaryDir m_folder;
    // Built from the folder's path, so m_folder has to stay declared above it.
    OpensslCheck openssl{m_folder.path()};
    test::MemoryKeyService service;
};

// Follows both uploads through openssl: the private key is opened with the password, its public
// half derived, and that must equal the uploaded public key byte for byte.
TEST_F(CardKeyCryptoTest, CreatedKeysAreWhatOpensslReadsAndNothingSecretIsLogged)
{
    // Starts before createKey so that what the call logs is captured.
    test::LogCapture log;
    const IoResult<bool> created = AsymmetricEncryptionUtils::createKey(service, kCardKeyPassword, QStringLiteral("d1"));
    ASSERT_TRUE(created.ok()) << created.errorMessage().toStdString();
    ASSERT_TRUE(created.value());
    ASSERT_EQ(service.uploads.size(), 2);
    EXPECT_EQ(service.uploads.at(0).function, "upload_ppk");
    EXPECT_EQ(service.uploads.at(0).digest, "d1");
    EXPECT_EQ(service.uploads.at(1).function, "upload_pk");

    openssl.write("public.der", service.uploads.at(1).body);
    const test::OutsideToolRun publicKey
        = openssl.run({"pkey", "-pubin", "-inform", "DER", "-in", "public.der", "-noout", "-text"});
    ASSERT_EQ(publicKey.exitCode, 0) << publicKey.output.toStdString();
    EXPECT_TRUE(publicKey.output.contains("Public-Key: (1024 bit)")) << publicKey.output.toStdString();
    EXPECT_TRUE(publicKey.output.contains("Exponent: 65537")) << publicKey.output.toStdString();

    const QByteArray protectedKey = service.uploads.at(0).body;
    // Salt and DES block are both 8 bytes long, so the whole is a multiple of 8.
    EXPECT_EQ(protectedKey.size() % 8, 0);
    openssl.write("protected.der", encryptedPrivateKeyInfo(protectedKey));
    // OpenSSL 3 keeps single DES in its legacy provider, hence runLegacy here and plain run for
    // the other key commands.
    const test::OutsideToolRun opened = openssl.runLegacy(
        {"pkcs8", "-inform", "DER", "-in", "protected.der", "-passin", "pass:secret", "-out", "opened.pem"});
    ASSERT_EQ(opened.exitCode, 0) << opened.output.toStdString();
    const test::OutsideToolRun itsPublicHalf
        = openssl.run({"pkey", "-in", "opened.pem", "-pubout", "-outform", "DER", "-out", "derived.der"});
    ASSERT_EQ(itsPublicHalf.exitCode, 0) << itsPublicHalf.output.toStdString();
    EXPECT_EQ(openssl.read("derived.der"), service.uploads.at(1).body);

    const std::string logged = log.text();
    // Finding an expected entry first proves the capture works; on an empty log the two absence
    // checks below would pass for nothing.
    EXPECT_NE(logged.find("AsymmetricEncryptionUtils.createKey()15"), std::string::npos);
    EXPECT_EQ(logged.find("secret"), std::string::npos);
    EXPECT_EQ(logged.find("d1"), std::string::npos);
}

// The opposite direction: openssl protects key.pem, and the opened bytes must equal key.p8, the
// same key unprotected.
TEST_F(CardKeyCryptoTest, AKeyProtectedByOpensslOpensWithPasswordDecrypt)
{
    ASSERT_TRUE(openssl.makeKeyPair()) << openssl.failure().toStdString();
    const test::OutsideToolRun protection = openssl.runLegacy({"pkcs8", "-topk8", "-v1", "PBE-MD5-DES", "-iter",
                                                               "1000", "-in", "key.pem", "-outform", "DER", "-out",
                                                               "protected.der", "-passout", "pass:secret"});
    ASSERT_EQ(protection.exitCode, 0) << protection.output.toStdString();
    long iterations = 0;
    const QByteArray protectedKey = protectionOf(openssl.read("protected.der"), iterations);
    ASSERT_FALSE(protectedKey.isEmpty());
    EXPECT_EQ(iterations, 1000);

    const IoResult<QByteArray> opened = AsymmetricEncryptionUtils::passwordDecrypt(kCardKeyPassword, protectedKey);
    ASSERT_TRUE(opened.ok()) << opened.errorMessage().toStdString();
    EXPECT_EQ(opened.value(), openssl.read("key.p8"));
}

TEST_F(CardKeyCryptoTest, ProtectionsDifferAndAWrongPasswordFailsOnItsPadding)
{
    // 603 bytes fill 75 blocks of 8 and leave 3 over, so 5 padding bytes bring the ciphertext to
    // 608; the salt adds 8.
    const QByteArray data = QByteArray(600, 'k') + "end";
    const IoResult<QByteArray> first = AsymmetricEncryptionUtils::passwordEncrypt(kCardKeyPassword, data);
    const IoResult<QByteArray> second = AsymmetricEncryptionUtils::passwordEncrypt(kCardKeyPassword, data);
    ASSERT_TRUE(first.ok() && second.ok());
    // A fresh salt for each call is what keeps equal data under an equal password from giving
    // equal bytes.
    EXPECT_NE(first.value().left(8), second.value().left(8));
    EXPECT_NE(first.value(), second.value());
    EXPECT_EQ(first.value().size(), 8 + 608);
    EXPECT_EQ(AsymmetricEncryptionUtils::passwordDecrypt(kCardKeyPassword, first.value()).value(), data);
    EXPECT_EQ(AsymmetricEncryptionUtils::passwordDecrypt(kCardKeyPassword, second.value()).value(), data);

    // A wrong key leaves valid padding once in about 256 tries, so one of eight may pass.
    int badPadding = 0;
    // Mostly near misses in case, length or a single character, to show that the password is
    // neither trimmed, cut nor folded.
    for (const char *wrong : {"Secret", "secret ", "", "secre", "s3cret", "password", "SECRET", "secrett"}) {
        const IoResult<QByteArray> opened = AsymmetricEncryptionUtils::passwordDecrypt(QString::fromLatin1(wrong),
                                                                                       first.value());
        if (!opened.ok() && opened.errorMessage() == AsymmetricEncryptionUtils::BAD_PADDING)
            ++badPadding;
        else
            EXPECT_NE(opened.value(), data) << wrong;
    }
    // The salt changes with every run, so the count can vary. Two or more of the eight passing by
    // chance happens about once in 2300 runs (28 pairs / 65536).
    EXPECT_GE(badPadding, 7);
    // Seven bytes cannot even hold the salt.
    EXPECT_FALSE(AsymmetricEncryptionUtils::passwordDecrypt(kCardKeyPassword, "1234567").ok());
}

// The password becomes the bytes 63 61 66 E9 41, so two different strings can open the same data.
// The second literal is split because the hex escape would otherwise take the A as another digit.
TEST_F(CardKeyCryptoTest, ThePasswordCountsAsItsCharactersLowBytes)
{
    const IoResult<QByteArray> protectedData
        = AsymmetricEncryptionUtils::passwordEncrypt(QString::fromUtf8("caf\u00e9\u0141"), "data");
    ASSERT_TRUE(protectedData.ok());
    // U+0141's low byte is 0x41, "A".
    EXPECT_EQ(AsymmetricEncryptionUtils::passwordDecrypt(QString::fromLatin1("caf\xe9" "A"), protectedData.value())
                  .value(),
              "data");
}

TEST_F(CardKeyCryptoTest, RegeneratingKeepsTheKeyPairUnderTheNewPassword)
{
    ASSERT_TRUE(AsymmetricEncryptionUtils::createKey(service, kCardKeyPassword, QString()).value());
    const QByteArray before = service.protectedPrivateKey;
    service.uploads.clear();
    // Differs from the digest given at creation, so the upload check below shows that regeneration
    // uses the one the service holds.
    service.m_storedDigest = QStringLiteral("stored");

    // A wrong old password has to fail before anything is uploaded, or the only usable copy of the
    // key could be overwritten.
    EXPECT_FALSE(AsymmetricEncryptionUtils::regenerateKey(service, "wrong!", "newer").ok());
    EXPECT_TRUE(service.uploads.isEmpty());
    ASSERT_TRUE(AsymmetricEncryptionUtils::regenerateKey(service, kCardKeyPassword, "newer").value());
    // One upload only: the key pair stays the same, so the public key need not be sent again.
    ASSERT_EQ(service.uploads.size(), 1);
    EXPECT_EQ(service.uploads.at(0).digest, "stored");
    EXPECT_EQ(service.downloads.constLast(), "42|stored");
    // The protected bytes differ by salt and password, so the opened keys are compared instead.
    EXPECT_EQ(AsymmetricEncryptionUtils::passwordDecrypt("newer", service.protectedPrivateKey).value(),
              AsymmetricEncryptionUtils::passwordDecrypt(kCardKeyPassword, before).value());

    // With no key held by the service there is nothing to protect anew, and the result must not be
    // true.
    service.protectedPrivateKey.clear();
    EXPECT_FALSE(AsymmetricEncryptionUtils::regenerateKey(service, "newer", "newest").value());
}

// About one wrong password in 256 opens the protection with valid padding into bytes that are no
// key; it must read as the wrong password it is, and never be protected anew.
TEST_F(CardKeyCryptoTest, AWrongPasswordWhosePaddingPassesIsStillAWrongPassword)
{
    ASSERT_TRUE(AsymmetricEncryptionUtils::createKey(service, kCardKeyPassword, QString()).value());
    const QByteArray before = service.protectedPrivateKey;
    QString lucky;
    // A hit is expected after some 256 candidates; the chance that all 20000 miss is about e to
    // the power of -78. A null lucky means none was found.
    for (int i = 0; i < 20000 && lucky.isNull(); ++i) {
        const QString candidate = QStringLiteral("wrong%1").arg(i);
        if (AsymmetricEncryptionUtils::passwordDecrypt(candidate, before).ok())
            lucky = candidate;
    }
    ASSERT_FALSE(lucky.isNull());
    service.uploads.clear();

    // No test creates this file. Getting the padding error rather than a file error shows that the
    // password is settled before the file matters.
    const IoResult<QString> opened = AsymmetricEncryptionUtils::decrypt(service, QStringLiteral("unread.enc"), lucky);
    EXPECT_EQ(opened.errorMessage(), AsymmetricEncryptionUtils::BAD_PADDING);
    const IoResult<bool> protectedAgain = AsymmetricEncryptionUtils::regenerateKey(service, lucky, "newer");
    EXPECT_EQ(protectedAgain.errorMessage(), AsymmetricEncryptionUtils::BAD_PADDING);
    // Protecting the garbage under the new password would have replaced the real key for good.
    EXPECT_TRUE(service.uploads.isEmpty());
    EXPECT_EQ(service.protectedPrivateKey, before);
}

TEST_F(CardKeyCryptoTest, AFailedUploadFailsCreation)
{
    service.failUploads = true;
    const IoResult<bool> created = AsymmetricEncryptionUtils::createKey(service, kCardKeyPassword, QString());
    EXPECT_FALSE(created.ok());
    // The private key goes first, and its failure stops the rest, so no public key is published
    // whose private half was not stored.
    ASSERT_EQ(service.uploads.size(), 1);
    EXPECT_EQ(service.uploads.at(0).function, "upload_ppk");
}

TEST_F(CardKeyCryptoTest, DigestsAreMd5sumsInLowerCaseHex)
{
    // printf adds no newline, which would change the digest. md5sum prints a file marker after the
    // 32 hex digits, hence left(32).
    const test::OutsideToolRun md5sum = test::runOutsideTool("sh", {"-c", "printf secret | md5sum"});
    ASSERT_EQ(md5sum.exitCode, 0);
    EXPECT_EQ(EncryptionUtils::md5Hash(kCardKeyPassword), md5sum.output.left(32));
    EXPECT_EQ(EncryptionUtils::md5Hash(kCardKeyPassword), EncryptionUtils::md5Hash(kCardKeyPassword.toUtf8()));
    // A null string is digested as empty input.
    EXPECT_EQ(EncryptionUtils::md5Hash(QString()), "d41d8cd98f00b204e9800998ecf8427e");
    // The length is explicit because the leading zero byte would end the string; each byte must
    // keep both digits, 0x0f giving 0f.
    EXPECT_EQ(EncryptionUtils::asHex(QByteArray("\x00\x0f\xab", 3)), "000fab");
}

} // namespace
} // namespace orvella
