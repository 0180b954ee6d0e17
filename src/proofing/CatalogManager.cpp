#include "proofing/CatalogManager.h"

#include "base/ZipReader.h"
#include "base/settings/DataHome.h"

#include <QDir>
#include <QFileInfo>

namespace orvella {

CatalogManager::CatalogManager(const QString &archivePath)
    : m_archivePath(archivePath)
{}

CatalogManager::~CatalogManager() = default;

QString CatalogManager::getSystemArchivePath()
{
    return QDir(DataHome::getInstallDirectory()).filePath(QStringLiteral("lab.zip"));
}

bool CatalogManager::exists() const
{
    return !m_archivePath.isEmpty() && QFileInfo::exists(m_archivePath);
}

IoStatus CatalogManager::openArchive()
{
    if (m_archive)
        return IoStatus::success();
    IoResult<std::unique_ptr<ZipReader>> opened = ZipReader::open(m_archivePath);
    if (!opened)
        return opened.status();
    m_archive = std::move(opened).value();
    return IoStatus::success();
}

bool CatalogManager::hasEntry(const QString &entryName) const
{
    if (!m_archive)
        return false;
    const qint64 count = m_archive->entryCount();
    for (qint64 index = 0; index < count; ++index) {
        const IoResult<ZipReader::Entry> entry = m_archive->entry(index);
        if (entry && entry->name == entryName)
            return true;
    }
    return false;
}

IoResult<QByteArray> CatalogManager::readEntry(const QString &entryName) const
{
    if (!m_archive)
        return IoStatus::failure(m_archivePath, QStringLiteral("The catalogue archive is not open"));
    return m_archive->readEntry(entryName);
}

IoStatus CatalogManager::closeArchive()
{
    if (!m_archive)
        return IoStatus::success();
    const std::unique_ptr<ZipReader> archive = std::move(m_archive);
    return archive->close();
}

} // namespace orvella
