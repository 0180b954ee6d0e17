#include "base/FileUtils.h"
#include "account/PhotographerBillingPreferences.h"
#include "base/crypto/Encrypt.h"
#include "base/settings/DataHome.h"
#include "base/settings/PreferencesFile.h"
#include "storefront/WebAlbumPreferences.h"

#include "support/OpensslCheck.h"
#include "support/TempHomeTest.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orvella {
namespace {

// No umask during a case, so a file made with the default mode shows it (0666).
class NoUmask
{
public:
    NoUmask() : m_previous(::umask(0)) {}
    ~NoUmask() { ::umask(m_previous); }

private:
    mode_t m_previous;
};

// The modes of a file and of its temporaries ("<name>.AbCdEf") made while it watches, each read
// as soon as the folder reports the file new: a file made open to others and narrowed after
// shows its first mode (when the read comes before the narrowing, as it mostly does).
class CreationModes
{
public:
    explicit CreationModes(const QString &file)
        : m_notify(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
        , m_folder(::open(QFile::encodeName(QFileInfo(file).path()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC))
        , m_name(QFile::encodeName(QFileInfo(file).fileName()))
    {
        ::inotify_add_watch(m_notify, QFile::encodeName(QFileInfo(file).path()).constData(), IN_CREATE);
        m_thread = std::thread([this] { watch(); });
    }
    ~CreationModes()
    {
        stop();
        ::close(m_notify);
        ::close(m_folder);
    }
    // Every mode seen; call once the writes are done.
    std::vector<mode_t> stop()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
        return m_modes;
    }

private:
    void watch()
    {
        alignas(inotify_event) char buffer[4096];
        while (!m_stop) {
            pollfd ready{m_notify, POLLIN, 0};
            if (::poll(&ready, 1, 5) <= 0)
                continue;
            const ssize_t length = ::read(m_notify, buffer, sizeof buffer);
            for (ssize_t at = 0; at < length;) {
                const auto *event = reinterpret_cast<const inotify_event *>(buffer + at);
                struct stat status {};
                const QByteArray name(event->len > 0 ? event->name : "");
                const bool ours = name == m_name || name.startsWith(QByteArray(m_name + '.'));
                if (ours && ::fstatat(m_folder, event->name, &status, AT_SYMLINK_NOFOLLOW) == 0)
                    m_modes.push_back(status.st_mode & 07777);
                at += ssize_t(sizeof(inotify_event) + event->len);
            }
        }
    }

    int m_notify;
    int m_folder;
    QByteArray m_name;
    std::atomic<bool> m_stop{false};
    std::vector<mode_t> m_modes; // written by the thread until it is joined
    std::thread m_thread;
};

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
