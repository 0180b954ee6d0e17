/*
 * Loads up to two XML catalogues out of one archive through the shared CatalogManager. Both
 * readers open the manager only if it was closed and close it again only in that case, so a
 * caller's open archive stays open. initCatalog collects its results in locals and moves them into
 * the members once both reads have succeeded, while readProofCatalog hands its result to the
 * caller and leaves the members alone. The parsing helper separates three outcomes: a document, a
 * null document and a failed read. The static functions at the end deal with the designs folder
 * and need no archive.
 */
#include "proofing/SystemCatalog.h"

#include "base/Console.h"
#include "base/FileUtils.h"
#include "base/StagedFolder.h"
#include "base/XmlUtils.h"
#include "base/settings/DataHome.h"
#include "proofing/BasicProofCatalog.h"
#include "proofing/CatalogManager.h"
#include "proofing/FolioProofCatalog.h"
#include "proofing/SystemArchive.h"

#include <QDir>

#include <pugixml.hpp>

namespace orvella {

namespace {

const QString systemCatalogFolioEntry = QStringLiteral("folio_catalog.xml");
const QString systemCatalogProofEntry = QStringLiteral("proof_info.xml");

// The parsed entry; null when the archive has no such entry or it is not well-formed (the reason
// then goes to the error output, and malformed is set). A failure when a present entry cannot be
// read.
IoResult<std::unique_ptr<pugi::xml_document>>
systemCatalogDocument(const CatalogManager &manager, const QString &entryName, bool &malformed)
{
    // An absent entry is a success holding null, which callers tell apart from a failed result;
    // malformed stays false here.
    if (!manager.hasEntry(entryName))
        return std::unique_ptr<pugi::xml_document>();
    const IoResult<QByteArray> bytes = manager.readEntry(entryName);
    if (!bytes)
        return bytes.status();
    IoResult<std::unique_ptr<pugi::xml_document>> document
        = XmlUtils::parseDocument(bytes.value(), entryName);
    if (!document) {
        Console::errorLog(document.errorMessage());
        // Malformed XML also comes back as a successful null, so this flag is the caller's only
        // way to tell it from an absent entry.
        malformed = true;
        return std::unique_ptr<pugi::xml_document>();
    }
    return std::move(document).value();
}

} // namespace

SystemCatalog::SystemCatalog(CatalogManager &manager)
    : Catalog(manager)
{}

SystemCatalog::~SystemCatalog() = default;

const pugi::xml_document *SystemCatalog::getProofDocument() const
{
    return m_proofCatalog ? m_proofCatalog->getDocument() : nullptr;
}

bool SystemCatalog::initCatalog()
{
    // Dropping the old catalogues first means that each early return below leaves both members
    // null, also on a repeated call.
    m_folioCatalog.reset();
    m_proofCatalog.reset();

    CatalogManager &manager = getCatalogManager();
    const bool openedHere = !manager.isOpen();
    // A lab without a catalogue archive simply offers neither catalogue.
    if (openedHere && !manager.exists())
        return true;
    if (openedHere) {
        const IoStatus opened = manager.openArchive();
        if (!opened) {
            Console::errorLog(opened.errorMessage());
            return false;
        }
    }

    IoStatus folio = IoStatus::success();
    std::unique_ptr<FolioProofCatalog> folioCatalog;
    if (manager.hasEntry(systemCatalogFolioEntry)) {
        const IoResult<QByteArray> bytes = manager.readEntry(systemCatalogFolioEntry);
        if (bytes) {
            folioCatalog = std::make_unique<FolioProofCatalog>(manager);
            // A portfolio catalogue that init rejects counts as absent: it is logged and dropped,
            // and initCatalog can still return true. Only a failed readEntry sets folio and makes
            // the whole call fail.
            if (!folioCatalog->init(bytes.value(), *manager.systemArchive())) {
                Console::errorLog(
                    IoStatus::describe(systemCatalogFolioEntry, QStringLiteral("not a portfolio catalogue")));
                folioCatalog.reset();
            }
        } else {
            folio = bytes.status();
        }
    }
    // Starts as a success holding null, so that when the folio read failed and the proof read is
    // skipped, proof itself adds no second error.
    IoResult<std::unique_ptr<pugi::xml_document>> proof = std::unique_ptr<pugi::xml_document>();
    bool malformed = false;
    if (folio)
        proof = systemCatalogDocument(manager, systemCatalogProofEntry, malformed);

    // Runs on the failure path too, since the checks of folio and proof come only afterwards. A
    // failed close is logged but does not change the result.
    if (openedHere) {
        const IoStatus shut = manager.closeArchive();
        if (!shut)
            Console::errorLog(shut.errorMessage());
    }

    // A catalogue that could not be read leaves neither: the flags never claim a catalogue that
    // is not there.
    const IoStatus &failure = !folio ? folio : proof.status();
    if (!failure) {
        Console::errorLog(failure.errorMessage());
        return false;
    }
    m_folioCatalog = std::move(folioCatalog);
    if (proof.value())
        m_proofCatalog = std::make_unique<BasicProofCatalog>(manager, std::move(proof).value());
    return true;
}

SystemCatalog::ProofCatalogRead SystemCatalog::readProofCatalog()
{
    CatalogManager &manager = getCatalogManager();
    const bool openedHere = !manager.isOpen();
    if (openedHere) {
        // There is no exists check here, unlike in initCatalog: a lab without an archive goes
        // through openArchive, and a failure there is reported as Unreadable.
        const IoStatus opened = manager.openArchive();
        if (!opened) {
            Console::errorLog(opened.errorMessage());
            return {nullptr, ProofCatalogFailure::Unreadable};
        }
    }
    bool malformed = false;
    IoResult<std::unique_ptr<pugi::xml_document>> document
        = systemCatalogDocument(manager, systemCatalogProofEntry, malformed);
    if (openedHere) {
        const IoStatus shut = manager.closeArchive();
        if (!shut)
            Console::errorLog(shut.errorMessage());
    }
    if (document && document.value())
        return {std::make_unique<BasicProofCatalog>(manager, std::move(document).value()),
                ProofCatalogFailure::None};
    if (!document)
        Console::errorLog(document.errorMessage());
    // An absent entry arrives as a null document with malformed false, and so ends as Unreadable
    // just like a failed read.
    return {nullptr, malformed ? ProofCatalogFailure::Malformed : ProofCatalogFailure::Unreadable};
}

QString SystemCatalog::getCatalogDesignPath()
{
    return FileUtils::makeDirExist(QDir(DataHome::getOrvellaHome()).filePath(QStringLiteral("designs")));
}

QStringList SystemCatalog::getCatalogDesigns()
{
    const QDir designs(getCatalogDesignPath());
    // Must come before the listing, so that what it removes does not show up among the designs.
    StagedFolder::removeLeftovers(designs.path());
    QStringList entries;
    for (const QString &name : designs.entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name))
        entries.append(designs.filePath(name));
    return entries;
}

} // namespace orvella
