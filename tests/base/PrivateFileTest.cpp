#include "base/FileUtils.h"
#include "account/PhotographerBillingPreferences.h"
#include "base/crypto/Encrypt.h"
#include "base/settings/DataHome.h"
#include "base/settings/PreferencesFile.h"
#include "storefront/WebAlbumPreferences.h"

#include "support/CreationModes.h"
#include "support/OpensslCheck.h"
#include "support/TempHomeTest.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace orvella {
namespace {

using test::CreationModes;
using test::NoUmask;

mode_t modeOf(const QString &path)
{
    struct stat status {};
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? (status.st_mode & 07777) : 0;
}

ino_t inodeOf(const QString &path)
{
    struct stat status {};
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_ino : 0;
}

class PrivateFileTest : public test::TempHomeTest
{
};

TEST_F(PrivateFileTest, TheWriterReplacesTheFileWholeWithOneTheOwnerAloneMayOpen)
{
    const NoUmask noUmask;
    const QString file = writeFile(QStringLiteral("private/secret.xml"), "old");
    ASSERT_TRUE(QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                                                | QFileDevice::ReadOther));
    const ino_t before = inodeOf(file);
    CreationModes modes(file);
    ASSERT_TRUE(FileUtils::writePrivateFile(file, "new").ok());
    const std::vector<mode_t> seen = modes.stop();
    for (const mode_t mode : seen)
        EXPECT_EQ(mode, mode_t(0600));
    EXPECT_EQ(modeOf(file), mode_t(0600));
    EXPECT_NE(inodeOf(file), before) << "replaced, not rewritten in place";
    EXPECT_EQ(FileUtils::readFileBytes(file).value(), "new");
    EXPECT_EQ(QDir(QFileInfo(file).path()).entryList(QDir::Files | QDir::Hidden), QStringList{"secret.xml"});

    const IoStatus failed = FileUtils::writePrivateFile(pathInHome(QStringLiteral("missing/secret.xml")), "x");
    EXPECT_FALSE(failed.ok());
    EXPECT_TRUE(failed.errorMessage().contains("missing/secret.xml")) << failed.errorMessage().toStdString();
}

TEST_F(PrivateFileTest, EveryFileHoldingASecretOrCustomersDataIsTheOwnersFromItsFirstByte)
{
    QTemporaryDir keys;
    const test::OpensslCheck openssl(keys.path());
    ASSERT_EQ(openssl.run({"genpkey", "-algorithm", "RSA", "-pkeyopt", "rsa_keygen_bits:2048", "-out", "key.pem"}).exitCode, 0);
    ASSERT_EQ(openssl.run({"pkey", "-in", "key.pem", "-pubout", "-outform", "DER", "-out", "public.der"}).exitCode, 0);
    const QString cardData = QDir(DataHome::getWebBillingCDataDir()).filePath(QStringLiteral("1001.enc"));

    const struct
    {
        const char *name;
        std::function<QString()> file;
        std::function<IoStatus()> write;
    } cases[] = {
        {"settings (the password reset value)",
         DataHome::getSystemPrefFile,
         [] { return PreferencesFile::saveSystemPreferences(); }},
        {"billing",
         DataHome::getWebBillingFile,
         [] {
             PhotographerBillingPreferences billing;
             billing.addOrderInfo(QStringLiteral("1001"));
             return billing.savePreferences();
         }},
        {"stored login digest",
         WebAlbumPreferences::getWebAlbumPreferencesFile,
         [] {
             WebAlbumPreferences::setUserPassword(QStringLiteral("digest"));
             return WebAlbumPreferences::saveWebAlbumPreferences();
         }},
        {"card data",
         [cardData] { return cardData; },
         [&openssl, cardData] {
             return Encrypt::encrypt(QStringLiteral("4111111111111111|*|12/2027|*|Brand"), openssl.path("public.der"),
                                     cardData);
         }},
    };
    const NoUmask noUmask;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = c.file();
        ASSERT_TRUE(QDir().mkpath(QFileInfo(file).path()));
        for (int round = 0; round < 2; ++round) {
            const ino_t before = inodeOf(file);
            CreationModes modes(file);
            const IoStatus written = c.write();
            const std::vector<mode_t> seen = modes.stop();
            ASSERT_TRUE(written.ok()) << written.errorMessage().toStdString();
            for (const mode_t mode : seen)
                EXPECT_EQ(mode, mode_t(0600)) << "a file made open to others";
            EXPECT_EQ(modeOf(file), mode_t(0600));
            EXPECT_NE(inodeOf(file), before) << "written in place, not replaced whole";
        }
    }
}

} // namespace
} // namespace orvella
