#include "base/ArchiveBudget.h"

#include "base/ArchiveInflation.h"
#include "base/FileUtils.h"
#include "base/settings/DataHome.h"
#include "lab/LabCatalogueDownload.h"
#include "project/ProjectBackup.h"
#include "proofing/CatalogManager.h"
#include "proofing/SystemCatalog.h"
#include "templates/TemplateArchive.h"
#include "update/UpdateInstaller.h"

#include "support/FakeWebServer.h"
#include "support/HostileArchives.h"
#include "support/LabServing.h"
#include "support/LogCapture.h"
#include "support/ProcessCost.h"
#include "support/TempHomeTest.h"
#include "support/TestFileReading.h"

#include <QDir>

#include <gtest/gtest.h>

#include <functional>
#include <iostream>

namespace orvella {
namespace {

constexpr qint64 kMegabyte = 1000 * 1000;
constexpr qint64 kGibibyte = qint64(1) << 30;

// Each kind of archive the program opens, read by the code that opens it, with an archive of
// about a megabyte that inflates to a gibibyte.
class ArchiveBudgetTest : public test::TempHomeTest
{
protected:
    struct Kind
    {
        const char *what;
        QByteArray entryName; // the entry that holds the gibibyte
        // Reads the archive as the program does; the text of its refusal, null when accepted.
        std::function<QString(const QByteArray &archive)> read;
    };

    // Writes the archive below the home, outside what the listing of the home compares.
    QString placeArchive(const QString &name, const QByteArray &archive)
    {
        const QString path = pathInHome(QStringLiteral("archives/") + name);
        QDir().mkpath(QFileInfo(path).path());
        EXPECT_TRUE(test::writeArchive(path, archive));
        return path;
    }

    std::map<std::string, std::string> listing() const
    {
        return test::listingOutside(homePath(), pathInHome(QStringLiteral("archives")));
    }

    test::FakeWebServer m_server;
};

QString failureText(const IoStatus &status)
{
    return status ? QString() : status.errorMessage();
}

// A bomb inside lab.zip: one of its portfolio template archives, stored as it is, holds the
// gibibyte.
QByteArray labZipWithTemplate(const QByteArray &innerArchive)
{
    return test::rawZip({test::storedZipEntry("folio_catalog/T1/sheet.ovt", innerArchive)});
}

TEST_F(ArchiveBudgetTest, AMegabyteHoldingAGibibyteIsRefusedByEveryKindCheaplyAndLeavesNothing)
{
    const std::vector<Kind> kinds = {
        {"lab catalogue", "lab.xml",
         [this](const QByteArray &archive) {
             test::serveLabDownload(m_server, QStringLiteral("7"), archive, QStringLiteral("1.0"));
             const LabCatalogueDownload::Result result = LabCatalogueDownload::install(QStringLiteral("7"));
             return result.outcome == LabCatalogueDownload::Outcome::Failed ? result.failure : QString();
         }},
        {"lab.zip catalogue", "folio_catalog.xml",
         [this](const QByteArray &archive) {
             CatalogManager manager(placeArchive(QStringLiteral("lab.zip"), archive));
             SystemCatalog catalog(manager);
             test::LogCapture errors(std::cerr);
             return catalog.initCatalog() ? QString() : QString::fromStdString(errors.text());
         }},
        {"template archive inside lab.zip", "template.xml",
         [this](const QByteArray &archive) {
             CatalogManager manager(placeArchive(QStringLiteral("lab.zip"), labZipWithTemplate(archive)));
             const QString sheet = pathInHome(QStringLiteral("sheet"));
             test::LogCapture errors(std::cerr);
             const bool inflated = manager.inflateArchive(QStringLiteral("folio_catalog/T1/sheet.ovt"), sheet);
             manager.closeArchive();
             return inflated ? QString() : QString::fromStdString(errors.text());
         }},
        {"template archive", "template.xml",
         [this](const QByteArray &archive) {
             const IoResult<QString> imported = TemplateArchive::importFile(
                 placeArchive(QStringLiteral("hostile.ovt"), archive), pathInHome(QStringLiteral("library")));
             return failureText(imported.status());
         }},
        {"update archive", "AlbumCo/page.jpg",
         [this](const QByteArray &archive) {
             return failureText(UpdateInstaller::unpack(placeArchive(QStringLiteral("update.zip"), archive),
                                                        pathInHome(QStringLiteral("albums")),
                                                        ArchiveKind::UpdateArchive));
         }},
        {"update's lab.zip", "lab.xml",
         [this](const QByteArray &archive) {
             return failureText(UpdateInstaller::unpack(placeArchive(QStringLiteral("lab.zip"), archive),
                                                        FileUtils::makeDirExist(DataHome::getLabLiteLabsDirectory()),
                                                        ArchiveKind::LabZip));
         }},
        {"project backup", "ImageData/1001.xml",
         [this](const QByteArray &archive) {
             const IoResult<QStringList> extracted = ProjectBackup::extractBackup(
                 placeArchive(QStringLiteral("project.backup"), archive),
                 pathInHome(QStringLiteral("Orvella/Projects/01022024153000")),
                 {},
                 {});
             return failureText(extracted.status());
         }},
    };
    // The folders and settings that the program makes before it reads are there already.
    m_server.serveMakerServices();
    FileUtils::makeDirExist(DataHome::getLabLiteLabsDirectory());
    QDir().mkpath(pathInHome(QStringLiteral("sheet")));
    QDir().mkpath(pathInHome(QStringLiteral("library")));
    for (const Kind &kind : kinds) {
        for (const bool lying : {false, true}) {
            SCOPED_TRACE(std::string(kind.what) + (lying ? ", declaring 1000 bytes" : ", declaring its size"));
            const QByteArray archive = test::rawZip(
                {test::zerosZipEntry(kind.entryName, kGibibyte, lying ? 1000 : -1)});
            ASSERT_LT(archive.size(), 2 * kMegabyte);
            const std::map<std::string, std::string> before = listing();

            const test::ProcessCost cost;
            const QString refusal = kind.read(archive);

            EXPECT_TRUE(refusal.contains(QLatin1String("unpacks to"))) << refusal.toStdString();
            EXPECT_LT(cost.bytesWritten(), 100 * kMegabyte);
            EXPECT_LT(cost.peakMemoryGrowth(), 300 * kMegabyte);
            EXPECT_EQ(listing(), before);
        }
    }
}

TEST_F(ArchiveBudgetTest, TheInflatedBytesAreCountedAgainstTheRatioAndTheEntry)
{
    const ArchiveBudget templates = ArchiveBudget::of(ArchiveKind::TemplateArchive);
    const struct
    {
        const char *what;
        qint64 archiveBytes;
        qint64 allowed;
    } cases[] = {
        {"a small archive gets the floor", 1000, ArchiveBudget::kRatioFloorBytes},
        {"a megabyte its ratio", kMegabyte, templates.ratio * kMegabyte},
        {"a large one the total", 200 * kMegabyte, templates.totalBytes},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ArchiveInflation(templates, QStringLiteral("a.ovt"), c.archiveBytes).allowedBytes(), c.allowed);
    }

    // Entries count together, each chunk before it is kept.
    ArchiveInflation inflation(templates, QStringLiteral("a.ovt"), kMegabyte);
    EXPECT_TRUE(inflation.take(QStringLiteral("a"), 0, inflation.allowedBytes() - 10));
    EXPECT_TRUE(inflation.take(QStringLiteral("b"), 0, 10));
    EXPECT_EQ(inflation.take(QStringLiteral("c"), 0, 1).errorMessage(),
              QStringLiteral("a.ovt (it unpacks to more than the %1 allowed)")
                  .arg(ArchiveBudget::describeBytes(inflation.allowedBytes())));
    EXPECT_EQ(inflation.inflatedBytes(), inflation.allowedBytes());

    ArchiveInflation large(templates, QStringLiteral("a.ovt"), 200 * kMegabyte);
    EXPECT_EQ(large.take(QStringLiteral("Images/big.png"), templates.entryBytes, 1).errorMessage(),
              QStringLiteral("a.ovt (the entry Images/big.png unpacks to more than the %1 allowed)")
                  .arg(ArchiveBudget::describeBytes(templates.entryBytes)));
    EXPECT_EQ(large.inflatedBytes(), 0);
}

} // namespace
} // namespace orvella
