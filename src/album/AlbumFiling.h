#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

namespace orvella {

class ImageProject;

// The album records of a project, read from its Albums folder: the name files of Albums/AlbumNames
// and each album's record Albums/<id>/<id>.album. Static and stateless; any thread.
class AlbumFiling
{
public:
    AlbumFiling() = delete;

    // The project's albums: the names in the order of their name files' paths, and by name the
    // album's folder (Albums/<id>).
    struct AlbumList
    {
        QStringList names;
        QMap<QString, QString> folders;
    };

    // Empty for a project without Albums/AlbumNames. A name file that cannot be read is logged and
    // left out.
    static AlbumList getAlbumList(const ImageProject &project);

    // The record file inside an album folder: <folder>/<folder's name>.album.
    static QString getAlbumRecordFile(const QString &albumFolder);

    // Every record key, each with the text of the only element of that name, or null when the
    // element is missing, empty or repeated. A file that cannot be read or parsed is logged and gives
    // an empty record (no keys at all).
    static QMap<QString, QString> loadAlbumPrefs(const QString &recordFile);

    // The record's keys in the order the record file holds them.
    static const QStringList &recordKeys();
};

} // namespace orvella
