/*
 * Manages access to the lab's catalogue archive and deletes system files on request. The archive
 * is opened once and kept in m_archive until closeArchive(). systemArchive(), and through it
 * inflateArchive() and listSystemArchive(), opens it on demand, whereas hasEntry() and readEntry()
 * work only on an archive already open. The wipe methods do not touch that state.
 */
#include "proofing/CatalogManager.h"

#include "base/FileUtils.h"
#include "base/settings/DataHome.h"
#include "proofing/SystemArchive.h"

#include <QDir>
#include <QFileInfo>

namespace orvella {

CatalogManager::CatalogManager(const QString &archivePath)
    : m_archivePath(archivePath)
{}

CatalogManager::~CatalogManager() = default;

QString CatalogManager::getSystemArchivePath()
{
    return QDir(getSystemPath()).filePath(QStringLiteral("lab.zip"));
}

QString CatalogManager::getSystemPath()
{
    return DataHome::getInstallDirectory();
}

bool CatalogManager::exists() const
{
    return !m_archivePath.isEmpty() && QFileInfo::exists(m_archivePath);
}

IoStatus CatalogManager::openArchive()
{
    // Repeated calls keep the archive already open. A failed open leaves m_archive null, so a
    // later call tries again.
    if (m_archive)
        return IoStatus::success();
    IoResult<std::unique_ptr<SystemArchive>> opened = SystemArchive::open(m_archivePath);
    if (!opened)
        return opened.status();
    m_archive = std::move(opened).value();
    return IoStatus::success();
}

SystemArchive *CatalogManager::systemArchive()
{
    // The reason for a failed open is lost here; callers that need it use openArchive().
    return openArchive() ? m_archive.get() : nullptr;
}

bool CatalogManager::hasEntry(const QString &entryName) const
{
    // False also when the archive is not open, so call openArchive() first to learn whether an
    // entry is really absent.
    return m_archive && m_archive->hasEntry(entryName);
}

IoResult<QByteArray> CatalogManager::readEntry(const QString &entryName) const
{
    if (!m_archive)
        return IoStatus::failure(m_archivePath, QStringLiteral("The catalogue archive is not open"));
    return m_archive->readEntry(entryName);
}

bool CatalogManager::inflateArchive(const QString &entryName, const QString &destinationFolder)
{
    const SystemArchive *archive = systemArchive();
    return archive && archive->inflateArchive(entryName, destinationFolder);
}

void CatalogManager::listSystemArchive()
{
    if (const SystemArchive *archive = systemArchive())
        archive->listSystemArchive();
}

IoStatus CatalogManager::closeArchive()
{
    if (!m_archive)
        return IoStatus::success();
    // Moved out first, so the manager counts as closed even if close() fails, and the next use
    // opens the archive anew.
    const std::unique_ptr<SystemArchive> archive = std::move(m_archive);
    return archive->close();
}

bool CatalogManager::wipeSystemFile(const QString &path)
{
    if (path.isEmpty())
        return true;
    const QFileInfo info(path);
    // exists() follows links and is false for a broken one; the link test makes sure that such a
    // link is deleted too.
    if (!info.exists() && !info.isSymLink())
        return true;
    return FileUtils::deleteFile(path);
}

bool CatalogManager::wipeSystemPath(const QString &folder)
{
    if (folder.isEmpty())
        return true;
    const QFileInfo info(folder);
    // A linked folder is refused, since its entries would be those of the link's target.
    if (info.isSymLink())
        return false;
    if (!info.exists())
        return true;
    bool allDeleted = true;
    const QStringList names
        = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString &name : names)
        allDeleted = FileUtils::deleteFile(QDir(folder).filePath(name)) && allDeleted;
    return allDeleted;
}

} // namespace orvella
