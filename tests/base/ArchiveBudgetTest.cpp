/*
 * Checks that archives which inflate to far more than their size are refused by the code that
 * opens them, while large but honest ones still install. The first test feeds the same kind of
 * gibibyte entry to seven readers and measures the bytes written, the memory used and the files
 * left behind. The next checks the arithmetic of ArchiveBudget and of the running count in
 * ArchiveInflation. The later ones build a smooth TIFF and a lab of 2,000 templates to show that
 * the bounds leave room for real content, and the last checks the wording of a refusal.
 */
#include "base/ArchiveBudget.h"

#include "base/AppState.h"
#include "base/ArchiveInflation.h"
#include "base/FileUtils.h"
#include "base/ZipReader.h"
#include "base/settings/DataHome.h"
#include "labproducts/AllLabTemplatesGroup.h"
#include "labproducts/ShippedLabTemplates.h"
#include "lab/LabCatalogueDownload.h"
#include "lab/OrvelLab.h"
#include "project/ProjectBackup.h"
#include "proofing/CatalogManager.h"
#include "proofing/SystemCatalog.h"
#include "templates/TemplateArchive.h"
#include "update/UpdateInstaller.h"
#include "update/UpdateVersions.h"

#include "support/FakeWebServer.h"
#include "support/DemoLabZip.h"
#include "support/HostileArchives.h"
#include "support/LabArchiveFixture.h"
#include "support/LabServing.h"
#include "support/LogCapture.h"
#include "support/ProcessCost.h"
#include "support/TempHomeTest.h"
#include "support/TestFileReading.h"

#include <QDir>
#include <QtEndian>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iostream>

namespace orvella {
namespace {

// Archive sizes and costs are measured in decimal megabytes, while the entry's size below is a
// binary gibibyte, 1,073,741,824 bytes.
constexpr qint64 kMegabyte = 1000 * 1000;
constexpr qint64 kGibibyte = qint64(1) << 30;

// Each kind of archive the program opens, read by the code that opens it, with an archive of
// about a megabyte that inflates to a gibibyte.
class ArchiveBudgetTest : public test::TempHomeTest
{
protected:
    // A row of the table: read() does the kind's own opening and turns its way of reporting
    // failure into one text. A null text means the archive was taken, which the test counts as a
    // failure.
    struct Kind
    {
        const char *what;
        QByteArray entryName; // the entry that holds the gibibyte
        // Reads the archive as the program does; the text of its refusal, null when accepted.
        std::function<QString(const QByteArray &archive)> read;
        // What the kind may write whatever its ratio.
        qint64 writes = 0;
    };

    // Writes the archive below the home, outside what the listing of the home compares.
    QString placeArchive(const QString &name, const QByteArray &archive)
    {
        const QString path = pathInHome(QStringLiteral("archives/") + name);
        // The folder may not exist yet on the first call, and writing the file does not depend on
        // an earlier call having made it.
        QDir().mkpath(QFileInfo(path).path());
        EXPECT_TRUE(test::writeArchive(path, archive));
        return path;
    }

    std::map<std::string, std::string> listing() const
    {
        // The archives are put there by the test itself, so leaving them out makes two listings
        // differ only by what the program wrote.
        return test::listingOutside(homePath(), pathInHome(QStringLiteral("archives")));
    }

    test::FakeWebServer m_server;
};

// A status that is true gives the null string, in which the expected words cannot be found.
QString failureText(const IoStatus &status)
{
    return status ? QString() : status.errorMessage();
}

// A bomb inside lab.zip: one of its portfolio template archives, stored as it is, holds the
// gibibyte.
QByteArray labZipWithTemplate(const QByteArray &innerArchive)
{
    // The inner archive is stored without compression, so the outer one hardly grows when unpacked
    // and passes its own bounds. Only opening the inner archive can reveal the gibibyte.
    return test::rawZip({test::storedZipEntry("folio_catalog/T1/sheet.ovt", innerArchive)});
}

TEST_F(ArchiveBudgetTest, AMegabyteHoldingAGibibyteIsRefusedByEveryKindCheaplyAndLeavesNothing)
{
    const std::vector<Kind> kinds = {
        {"lab catalogue", "lab.xml",
         [this](const QByteArray &archive) {
             // The catalogue is the one kind that arrives by download, so the archive is served by
             // the fake server instead of being placed in a file.
             test::serveLabDownload(m_server, QStringLiteral("7"), archive, QStringLiteral("1.0"));
             const LabCatalogueDownload::Result result = LabCatalogueDownload::install(QStringLiteral("7"));
             // Only the outcome Failed counts as a refusal; with another outcome the text is null
             // and the test fails.
             return result.outcome == LabCatalogueDownload::Outcome::Failed ? result.failure : QString();
         }},
        {"lab.zip catalogue", "folio_catalog.xml",
         [this](const QByteArray &archive) {
             CatalogManager manager(placeArchive(QStringLiteral("lab.zip"), archive));
             SystemCatalog catalog(manager);
             // initCatalog() tells only whether it worked, so the reason is taken from what it
             // writes to std::cerr. The capture has to be alive before the call.
             test::LogCapture errors(std::cerr);
             return catalog.initCatalog() ? QString() : QString::fromStdString(errors.text());
         }},
        {"template archive inside lab.zip", "template.xml",
         [this](const QByteArray &archive) {
             CatalogManager manager(placeArchive(QStringLiteral("lab.zip"), labZipWithTemplate(archive)));
             const QString sheet = pathInHome(QStringLiteral("sheet"));
             test::LogCapture errors(std::cerr);
             // This goes one step further than the row above: the manager takes the stored
             // template out of lab.zip and then inflates that template into the folder.
             const bool inflated = manager.inflateArchive(QStringLiteral("folio_catalog/T1/sheet.ovt"), sheet);
             manager.closeArchive();
             return inflated ? QString() : QString::fromStdString(errors.text());
         },
         ArchiveBudget::of(ArchiveKind::TemplateArchive).floorBytes},
        {"template archive", "template.xml",
         [this](const QByteArray &archive) {
             const IoResult<QString> imported = TemplateArchive::importFile(
                 placeArchive(QStringLiteral("hostile.ovt"), archive), pathInHome(QStringLiteral("library")));
             return failureText(imported.status());
         },
         ArchiveBudget::of(ArchiveKind::TemplateArchive).floorBytes},
        {"update archive", "AlbumCo/page.jpg",
         [this](const QByteArray &archive) {
             return failureText(UpdateInstaller::unpack(placeArchive(QStringLiteral("update.zip"), archive),
                                                        pathInHome(QStringLiteral("albums")),
                                                        ArchiveKind::UpdateArchive));
         }},
        {"update's lab.zip", "lab.xml",
         [this](const QByteArray &archive) {
             // It is the same unpacking as in the row above but under the budget for a lab.zip,
             // and into the folder where the labs live.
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
    // Folders that the readers would make themselves are made now, otherwise they would appear in
    // the second listing as something left behind.
    FileUtils::makeDirExist(DataHome::getLabLiteLabsDirectory());
    QDir().mkpath(pathInHome(QStringLiteral("sheet")));
    QDir().mkpath(pathInHome(QStringLiteral("library")));
    for (const Kind &kind : kinds) {
        // Each kind is tried with an honest size and with a false one. A reader that trusts the
        // declared 1000 bytes would let the gibibyte through, so it must count what really comes
        // out.
        for (const bool lying : {false, true}) {
            SCOPED_TRACE(std::string(kind.what) + (lying ? ", declaring 1000 bytes" : ", declaring its size"));
            // The value -1 leaves the true size in the entry; 1000 is the false one. The
            // compressed zeros are the same in both.
            const QByteArray archive = test::rawZip(
                {test::zerosZipEntry(kind.entryName, kGibibyte, lying ? 1000 : -1)});
            // This keeps the premise of the test: the archive must be tiny beside its content, or
            // a refusal could have other grounds.
            ASSERT_LT(archive.size(), 2 * kMegabyte);
            const std::map<std::string, std::string> before = listing();

            // Measuring starts here, after the archive has been built, so that the test's own work
            // is not charged to the reader.
            const test::ProcessCost cost;
            const QString refusal = kind.read(archive);

            // The words are common to the refusals for a declared size and for a counted one, and
            // they shut out failures for unrelated reasons, such as a file that would not open.
            EXPECT_TRUE(refusal.contains(QLatin1String("unpacks to"))) << refusal.toStdString();
            // A template archive may write one entry's bound before its ratio counts: a smooth
            // picture deflates as well as the zeros do.
            EXPECT_LT(cost.bytesWritten(), std::max(100 * kMegabyte, kind.writes + 4 * kMegabyte));
            // This second limit holds whatever the kind's own allowance is, so a raised floor
            // cannot quietly weaken the test.
            EXPECT_LT(cost.bytesWritten(), 300 * kMegabyte);
            EXPECT_LT(cost.peakMemoryGrowth(), 300 * kMegabyte);
            // Whatever was unpacked before the refusal must have been cleared away again,
            // including partly written files and new folders.
            EXPECT_EQ(listing(), before);
        }
    }
}

TEST_F(ArchiveBudgetTest, TheInflatedBytesAreCountedAgainstTheRatioAndTheEntry)
{
    const ArchiveBudget templates = ArchiveBudget::of(ArchiveKind::TemplateArchive);
    const ArchiveBudget labZip = ArchiveBudget::of(ArchiveKind::LabZip);
    const struct
    {
        const char *what;
        ArchiveBudget budget;
        qint64 archiveBytes;
        qint64 allowed;
    } cases[] = {
        {"a small archive gets the floor", labZip, 1000, ArchiveBudget::kRatioFloorBytes},
        {"a small template archive one entry's bound", templates, 1000, templates.entryBytes},
        {"a template archive's document no more than a document", templates.forDocument(), 1000,
         ArchiveBudget::kMaxDocumentBytes},
        {"a megabyte its ratio", labZip, kMegabyte, labZip.ratio * kMegabyte},
        {"a large one the total", templates, 200 * kMegabyte, templates.totalBytes},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ArchiveInflation(c.budget, QStringLiteral("a.ovt"), c.archiveBytes).allowedBytes(), c.allowed);
    }

    // Entries count together, each chunk before it is kept.
    ArchiveInflation inflation(templates, QStringLiteral("a.ovt"), kMegabyte);
    // The second argument is what the entry has given so far and the third is the size of the next
    // chunk. Entry a leaves exactly 10 bytes of the allowance, b uses them up, and a single byte
    // for c is then too much.
    EXPECT_TRUE(inflation.take(QStringLiteral("a"), 0, inflation.allowedBytes() - 10));
    EXPECT_TRUE(inflation.take(QStringLiteral("b"), 0, 10));
    EXPECT_EQ(inflation.take(QStringLiteral("c"), 0, 1).errorMessage(),
              QStringLiteral("a.ovt (it unpacks to more than the %1 allowed)")
                  .arg(ArchiveBudget::describeBytes(inflation.allowedBytes())));
    // The refused byte is not added, so the count stays at the allowance and does not pass it.
    EXPECT_EQ(inflation.inflatedBytes(), inflation.allowedBytes());

    // With 200 megabytes of archive the total allowance is at its largest, so here it is the bound
    // on a single entry that is met first.
    ArchiveInflation large(templates, QStringLiteral("a.ovt"), 200 * kMegabyte);
    // The entry is said to have reached its bound already, so one more byte passes it. The message
    // names the entry, unlike the one for the archive as a whole.
    EXPECT_EQ(large.take(QStringLiteral("Images/big.png"), templates.entryBytes, 1).errorMessage(),
              QStringLiteral("a.ovt (the entry Images/big.png unpacks to more than the %1 allowed)")
                  .arg(ArchiveBudget::describeBytes(templates.entryBytes)));
    EXPECT_EQ(large.inflatedBytes(), 0);
}

// An uncompressed RGB TIFF of a smooth gradient from black to white, left to right: its header
// and one band of rows, which repeats down the picture.
struct SmoothTiff
{
    static constexpr quint32 kWidth = 8192;
    static constexpr quint32 kBandRows = 128;
    // Only one band is ever built; the height comes from repeating it, which keeps the whole
    // picture out of memory.
    static constexpr quint32 kBands = 66; // 8,448 rows: 207.6 MB

    static QByteArray head()
    {
        const quint32 height = kBandRows * kBands;
        // The product is 8192 * 3 * 8448 = 207,618,048 bytes, which still fits the 32-bit length
        // field of a TIFF.
        const quint32 stripBytes = kWidth * 3 * height;
        // The length is given because the four bytes end in a zero, which a plain string
        // constructor would take for the end of the text. "II" announces little-endian numbers.
        QByteArray tiff("II*\0", 4);
        const auto put32 = [&tiff](quint32 value) {
            const quint32 little = qToLittleEndian(value);
            tiff.append(reinterpret_cast<const char *>(&little), 4);
        };
        const auto put16 = [&tiff](quint16 value) {
            const quint16 little = qToLittleEndian(value);
            tiff.append(reinterpret_cast<const char *>(&little), 2);
        };
        // The directory of fields follows the 8-byte header directly.
        put32(8);
        const struct
        {
            quint16 tag, type;
            quint32 count, value;
        } fields[] = {
            {256, 4, 1, kWidth}, {257, 4, 1, height},   {258, 3, 3, 0 /* the bits below */},
            {259, 3, 1, 1},      {262, 3, 1, 2},        {273, 4, 1, 0 /* the data below */},
            {277, 3, 1, 3},      {278, 4, 1, height},   {279, 4, 1, stripBytes},
            {284, 3, 1, 1},
        };
        const quint32 count = sizeof fields / sizeof fields[0];
        // With ten fields the directory ends at 8 + 2 + 120 + 4 = 134, where the three sample
        // depths go. They take 6 bytes, so the pixels start at 140, the size of the whole head.
        const quint32 bitsAt = 8 + 2 + count * 12 + 4;
        const quint32 dataAt = bitsAt + 6;
        put16(quint16(count));
        for (const auto &field : fields) {
            put16(field.tag);
            put16(field.type);
            put32(field.count);
            const quint32 value = field.tag == 258 ? bitsAt : field.tag == 273 ? dataAt : field.value;
            // A single 16-bit value sits in the first half of the 4-byte slot and is padded
            // behind. The three sample depths do not fit into the slot, so tag 258 holds an offset
            // and takes the other branch.
            if (field.type == 3 && field.count == 1) {
                put16(quint16(value));
                put16(0);
            } else {
                put32(value);
            }
        }
        // A zero offset says that no further directory follows.
        put32(0);
        for (int sample = 0; sample < 3; ++sample)
            put16(8);
        return tiff;
    }

    static QByteArray band()
    {
        QByteArray row(int(kWidth * 3), '\0');
        // The grey value is x * 256 / 8192, so it rises by one every 32 pixels, from 0 at the left
        // to 255 at x = 8191. Equal red, green and blue make it grey.
        for (quint32 x = 0; x < kWidth; ++x)
            row[int(3 * x)] = row[int(3 * x + 1)] = row[int(3 * x + 2)] = char(x * 256 / kWidth);
        return row.repeated(kBandRows);
    }

    // This is 140 + 66 * 3,145,728 = 207,618,188 bytes, the size the imported file must have.
    static qint64 bytes() { return head().size() + qint64(band().size()) * kBands; }
};

// The demo lab's lab.zip with 2,000 copies of its six-file product template: 12,010 entries, as
// a lab with that many templates ships them.
class LargeLabZip
{
public:
    static constexpr int kTemplates = 2000;

    // The prefix is put before each template's folder: the shipped lab.zip keeps templates below a
    // folder of their own, while the update's set has them at the top.
    explicit LargeLabZip(const QString &prefix)
        : m_prefix(prefix.toUtf8())
    {
        const QByteArray card = "LID1_Templates/Northbrook Greeting Card 5x7/";
        for (const test::RawZipEntry &entry : test::demoLabZipEntries()) {
            // Entries of the one card template lose their folder name and become the pattern for
            // the copies. Entries of other templates match neither branch and are dropped, and the
            // rest count as the lab's own.
            if (entry.name.startsWith(card))
                m_templateFiles.emplace_back(entry.name.mid(card.size()), entry.data);
            else if (!entry.name.startsWith("LID1_Templates/"))
                m_labEntries.push_back(entry);
        }
    }

    // Six files each, below the prefix; with the lab's other entries when asked.
    QByteArray archive(bool withLabEntries) const
    {
        std::vector<test::RawZipEntry> entries = withLabEntries ? m_labEntries : std::vector<test::RawZipEntry>();
        for (int n = 0; n < kTemplates; ++n) {
            // With the shipped prefix, copy 0 gets names such as "LID1_Templates/Card
            // 0/template.xml". The number keeps the folder names apart, so no copy overwrites
            // another.
            for (const auto &[name, bytes] : m_templateFiles)
                entries.push_back(test::storedZipEntry(m_prefix + "Card " + QByteArray::number(n) + '/' + name, bytes));
        }
        return test::rawZip(entries);
    }

    size_t templateFiles() const { return m_templateFiles.size(); }
    size_t labEntries() const { return m_labEntries.size(); }

private:
    QByteArray m_prefix;
    std::vector<std::pair<QByteArray, QByteArray>> m_templateFiles;
    std::vector<test::RawZipEntry> m_labEntries;
};

// The folders below the folder that hold a template.xml.
int templateFoldersIn(const QString &folder)
{
    int templates = 0;
    // Only direct subfolders count, and only complete enough ones: a folder without its
    // template.xml would not raise the number.
    for (const QString &name : QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        templates += QFileInfo::exists(QDir(folder).filePath(name + QStringLiteral("/template.xml"))) ? 1 : 0;
    return templates;
}

TEST_F(ArchiveBudgetTest, ATemplateWhoseBackgroundIsASmoothTwoHundredMegabyteTiffImports)
{
    // The entry is made from the head and one band with a repeat count, so the test does not need
    // the 207 megabytes as one block.
    const test::RawZipEntry background
        = test::repeatedZipEntry("Images/background.tif", SmoothTiff::head(), SmoothTiff::band(), SmoothTiff::kBands);
    const QByteArray archive = test::rawZip(
        {test::storedZipEntry("template.xml",
                              test::LabArchiveFixture::templateXml(8.0, 10.0, {{1.0, 1.0, false, 10, 20, 30}})),
         test::storedZipEntry("thumb.jpg", test::LabArchiveFixture::thumbJpeg()),
         background});
    ASSERT_GT(SmoothTiff::bytes(), 200 * kMegabyte);
    // This is the point of the picture: it passes the allowed ratio for its archive, so it can be
    // imported only because a template archive may always unpack up to one entry's bound.
    ASSERT_GT(SmoothTiff::bytes(), ArchiveBudget::of(ArchiveKind::TemplateArchive).ratio * archive.size());

    const IoResult<QString> imported
        = TemplateArchive::importFile(placeArchive(QStringLiteral("Gradient.ovt"), archive), pathInHome("library"));

    ASSERT_TRUE(imported.ok()) << imported.errorMessage().toStdString();
    QFile tiff(QDir(imported.value()).filePath(QStringLiteral("Images/background.tif")));
    EXPECT_EQ(tiff.size(), SmoothTiff::bytes());
    ASSERT_TRUE(tiff.open(QIODevice::ReadOnly));
    // Size and head together show that the file arrived complete and from its beginning; the
    // pixels are not compared.
    EXPECT_EQ(tiff.read(SmoothTiff::head().size()), SmoothTiff::head());
}

TEST_F(ArchiveBudgetTest, ALabOfTwoThousandSixFileTemplatesInstallsByTheShippedAndTheUpdateRoad)
{
    const LargeLabZip shipped(QStringLiteral("LID1_Templates/"));
    // These two counts pin the demo lab's contents. Should it change, the test stops here and not
    // at the total of 2,000 * 6 + 10 = 12,010 further down.
    ASSERT_EQ(shipped.templateFiles(), 6u);
    ASSERT_EQ(shipped.labEntries(), 10u);
    const QByteArray labZip = shipped.archive(true);
    ASSERT_EQ(ZipReader::openBytes(labZip, QStringLiteral("lab.zip")).value()->entryCount(), 12010);
    const QString labZipPath = placeArchive(QStringLiteral("lab.zip"), labZip);

    {
        SCOPED_TRACE("the installation's lab.zip");
        const IoResult<bool> installed = ShippedLabTemplates::installFrom(labZipPath, QStringLiteral("1"));
        ASSERT_TRUE(installed.ok()) << installed.errorMessage().toStdString();
        // The value is separate from the status: ok() alone means that nothing failed, and true
        // that templates were installed.
        EXPECT_TRUE(installed.value());
        EXPECT_EQ(templateFoldersIn(AllLabTemplatesGroup::getLabTemplateDir(QStringLiteral("1"))),
                  LargeLabZip::kTemplates);
    }
    {
        SCOPED_TRACE("the update's template set");
        // The update road works for a lab the program knows, so lab 12 is made the current one
        // first. It differs from lab 1 above, which keeps the two counts apart.
        AppState::setLab(std::make_shared<OrvelLab>("12", "Lab Twelve"), "12", "Lab Twelve");
        const QString download = pathInHome(QStringLiteral("download/templates.zip"));
        QDir().mkpath(QFileInfo(download).path());
        // This archive has no prefix and none of the lab's other entries, so its top level holds
        // just the 2,000 template folders.
        ASSERT_TRUE(test::writeArchive(download, LargeLabZip(QString()).archive(false)));
        const IoStatus installed
            = UpdateInstaller::updateLabTemplates(download, QStringLiteral("5.7.5"), nullptr, QStringLiteral("12"));
        ASSERT_TRUE(installed.ok()) << installed.errorMessage().toStdString();
        EXPECT_EQ(templateFoldersIn(UpdateVersions::labTemplateFolder(QStringLiteral("12"))), LargeLabZip::kTemplates);
    }
}

TEST_F(ArchiveBudgetTest, ARefusedInstallationLabZipTellsWhichBoundItPassed)
{
    // No false size is given, so the entry declares its gibibyte and the refusal can state that
    // figure.
    const QByteArray archive = test::rawZip({test::zerosZipEntry("LID1_Templates/Card/HR_1", kGibibyte)});
    const IoResult<bool> installed
        = ShippedLabTemplates::installFrom(placeArchive(QStringLiteral("lab.zip"), archive), QStringLiteral("1"));
    ASSERT_FALSE(installed.ok());
    const QString text = ShippedLabTemplates::refusalText(installed.status());
    // The text has to name the entry, its size and the bound it passed. Here that is the bound of
    // 64 MiB on one entry, not the allowance for the archive as a whole.
    EXPECT_TRUE(text.contains(QLatin1String("the entry LID1_Templates/Card/HR_1 unpacks to 1.00 GiB, more than the "
                                            "64.00 MiB allowed")))
        << text.toStdString();
}

} // namespace
} // namespace orvella
