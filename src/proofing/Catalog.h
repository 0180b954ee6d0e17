#pragma once

namespace orvella {

class CatalogManager;

// The base of the catalogues read from the lab's catalogue archive: each knows the manager whose
// archive it came from.
class Catalog
{
public:
    explicit Catalog(CatalogManager &manager)
        : m_manager(manager)
    {} // not owned; outlives the catalogue
    virtual ~Catalog();
    Catalog(const Catalog &) = delete;
    Catalog &operator=(const Catalog &) = delete;

    CatalogManager &getCatalogManager() const { return m_manager; }

private:
    CatalogManager &m_manager;
};

} // namespace orvella
