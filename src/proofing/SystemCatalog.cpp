#include "proofing/SystemCatalog.h"

#include "proofing/CatalogManager.h"

namespace orvella {

SystemCatalog::SystemCatalog(CatalogManager &manager)
    : m_manager(manager)
{
}

bool SystemCatalog::initCatalog()
{
    return false;
}

} // namespace orvella
