#pragma once

#include <QString>

namespace orvella {

class ImageProject;

// Where an open album's files live: the folder <project>/Albums/<AlbumID> below the project that
// was open when the album was opened, and whether they were found. Serves the page strip
// (BuildAlbum) and its page files, lists and page changes. Used by the strip's thread only.
class AlbumFolder
{
public:
    explicit AlbumFolder(const QString &albumId = QString());

    // Takes the project's folder; keeps the one it has without a project.
    void rememberProject(const ImageProject *project);
    const QString &getProjectFolder() const { return m_projectFolder; }
    // Null without a safe album id or without a project folder.
    QString getAlbumFolder() const;

    // True when the album folder did not exist, or the record or its size could not open one.
    bool isFolderMissing() const { return m_missing; }
    void setFolderMissing() { m_missing = true; }

private:
    QString m_albumId;
    QString m_projectFolder;
    bool m_missing = false;
};

} // namespace orvella
