/*
 * Installs lab 7's catalogue from a fake web server and checks what the download does to the
 * folder shared by all labs. Each test offers an archive, calls install and then compares the
 * folder's files with what they were before or should have become. Lab 9's files are in place from
 * the start, as the neighbour that must not change. The archives are assembled entry by entry, so
 * that they can hold foreign names, a wrong checksum or an enormous size.
 */
#include "lab/LabCatalogueDownload.h"

#include "base/FileUtils.h"
#include "base/settings/DataHome.h"

#include "support/FakeWebServer.h"
#include "support/FileFixtures.h"
#include "support/HostileArchives.h"
#include "support/LabServing.h"
#include "support/TempHomeTest.h"
#include "support/TestFileReading.h"

#include <QDir>

#include <gtest/gtest.h>

namespace orvella {
namespace {

using Outcome = LabCatalogueDownload::Outcome;

// The maker's server played by a fake that offers one archive as lab 7's catalogue, and a standard
// catalogue folder that already holds lab 9's files.
class LabCatalogueDownloadTest : public test::TempHomeTest
{
protected:
    // The base class goes first, because the labs folder has to resolve inside the test's own home
    // before files are written there. Lab 9's log holds 1.0, a value that differs from both the
    // 9.9 and the 2.5 offered later.
    void SetUp() override
    {
        TempHomeTest::SetUp();
        m_server.serveMakerServices();
        writeLabFile(QStringLiteral("9.lab"),
                     test::labCatalogueText(QStringLiteral("9"), QStringLiteral("Lab Nine")));
        writeLabFile(QStringLiteral("9.lab.log"), "1.0");
    }

    static QString labsFolder()
    {
        return FileUtils::makeDirExist(DataHome::getLabLiteLabsDirectory());
    }

    // A failed ASSERT returns from this helper alone; the calling test is marked as failed but
    // runs on.
    static void writeLabFile(const QString &name, const QByteArray &bytes)
    {
        ASSERT_TRUE(FileUtils::writeFile(QDir(labsFolder()).filePath(name), bytes));
    }

    // The server announces version 2.5, the text expected in 7.lab.log after a successful install.
    void offer(const QByteArray &archive)
    {
        test::serveLabDownload(m_server, QStringLiteral("7"), archive, QStringLiteral("2.5"));
    }

    // Tests compare this map as a whole, so a file added or lost by a failed install shows up as a
    // difference.
    static std::map<std::string, std::string> labFiles()
    {
        return test::listingOutside(labsFolder(), QStringList());
    }

    test::FakeWebServer m_server;
};

TEST_F(LabCatalogueDownloadTest, AnArchiveHoldingAnotherLabsFilesChangesNoneOfThem)
{
    const QByteArray catalogue = test::labCatalogueText(QStringLiteral("7"), QStringLiteral("Lab Seven"));
    const QByteArray otherLab = test::labCatalogueText(QStringLiteral("9"), QStringLiteral("Taken Over"));
    // Of these seven entries only the top-level lab.xml may have an effect, and it is stored as
    // 7.lab. The log inside the archive says 0.1 and must lose to the server's 2.5. The lab.xml in
    // a subfolder carries lab 9's text, so taking it by its bare name would show in the contents
    // of 7.lab.
    offer(test::rawZip({test::storedZipEntry("9.lab", otherLab),
                        test::storedZipEntry("9.lab.log", "9.9"),
                        test::storedZipEntry("lab.xml", catalogue),
                        test::storedZipEntry("7.lab.log", "0.1"),
                        test::storedZipEntry("lab.xml.log", "3"),
                        test::storedZipEntry("lab_splash_screen.gif", "GIF89a"),
                        test::storedZipEntry("extra/lab.xml", otherLab)}));
    const QByteArray nineBefore = test::fileBytes(QDir(labsFolder()).filePath(QStringLiteral("9.lab")));

    const LabCatalogueDownload::Result result = LabCatalogueDownload::install(QStringLiteral("7"));

    ASSERT_EQ(result.outcome, Outcome::Installed) << result.failure.toStdString();
    const QDir labs(labsFolder());
    // The exact list also proves that neither the splash image nor the downloaded archive stays in
    // the folder.
    EXPECT_EQ(test::namesIn(labs.path()), QStringList({"7.lab", "7.lab.log", "9.lab", "9.lab.log"}));
    EXPECT_EQ(test::fileBytes(labs.filePath(QStringLiteral("7.lab"))), catalogue);
    EXPECT_EQ(test::fileBytes(labs.filePath(QStringLiteral("7.lab.log"))), QByteArray("2.5"));
    EXPECT_EQ(test::fileBytes(labs.filePath(QStringLiteral("9.lab"))), nineBefore);
    EXPECT_EQ(test::fileBytes(labs.filePath(QStringLiteral("9.lab.log"))), QByteArray("1.0"));
}

TEST_F(LabCatalogueDownloadTest, ANewArchiveThatFailsLeavesTheOldCatalogueByteForByte)
{
    writeLabFile(QStringLiteral("7.lab"),
                 test::labCatalogueText(QStringLiteral("7"), QStringLiteral("Old Seven")));
    writeLabFile(QStringLiteral("7.lab.log"), "2.0");
    const QByteArray newCatalogue = test::labCatalogueText(QStringLiteral("7"), QStringLiteral("New Seven"));
    const QByteArray good = test::rawZip({test::storedZipEntry("lab.xml", newCatalogue)});
    test::RawZipEntry badChecksum = test::storedZipEntry("lab.xml", newCatalogue);
    // Flipping the lowest bit makes the recorded checksum wrong while the stored bytes stay whole,
    // so nothing but the checksum comparison can find the fault.
    badChecksum.crc ^= 1;
    // Failure texts name the archive by this path, so the download is expected under the lab's ID
    // in the labs folder.
    const QString archive = QDir(labsFolder()).filePath(QStringLiteral("7.zip"));
    // In the third case a well-formed 7.lab comes before the broken entry: unpacking straight into
    // the folder would replace the old catalogue before the error is met. The last case declares 1
    // << 30 bytes, 1.00 GiB, against a limit of 8.00 MiB, and the message has to quote both sizes.
    const struct
    {
        const char *what;
        QByteArray archive;
        QString said;
    } cases[] = {
        {"not an archive",
         "<html>Service unavailable</html>",
         archive + QStringLiteral(" (Not a zip archive)")},
        {"cut short", good.left(good.size() / 2), archive + QStringLiteral(" (")},
        {"its own 7.lab, then a catalogue that fails its checksum",
         test::rawZip({test::storedZipEntry("7.lab", "<lab><lab-id>7</lab-id></lab>"), badChecksum}),
         QStringLiteral("lab.xml: CRC error")},
        {"a catalogue of a gigabyte of zeros",
         test::rawZip({test::zerosZipEntry("lab.xml", qint64(1) << 30)}),
         archive + QStringLiteral(" (the entry lab.xml unpacks to 1.00 GiB, more than the 8.00 MiB allowed)")},
    };
    // The listing is taken once, before the first case, so each later case is also held to the
    // original state and leftovers cannot add up.
    const std::map<std::string, std::string> before = labFiles();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        offer(c.archive);
        const LabCatalogueDownload::Result result = LabCatalogueDownload::install(QStringLiteral("7"));
        EXPECT_EQ(result.outcome, Outcome::Failed);
        EXPECT_TRUE(result.failure.contains(c.said)) << result.failure.toStdString();
        EXPECT_EQ(labFiles(), before);
    }
    EXPECT_EQ(test::fileBytes(QDir(labsFolder()).filePath(QStringLiteral("7.lab"))),
              test::labCatalogueText(QStringLiteral("7"), QStringLiteral("Old Seven")));
}

} // namespace
} // namespace orvella
