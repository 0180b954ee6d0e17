#include "account/StorefrontKeyService.h"
#include "base/crypto/AsymmetricEncryptionUtils.h"
#include "base/crypto/Encrypt.h"

#include "storefront/StorefrontServiceTest.h"

#include "base/crypto/MemoryKeyService.h"
#include "support/OpensslCheck.h"

#include <QDateTime>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

namespace orvella {
namespace {

using test::FakeWebServer;

using test::kCardKeyPassword;

// The folders' files changed since the moment that hold any of the byte strings.
QStringList filesHolding(const QStringList &folders, const QDateTime &since, const QList<QByteArray> &needles)
{
    QStringList found;
    for (const QString &folder : folders) {
        QDirIterator files(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QFileInfo info = files.nextFileInfo();
            if (info.lastModified() < since || info.size() > 16 * 1024 * 1024)
                continue;
            QFile file(info.filePath());
            if (!file.open(QIODevice::ReadOnly))
                continue;
            const QByteArray bytes = file.readAll();
            for (const QByteArray &needle : needles) {
                if (bytes.contains(needle))
                    found.append(info.filePath());
            }
        }
    }
    return found;
}

class StorefrontKeyServiceTest : public test::StorefrontServiceTest
{
protected:
    void SetUp() override
    {
        StorefrontServiceTest::SetUp();
        answer(kStorefront, "upload_ppk", {"accept"});
        answer(kStorefront, "upload_pk", {"accept"});
        PhotographerAccount::setPhotographerID(QStringLiteral("42"));
    }

    QList<FakeWebServer::Request> keyRequests() const { return server.requests(kStorefront); }

    StorefrontKeyService service;
};

TEST_F(StorefrontKeyServiceTest, CreatedKeysGoToTheServiceWithTheDigestInItsPlace)
{
    struct Case
    {
        const char *name;
        QString digest;
        bool stored;
        QString sent;
    };
    const std::vector<Case> cases = {
        {"a digest given", QStringLiteral("0123456789abcdef0123456789abcdef"), true,
         QStringLiteral("0123456789abcdef0123456789abcdef")},
        {"a null digest, one stored", QString(), true, kDigest},
        {"a null digest, none stored", QString(), false, QStringLiteral("")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const qsizetype before = keyRequests().size();
        WebAlbumPreferences::setUserPassword(c.stored ? kDigest : QStringLiteral(""));
        ASSERT_TRUE(WebAlbumPreferences::saveWebAlbumPreferences().ok());
        const QDateTime start = QDateTime::currentDateTime().addSecs(-1);

        const IoResult<bool> created = AsymmetricEncryptionUtils::createKey(service, kCardKeyPassword, c.digest);
        ASSERT_TRUE(created.ok()) << created.errorMessage().toStdString();
        EXPECT_TRUE(created.value());

        const QList<FakeWebServer::Request> sent = keyRequests().mid(before);
        ASSERT_EQ(sent.size(), 2);
        EXPECT_EQ(sent.at(0).query, "function=upload_ppk&parameters=42|*|" + c.sent.toLatin1());
        EXPECT_EQ(sent.at(1).query, "function=upload_pk&parameters=42");
        const QByteArray protectedKey = sent.at(0).body;
        EXPECT_EQ(protectedKey.size() % 8, 0);
        EXPECT_GT(protectedKey.size(), 600);

        QTemporaryDir folder;
        test::OpensslCheck openssl(folder.path());
        openssl.write("public.der", sent.at(1).body);
        const test::OutsideToolRun read
            = openssl.run({"pkey", "-pubin", "-inform", "DER", "-in", "public.der", "-noout", "-text"});
        EXPECT_TRUE(read.output.contains("Public-Key: (1024 bit)")) << read.output.toStdString();
        folder.remove();

        EXPECT_EQ(filesHolding({homePath(), tempPath()}, start, {protectedKey.mid(8, 64), sent.at(1).body}),
                  QStringList());
    }
}

TEST_F(StorefrontKeyServiceTest, AFailedUploadFailsTheCreation)
{
    FakeWebServer::Reply refused;
    refused.status = 500;
    server.setFunctionReply(kStorefront, "upload_ppk", refused);
    EXPECT_FALSE(AsymmetricEncryptionUtils::createKey(service, kCardKeyPassword, kDigest).ok());
    EXPECT_EQ(keyRequests().size(), 1);
}

TEST_F(StorefrontKeyServiceTest, ACardFileOpensWithTheKeyTheServiceHolds)
{
    ASSERT_TRUE(AsymmetricEncryptionUtils::createKey(service, kCardKeyPassword, kDigest).value());
    const QList<FakeWebServer::Request> sent = keyRequests();
    ASSERT_EQ(sent.size(), 2);
    FakeWebServer::Reply key;
    key.body = sent.at(0).body;
    key.contentType = "application/octet-stream";
    server.setFunctionReply(kStorefront, "download_ppk", key);
    WebAlbumPreferences::setUserPassword(kDigest);

    QTemporaryDir folder;
    test::OpensslCheck openssl(folder.path());
    openssl.write("public.der", sent.at(1).body);
    const QString card = openssl.path("1001.enc");
    ASSERT_TRUE(Encrypt::encrypt("4111111111111111|*|12/2027|*|Brand", openssl.path("public.der"), card).ok());

    const IoResult<QString> record = AsymmetricEncryptionUtils::decrypt(service, card, kCardKeyPassword);
    ASSERT_TRUE(record.ok()) << record.errorMessage().toStdString();
    EXPECT_EQ(record.value(), "4111111111111111|*|12/2027|*|Brand");
    EXPECT_EQ(server.requests(kStorefront).constLast().query,
              "function=download_ppk&parameters=42|*|" + kDigest.toLatin1());
}

} // namespace
} // namespace orvella
