#pragma once

#include "proofing/Catalog.h"

#include <QString>
#include <QStringList>

#include <memory>

namespace pugi {
class xml_document;
}

namespace orvella {

class BasicProofCatalog;
class FolioProofCatalog;

// The lab's system catalogue as its archive holds it: whether it carries a portfolio catalogue
// (folio_catalog.xml) and a proof catalogue (proof_info.xml), which the Tools menu offers, and the
// two catalogues themselves, and the folder of the portfolio designs.
//
// Built by one thread; once initCatalog has returned it is read-only and any thread may read it.
class SystemCatalog : public Catalog
{
public:
    explicit SystemCatalog(CatalogManager &manager); // not owned; outlives the catalogue
    ~SystemCatalog() override;
    SystemCatalog(const SystemCatalog &) = delete;
    SystemCatalog &operator=(const SystemCatalog &) = delete;

    // Reads both catalogues from the manager's archive, opening it first when it is closed (and
    // closing it again then). Without an archive file there is neither catalogue and nothing is
    // reported. A catalogue the archive does not hold, or one that is not well-formed
    // XML, is simply not there; the reason for a malformed one goes to the error output, as does
    // each portfolio template that cannot be read ("Folio-Template Load Failure: <file>"). False,
    // with the reason on the error output and neither catalogue there, when the archive cannot be
    // opened or a catalogue entry cannot be read.
    bool initCatalog();

    // Why a reading of the proof catalogue gave none.
    enum class ProofCatalogFailure { None, Unreadable, Malformed };
    struct ProofCatalogRead
    {
        std::unique_ptr<BasicProofCatalog> catalog; // null when the reading failed
        ProofCatalogFailure failure = ProofCatalogFailure::None;
    };
    // Reads proof_info.xml from the archive again (opening it first when it is closed, and
    // closing it again then), as the loose proof wizard does when it opens: Malformed for a
    // document that is not well-formed, Unreadable when the archive cannot be opened or read or
    // holds no proof catalogue. The reason goes to the error output. The catalogues this one holds
    // stay as they are.
    ProofCatalogRead readProofCatalog();

    bool hasFolioCatalog() const { return m_folioCatalog != nullptr; }
    // Null when there is no portfolio catalogue.
    FolioProofCatalog *getFolioCatalog() const { return m_folioCatalog.get(); }
    bool hasProofCatalog() const { return m_proofCatalog != nullptr; }
    // Null when there is no proof catalogue.
    const BasicProofCatalog *getProofCatalog() const { return m_proofCatalog.get(); }
    // The parsed proof_info.xml; null when there is no proof catalogue.
    const pugi::xml_document *getProofDocument() const;

    // "designs" in the data home, made to exist.
    static QString getCatalogDesignPath();
    // The entries of that folder, by name.
    static QStringList getCatalogDesigns();

private:
    std::unique_ptr<FolioProofCatalog> m_folioCatalog;
    std::unique_ptr<BasicProofCatalog> m_proofCatalog;
};

} // namespace orvella
