#include "proofing/CatalogManager.h"

#include "base/ZipReader.h"

namespace orvella {

CatalogManager::CatalogManager(const QString &archivePath)
    : m_archivePath(archivePath)
{
}

CatalogManager::~CatalogManager() = default;

bool CatalogManager::exists() const
{
    return false;
}

IoStatus CatalogManager::openArchive()
{
    return IoStatus::failure(QStringLiteral("not built yet"));
}

IoResult<QByteArray> CatalogManager::readEntry(const QString &) const
{
    return IoStatus::failure(QStringLiteral("not built yet"));
}

IoStatus CatalogManager::closeArchive()
{
    return IoStatus::success();
}

} // namespace orvella
