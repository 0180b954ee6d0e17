/*
 * Checks that files holding private data are open to their owner alone, both when they are created
 * and once written, and that a second write puts a new file in place of the old. The first test
 * exercises FileUtils::writePrivateFile directly. The second sets up a project, an order and
 * studio settings, then drives a table of the program's writers, each twice, through one loop that
 * watches a folder, checks modes and compares inodes. Both clear the umask before the writes they
 * check, and the fixture resets shared application state afterwards.
 */
#include "base/FileUtils.h"
#include "account/PhotographerBillingPreferences.h"
#include "base/AppState.h"
#include "base/crypto/Encrypt.h"
#include "base/settings/DataHome.h"
#include "base/settings/PreferencesFile.h"
#include "base/settings/StudioPreferences.h"
#include "lab/OrvelLab.h"
#include "lab/PhotographerLabPrefs.h"
#include "labupload/BuildOrderFile.h"
#include "order/Order.h"
#include "order/OrderData.h"
#include "order/QuillEx.h"
#include "project/ImageProject.h"
#include "project/ProjectBackup.h"
#include "project/ProjectPreferences.h"
#include "proofing/ProofOrder.h"
#include "storefront/WebAlbumPreferences.h"

#include "support/CreationModes.h"
#include "support/FileFixtures.h"
#include "support/OpensslCheck.h"
#include "support/OrderDataBuilder.h"
#include "support/OrderTestProject.h"
#include "support/ScriptedBuildWindows.h"
#include "support/ScriptedUser.h"
#include "support/TempHomeTest.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QTemporaryDir>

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
    // The file type is masked off, leaving the permission, set-id and sticky bits. A failed stat
    // gives 0, so a missing file cannot match 0600.
    struct stat status {};
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? (status.st_mode & 07777) : 0;
}

ino_t inodeOf(const QString &path)
{
    // A file renamed over the path brings its own inode, while one rewritten in place keeps the
    // old number. That difference is how the tests tell the two apart; 0 means stat failed.
    struct stat status {};
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_ino : 0;
}

class PrivateFileTest : public test::TempHomeTest
{
protected:
    void TearDown() override
    {
        // This state is process-wide and would reach the next test. AppState in particular may
        // hold a raw pointer to a project whose holder is local to the test body and is gone by
        // now.
        OrderBuildWindows::install(nullptr);
        QuillEx::resetForTests();
        AppState::resetForTests();
        TempHomeTest::TearDown();
    }
};

TEST_F(PrivateFileTest, TheWriterReplacesTheFileWholeWithOneTheOwnerAloneMayOpen)
{
    // A usual umask such as 022 strips bits and could hide a writer that asks for too much. With
    // it cleared, a file asked for as 0666 really appears as 0666.
    const NoUmask noUmask;
    const QString file = writeFile(QStringLiteral("private/secret.xml"), "old");
    // The old file starts as 0644, so ending at 0600 shows that the old mode is not carried over.
    ASSERT_TRUE(QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                                                | QFileDevice::ReadOther));
    const ino_t before = inodeOf(file);
    // The watch has to start before the write, as a mode that is loose only for a moment is gone
    // by the time modeOf looks.
    CreationModes modes(file);
    ASSERT_TRUE(FileUtils::writePrivateFile(file, "new").ok());
    const std::vector<mode_t> seen = modes.stop();
    for (const mode_t mode : seen)
        EXPECT_EQ(mode, mode_t(0600));
    EXPECT_EQ(modeOf(file), mode_t(0600));
    EXPECT_NE(inodeOf(file), before) << "replaced, not rewritten in place";
    EXPECT_EQ(FileUtils::readFileBytes(file).value(), "new");
    EXPECT_EQ(QDir(QFileInfo(file).path()).entryList(QDir::Files | QDir::Hidden), QStringList{"secret.xml"});

    // The parent folder does not exist and the writer does not create it. The message has to carry
    // the path, so that the failure can be traced to a file.
    const IoStatus failed = FileUtils::writePrivateFile(pathInHome(QStringLiteral("missing/secret.xml")), "x");
    EXPECT_FALSE(failed.ok());
    EXPECT_TRUE(failed.errorMessage().contains("missing/secret.xml")) << failed.errorMessage().toStdString();
}

// What the program writes that holds a password, a key, card data, or a customer's or the
// studio's name, address, account or order, each written twice through the program's own writer
// under no umask. Every file a case wrote, and every file or temporary made in its folders
// meanwhile, is the owner's alone; a file written again is replaced whole.
TEST_F(PrivateFileTest, EveryFileHoldingASecretOrCustomersDataIsTheOwnersFromItsFirstByte)
{
    QTemporaryDir keys;
    // The key pair lives in its own temporary folder, which must last until the card data case
    // below has encrypted with public.der.
    const test::OpensslCheck openssl(keys.path());
    ASSERT_EQ(openssl.run({"genpkey", "-algorithm", "RSA", "-pkeyopt", "rsa_keygen_bits:2048", "-out", "key.pem"}).exitCode, 0);
    ASSERT_EQ(openssl.run({"pkey", "-in", "key.pem", "-pubout", "-outform", "DER", "-out", "public.der"}).exitCode, 0);
    const QString cardData = QDir(DataHome::getWebBillingCDataDir()).filePath(QStringLiteral("1001.enc"));

    test::OrderTestProject kit(pathInHome(QStringLiteral("Orvella/Projects/Wedding")));
    kit.project->setName(QStringLiteral("Wedding"));
    AppState::setProject(kit.project.get());
    AppState::setLab(kit.lab, kit.lab->getLabID(), QStringLiteral("Test Lab"));
    const QString original = pathInHome(QStringLiteral("originals/a.jpg"));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(original).path()));
    ASSERT_TRUE(test::writeNoiseJpeg(original, QSize(64, 48)));
    const std::shared_ptr<ImageData> image = kit.addImage(QStringLiteral("a.jpg"), original);
    kit.order().updateQty(image, kit.firstCrop(*image), kit.size("4x6"), 1, false);
    kit.order().setBillingShippingInfo(
        {{{"drop-ship-first-name", "Ann"}, {"drop-ship-address-1", "1 Elm St"}}});
    StudioPreferences::setUserStudioName(QStringLiteral("North Studio"));
    StudioPreferences::setUserAccountNumber(QStringLiteral("40417"));
    // Built once, after the order is filled, and const: the cases that use it take their own copy,
    // so one case or round cannot change the data of the next.
    const OrderData dropShip = test::OrderDataBuilder(kit.lab, kit.order())
                                   .orderId("77")
                                   .dropShip(QStringLiteral("Ann"), QStringLiteral("Oslo"))
                                   .build();

    const QString proofOrders = QDir(kit.project->getProjectDir()).filePath(QStringLiteral("proof-orders"));
    // The same object is saved in both rounds, which covers saving again without loading in
    // between.
    const auto proofOrder = std::make_shared<ProofOrder>(proofOrders, QStringLiteral("Smith"));
    proofOrder->setValue(QStringLiteral("dsCustomerName"), QStringLiteral("Ann Smith"));
    const QString earlierProofOrder = QDir(proofOrders).filePath(QStringLiteral("77.xml"));
    const QString mediaFolder = pathInHome(QStringLiteral("media"));
    PreferencesFile::putPreference(QStringLiteral("order-file-dir"), mediaFolder);
    test::ScriptedUser::current().answer(QStringLiteral("Order Created Successfully"), {1, false, QString()});
    test::ScriptedBuildWindows::install();
    const QString quillEx = pathInHome(QStringLiteral("Quill Ex"));
    const QString backups = pathInHome(QStringLiteral("backups"));
    const QString restored = pathInHome(QStringLiteral("Orvella/Projects/Restored"));
    const QString backupToRestore = pathInHome(QStringLiteral("Wedding.backup"));
    // Cases below watch these folders, so they are made before the first watch starts.
    for (const QString &folder : {proofOrders, mediaFolder, quillEx, backups, restored})
        ASSERT_TRUE(QDir().mkpath(folder));

    // Gives a writer that reports only a status the result the loop expects: a failure passes
    // through with its message, a success becomes a list of the one file.
    const auto one = [](const QString &file, const IoStatus &written) -> IoResult<QStringList> {
        if (!written)
            return written;
        return QStringList{file};
    };
    const struct
    {
        const char *name;
        QString folder; // watched while the case writes
        std::function<void()> before; // run before the watch, each time
        std::function<IoResult<QStringList>()> write; // the files written
    } cases[] = {
        {"settings (the password reset value, the studio's account) and the projection settings",
         QFileInfo(DataHome::getSystemPrefFile()).path(),
         {},
         [&one] { return one(DataHome::getSystemPrefFile(), PreferencesFile::saveSystemPreferences()); }},
        {"billing",
         QFileInfo(DataHome::getWebBillingFile()).path(),
         {},
         [&one] {
             PhotographerBillingPreferences billing;
             billing.addOrderInfo(QStringLiteral("1001"));
             return one(DataHome::getWebBillingFile(), billing.savePreferences());
         }},
        {"stored login digest",
         QFileInfo(WebAlbumPreferences::getWebAlbumPreferencesFile()).path(),
         {},
         [&one] {
             WebAlbumPreferences::setUserPassword(QStringLiteral("digest"));
             return one(WebAlbumPreferences::getWebAlbumPreferencesFile(),
                        WebAlbumPreferences::saveWebAlbumPreferences());
         }},
        {"card data",
         QFileInfo(cardData).path(),
         {},
         [&] {
             return one(cardData,
                        Encrypt::encrypt(QStringLiteral("4111111111111111|*|12/2027|*|Brand"),
                                         openssl.path("public.der"), cardData));
         }},
        {"lab settings with the partner account number",
         QFileInfo(PhotographerLabPrefs::getPrefsFile()).path(),
         {},
         [&] {
             kit.lab->setPhotographerLabUserID(QStringLiteral("T-40417"));
             // This saver returns a bool, so a false is turned into a failure status for the loop
             // to report.
             return one(PhotographerLabPrefs::getPrefsFile(),
                        kit.lab->savePhotographerLabPrefs() ? IoStatus::success()
                                                            : IoStatus::failure(QStringLiteral("not saved")));
         }},
        {"order file",
         QFileInfo(kit.orderFile()).path(),
         {},
         [&] { return one(kit.orderFile(), kit.project->saveOrder(*kit.order().toXml(*kit.project))); }},
        {"project settings with the customer's phone",
         kit.project->getProjectDir(),
         {},
         [&] {
             ProjectPreferences preferences(kit.project.get());
             preferences.setCustomerPhoneNumber(QStringLiteral("555-0134"));
             return one(preferences.getPreferencesFile(),
                        preferences.savePreferences() ? IoStatus::success()
                                                      : IoStatus::failure(QStringLiteral("not saved")));
         }},
        {"proof order, saved and saved again",
         proofOrders,
         {},
         [&] { return one(proofOrderFile(*proofOrder), proofOrder->save()); }},
        {"proof order an earlier version left readable",
         proofOrders,
         [&] {
             // Put back before each round, so the second round again begins with a file that group
             // and others may read. writeFile takes a path below the home folder, hence the
             // relative path.
             writeFile(QDir(homePath()).relativeFilePath(earlierProofOrder),
                       "<?xml version=\"1.0\"?><tarrows-proofing><id>77</id>"
                       "<dsCustomerName>Ann</dsCustomerName></tarrows-proofing>");
             QFile::setPermissions(earlierProofOrder, QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                          | QFileDevice::ReadGroup | QFileDevice::ReadOther);
         },
         [&] {
             IoResult<std::shared_ptr<ProofOrder>> loaded = ProofOrder::load(earlierProofOrder);
             if (!loaded)
                 return IoResult<QStringList>(loaded.status());
             return one(earlierProofOrder, loaded.value()->save());
         }},
        {"Quill Ex order file",
         quillEx,
         {},
         [&] {
             QuillEx::setQuillExPath(quillEx);
             OrderData data = dropShip;
             const IoResult<QString> written = kit.order().writeQuillExXml(*kit.project, data);
             return written ? one(written.value(), IoStatus::success())
                            : IoResult<QStringList>(written.status());
         }},
        {"zipped order file for the lab's media",
         mediaFolder,
         {},
         [&] {
             // The builder gets its own copy of the order data but a bare pointer to the kit's
             // order, which has to outlive the run.
             auto builder = std::make_shared<BuildOrderFile>(
                 false, std::make_shared<OrderData>(dropShip), nullptr, &kit.order());
             builder->run();
             // Whatever lies in the builder's folder counts as written, so the number of parts
             // need not be known here. An empty folder becomes a failure with its own message,
             // which says more than the loop's check for an empty list.
             QStringList parts;
             for (const QString &name : test::namesIn(builder->getOrderFileDir()))
                 parts << QDir(builder->getOrderFileDir()).filePath(name);
             if (parts.isEmpty())
                 return IoResult<QStringList>(IoStatus::failure(QStringLiteral("no order part")));
             return IoResult<QStringList>(parts);
         }},
        {"project backup",
         backups,
         {},
         [&] {
             // The path is asked for anew each round. If the second differs from the first, the
             // loop has no earlier inode for it and checks only the modes.
             const QString target = ProjectBackup::freeBackupPath(backups, kit.project->getProjectName());
             return one(target, ProjectBackup::writeBackup(kit.project->getProjectDir(), target));
         }},
        {"project restored from its backup",
         restored,
         [&] {
             // The archive is made outside the watched folder and before the watch, so only the
             // files that extraction makes are judged.
             QFile::remove(backupToRestore);
             EXPECT_TRUE(ProjectBackup::writeBackup(kit.project->getProjectDir(), backupToRestore).ok());
         },
         [&] { return ProjectBackup::extractBackup(backupToRestore, restored); }},
    };
    const NoUmask noUmask;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Starts empty for each case, so inodes are compared in the second round only.
        QHash<QString, ino_t> writtenBefore;
        for (int round = 0; round < 2; ++round) {
            // Runs before the watch exists, since the files it lays down may be loose on purpose
            // and would be counted against the writer.
            if (c.before)
                c.before();
            CreationModes modes(QStringList{c.folder});
            const IoResult<QStringList> written = c.write();
            // Taken as soon as the write is over; the list can also hold temporaries that have
            // been renamed or removed by now.
            const std::vector<CreationModes::Made> made = modes.stopAndList();
            ASSERT_TRUE(written.ok()) << written.errorMessage().toStdString();
            ASSERT_FALSE(written.value().isEmpty());
            for (const CreationModes::Made &file : made) {
                // 0600 & 077 is 0 and passes; 0644 & 077 is 044 and fails. The owner's bits are
                // not judged, so 0700 passes too.
                EXPECT_EQ(file.mode & 077, mode_t(0))
                    << file.path.toStdString() << " was made with mode 0" << std::oct << file.mode;
            }
            QHash<QString, ino_t> writtenNow;
            for (const QString &file : written.value()) {
                EXPECT_EQ(modeOf(file) & 077, mode_t(0))
                    << file.toStdString() << " is left with mode 0" << std::oct << modeOf(file);
                if (writtenBefore.contains(file)) {
                    // An equal number means that the old file was opened and overwritten, which an
                    // interruption could leave half written.
                    EXPECT_NE(inodeOf(file), writtenBefore.value(file))
                        << file.toStdString() << " written in place, not replaced whole";
                }
                writtenNow.insert(file, inodeOf(file));
            }
            writtenBefore = writtenNow;
        }
    }
}

} // namespace
} // namespace orvella
