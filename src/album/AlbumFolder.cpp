/*
 * Joins an album id and the folder of the project last remembered into the album's folder path,
 * worked out anew at each call and without touching the disk.
 */
#include "album/AlbumFolder.h"

#include "album/AlbumFiling.h"
#include "project/ImageProject.h"

namespace orvella {

AlbumFolder::AlbumFolder(const QString &albumId)
    : m_albumId(albumId)
{}

void AlbumFolder::rememberProject(const ImageProject *project)
{
    if (project)
        m_projectFolder = project->getProjectDir();
}

QString AlbumFolder::getAlbumFolder() const
{
    if (m_projectFolder.isEmpty() || !AlbumFiling::isAlbumId(m_albumId))
        return QString();
    return m_projectFolder + QStringLiteral("/Albums/") + m_albumId;
}

} // namespace orvella
