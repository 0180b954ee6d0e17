#pragma once

namespace orvella {

class CatalogManager;

// The lab's system catalogue as its archive holds it: whether it carries a portfolio catalogue
// (folio_catalog.xml) and a proof catalogue (proof_info.xml), which the Tools menu offers.
class SystemCatalog
{
public:
    explicit SystemCatalog(CatalogManager &manager);

    // Reads both catalogues from the open archive; false, with a console line, when neither could
    // be read.
    bool initCatalog();

    bool hasFolioCatalog() const { return m_folioCatalog; }
    bool hasProofCatalog() const { return m_proofCatalog; }

private:
    CatalogManager &m_manager;
    bool m_folioCatalog = false;
    bool m_proofCatalog = false;
};

} // namespace orvella
