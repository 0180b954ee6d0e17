/*
 * Writes lab archives with chosen entries and checks which of the two catalogues, portfolio and
 * proof, can be read from them and what is reported when that fails. A manager holds the path and
 * the open archive; the catalogue borrows it, reads in initCatalog and answers questions
 * afterwards. The tests separate three outcomes: a missing catalogue or archive is silent, a
 * malformed catalogue is reported but leaves the other usable, and an unreadable archive or entry
 * fails the reading as a whole. Two tests at the end cover where the designs and the system
 * archive lie.
 */
#include "proofing/SystemCatalog.h"
#include "proofing/BasicProofCatalog.h"
#include "proofing/CatalogManager.h"

#include "base/settings/DataHome.h"

#include "support/LogCapture.h"
#include "support/TempHomeTest.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>
#include <pugixml.hpp>
#include <zip.h>

#include <iostream>
#include <vector>

namespace orvella {
namespace {

const QByteArray systemCatalogTestLab
    = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><lab><lab-id>1</lab-id></lab>";
const QByteArray systemCatalogTestFolio
    = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<portfolio type=\"rendered\" image-quality=\"200\">\n"
      "  <product-set><product-type iden=\"1\" name=\"Portfolio\"/></product-set>\n"
      "</portfolio>\n";
// The description serves the damage test, which looks for the words "one of each image" in the
// archive file; the id 46 and the file name 77 are compared in another test. A change to these
// texts has to be made there too.
const QByteArray systemCatalogTestProof
    = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<proof-info>\n"
      "  <proof-size><width>4.0</width><height>6.0</height><description>4 x 6 proof prints, one "
      "of each image, as the lab's catalogue offers them</description><id>46</id></proof-size>\n"
      "  <file-name>77</file-name>\n"
      "</proof-info>\n";
const QByteArray systemCatalogTestMalformed = "<proof-info><proof-size></proof-info>";

struct SystemCatalogTestEntry
{
    QByteArray name;
    QByteArray data;
};

struct SystemCatalogTestCase
{
    const char *what;
    std::vector<SystemCatalogTestEntry> entries;
    bool folio;
    bool proof;
    const char *reported; // what the error output names; empty when it stays silent
};

class SystemCatalogTest : public test::TempHomeTest
{
protected:
    QString archivePath() const { return pathInHome(QStringLiteral("install/lab.zip")); }

    // Entries are stored uncompressed, so a test can damage an entry's data in the file.
    void writeArchive(const std::vector<SystemCatalogTestEntry> &entries) const
    {
        QDir().mkpath(pathInHome(QStringLiteral("install")));
        // The end record is 22 bytes long: its four-byte signature and 18 zero bytes, which say
        // that there are no entries and no archive comment.
        if (entries.empty()) {
            // libzip writes no file for an archive without entries: only its end record.
            writeFile(QStringLiteral("install/lab.zip"), QByteArray("PK\x05\x06", 4) + QByteArray(18, '\0'));
            return;
        }
        // zip_open reports through this number, as there is no archive to ask for an error when it
        // fails. Truncating discards the entries of an earlier round of the same test.
        int error = 0;
        zip_t *archive
            = zip_open(QFile::encodeName(archivePath()).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
        ASSERT_NE(archive, nullptr) << error;
        for (const SystemCatalogTestEntry &entry : entries) {
            // The source points into the entry's bytes without copying or freeing them, because
            // its last argument is 0. libzip reads them in zip_close, so the entries have to live
            // until then; as the caller's vector they do.
            zip_source_t *source
                = zip_source_buffer(archive, entry.data.constData(), zip_uint64_t(entry.data.size()), 0);
            ASSERT_NE(source, nullptr);
            const zip_int64_t index = zip_file_add(archive, entry.name.constData(), source, ZIP_FL_ENC_UTF_8);
            ASSERT_GE(index, 0) << zip_strerror(archive);
            ASSERT_EQ(zip_set_file_compression(archive, zip_uint64_t(index), ZIP_CM_STORE, 0), 0);
        }
        ASSERT_EQ(zip_close(archive), 0) << zip_strerror(archive);
    }

    // Changes one byte of the stored text in the archive file, so its checksum no longer fits.
    void damageArchive(const QByteArray &storedText) const
    {
        QFile file(archivePath());
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        QByteArray bytes = file.readAll();
        const qsizetype at = bytes.indexOf(storedText);
        ASSERT_GE(at, 0);
        // Picks a letter that differs from the present one, so the byte really changes. The length
        // stays the same and with it the offsets the archive records, which leaves the checksum as
        // the one thing that is wrong.
        bytes[at] = bytes.at(at) == 'X' ? 'Y' : 'X';
        ASSERT_TRUE(file.seek(0));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }
};

TEST_F(SystemCatalogTest, TellsWhichCataloguesTheArchiveHolds)
{
    const SystemCatalogTestEntry lab{"lab.xml", systemCatalogTestLab};
    const SystemCatalogTestEntry folio{"folio_catalog.xml", systemCatalogTestFolio};
    const SystemCatalogTestEntry proof{"proof_info.xml", systemCatalogTestProof};
    // A malformed or empty catalogue counts as absent, but the reading still succeeds and the
    // error output names its entry. Names must match exactly: catalogs/folio_catalog.xml and
    // Proof_Info.xml are not found, and silently so.
    const std::vector<SystemCatalogTestCase> cases = {
        {"only the lab's own catalogue", {lab}, false, false, ""},
        {"an empty archive", {}, false, false, ""},
        {"both catalogues", {lab, folio, proof}, true, true, ""},
        {"only the proof catalogue", {lab, proof}, false, true, ""},
        {"only the portfolio catalogue", {lab, folio}, true, false, ""},
        {"a malformed portfolio catalogue",
         {{"folio_catalog.xml", systemCatalogTestMalformed}, proof},
         false,
         true,
         "folio_catalog.xml"},
        {"a malformed proof catalogue",
         {folio, {"proof_info.xml", systemCatalogTestMalformed}},
         true,
         false,
         "proof_info.xml"},
        {"an empty proof catalogue", {folio, {"proof_info.xml", ""}}, true, false, "proof_info.xml"},
        {"catalogues below a folder or in other letter case",
         {{"catalogs/folio_catalog.xml", systemCatalogTestFolio}, {"Proof_Info.xml", systemCatalogTestProof}},
         false,
         false,
         ""},
    };
    for (const SystemCatalogTestCase &example : cases) {
        SCOPED_TRACE(example.what);
        writeArchive(example.entries);
        CatalogManager manager(archivePath());
        ASSERT_TRUE(manager.exists());
        ASSERT_TRUE(manager.openArchive().ok());
        SystemCatalog catalog(manager);
        const test::LogCapture errors(std::cerr);
        EXPECT_TRUE(catalog.initCatalog());
        EXPECT_EQ(catalog.hasFolioCatalog(), example.folio);
        EXPECT_EQ(catalog.hasProofCatalog(), example.proof);
        EXPECT_EQ(catalog.getProofDocument() != nullptr, example.proof);
        if (*example.reported)
            EXPECT_NE(errors.text().find(example.reported), std::string::npos) << errors.text();
        else
            EXPECT_EQ(errors.text(), "");
        // An archive opened by the caller stays open after the reading, and closing it is left to
        // the caller.
        EXPECT_TRUE(manager.isOpen());
        EXPECT_TRUE(manager.closeArchive().ok());
        EXPECT_FALSE(manager.isOpen());
    }
}

TEST_F(SystemCatalogTest, KeepsTheProofCataloguesDocument)
{
    writeArchive({{"folio_catalog.xml", systemCatalogTestFolio}, {"proof_info.xml", systemCatalogTestProof}});
    CatalogManager manager(archivePath());
    SystemCatalog catalog(manager);
    ASSERT_TRUE(catalog.initCatalog());
    const pugi::xml_document *document = catalog.getProofDocument();
    ASSERT_NE(document, nullptr);
    EXPECT_STREQ(document->child("proof-info").child("proof-size").child("id").text().get(), "46");
    EXPECT_STREQ(document->child("proof-info").child("file-name").text().get(), "77");
    ASSERT_NE(catalog.getProofCatalog(), nullptr);
    EXPECT_EQ(catalog.getProofCatalog()->getFileNameId(), QStringLiteral("77"));
    // Compares addresses: the proof catalogue refers to the caller's manager and not to a copy, so
    // the manager has to outlive it.
    EXPECT_EQ(&catalog.getProofCatalog()->getCatalogManager(), &manager);
}

TEST_F(SystemCatalogTest, OpensAClosedArchiveForTheReadingAndClosesItAgain)
{
    writeArchive({{"proof_info.xml", systemCatalogTestProof}});
    CatalogManager manager(archivePath());
    SystemCatalog catalog(manager);
    EXPECT_FALSE(manager.isOpen());
    // With the manager closed beforehand, initCatalog opens it for its own use and closes it
    // afterwards; what it read stays available.
    EXPECT_TRUE(catalog.initCatalog());
    EXPECT_TRUE(catalog.hasProofCatalog());
    EXPECT_FALSE(manager.isOpen());
    EXPECT_EQ(&catalog.getCatalogManager(), &manager);
}

TEST_F(SystemCatalogTest, ADamagedCatalogueEntryLeavesNeitherCatalogue)
{
    writeArchive({{"folio_catalog.xml", systemCatalogTestFolio}, {"proof_info.xml", systemCatalogTestProof}});
    damageArchive("one of each image");
    CatalogManager manager(archivePath());
    ASSERT_TRUE(manager.openArchive().ok());
    SystemCatalog catalog(manager);
    const test::LogCapture errors(std::cerr);
    // The entries can still be read one by one: the damaged one fails and the portfolio one is
    // fine. Even so the catalogue offers neither, because a reading error, unlike a malformed
    // text, discards both.
    EXPECT_FALSE(catalog.initCatalog());
    EXPECT_FALSE(catalog.hasFolioCatalog());
    EXPECT_FALSE(catalog.hasProofCatalog());
    EXPECT_EQ(catalog.getProofDocument(), nullptr);
    EXPECT_NE(errors.text().find("proof_info.xml"), std::string::npos) << errors.text();
    EXPECT_FALSE(manager.readEntry(QStringLiteral("proof_info.xml")).ok());
    EXPECT_TRUE(manager.readEntry(QStringLiteral("folio_catalog.xml")).ok());
}

TEST_F(SystemCatalogTest, AnArchiveThatIsNotAZipIsNotOpened)
{
    writeFile(QStringLiteral("install/lab.zip"), "<lab><lab-id>1</lab-id></lab>");
    CatalogManager manager(archivePath());
    EXPECT_TRUE(manager.exists());
    const IoStatus opened = manager.openArchive();
    EXPECT_FALSE(opened.ok());
    EXPECT_TRUE(opened.errorMessage().contains(archivePath())) << opened.errorMessage().toStdString();
    EXPECT_FALSE(manager.isOpen());
    // Asking a manager without an open archive gives a plain no or a failed result, and closing it
    // succeeds.
    EXPECT_FALSE(manager.hasEntry(QStringLiteral("lab.xml")));
    EXPECT_FALSE(manager.readEntry(QStringLiteral("lab.xml")).ok());

    SystemCatalog catalog(manager);
    const test::LogCapture errors(std::cerr);
    EXPECT_FALSE(catalog.initCatalog());
    EXPECT_FALSE(catalog.hasFolioCatalog());
    EXPECT_FALSE(catalog.hasProofCatalog());
    EXPECT_NE(errors.text().find(archivePath().toStdString()), std::string::npos) << errors.text();
    EXPECT_TRUE(manager.closeArchive().ok());
}

TEST_F(SystemCatalogTest, AMissingArchiveIsNoFailureToReport)
{
    CatalogManager manager(archivePath());
    EXPECT_FALSE(manager.exists());
    EXPECT_FALSE(manager.isOpen());
    EXPECT_FALSE(manager.hasEntry(QStringLiteral("proof_info.xml")));
    EXPECT_TRUE(manager.closeArchive().ok());
    EXPECT_FALSE(CatalogManager(QString()).exists());

    SystemCatalog catalog(manager);
    const test::LogCapture errors(std::cerr);
    const test::LogCapture log;
    // In contrast to a file that is no zip, a file that is not there counts as a successful
    // reading with no catalogues.
    EXPECT_TRUE(catalog.initCatalog());
    EXPECT_FALSE(catalog.hasFolioCatalog());
    EXPECT_FALSE(catalog.hasProofCatalog());
    EXPECT_EQ(errors.text(), "");
    EXPECT_EQ(log.text(), "");
}

TEST_F(SystemCatalogTest, TheDesignsLieInTheDataHome)
{
    const QString designs = SystemCatalog::getCatalogDesignPath();
    EXPECT_EQ(designs, pathInHome(QStringLiteral("Orvella/designs")));
    EXPECT_TRUE(QFileInfo(designs).isDir());
    EXPECT_TRUE(SystemCatalog::getCatalogDesigns().isEmpty());
    writeFile(QStringLiteral("Orvella/designs/b.xml"), "b");
    writeFile(QStringLiteral("Orvella/designs/a/digital-design.xml"), "a");
    // Designs are listed by their full paths, one per direct child: the folder a stands for the
    // file inside it.
    EXPECT_EQ(SystemCatalog::getCatalogDesigns(),
              QStringList({designs + QStringLiteral("/a"), designs + QStringLiteral("/b.xml")}));
}

TEST_F(SystemCatalogTest, TheSystemArchiveIsLabZipInTheInstallationFolder)
{
    // Whether the variable was set is kept apart from its value, since qgetenv gives an empty
    // array for an unset and for an empty variable alike.
    const bool wasSet = qEnvironmentVariableIsSet(DataHome::INSTALL_DIR_VARIABLE);
    const QByteArray previous = qgetenv(DataHome::INSTALL_DIR_VARIABLE);
    qputenv(DataHome::INSTALL_DIR_VARIABLE, QFile::encodeName(pathInHome(QStringLiteral("install"))));
    // EXPECT goes on after a failure, so the restoring below is reached and later tests in this
    // process see the old environment.
    EXPECT_EQ(CatalogManager::getSystemArchivePath(), archivePath());
    if (wasSet)
        qputenv(DataHome::INSTALL_DIR_VARIABLE, previous);
    else
        qunsetenv(DataHome::INSTALL_DIR_VARIABLE);
}

} // namespace
} // namespace orvella
