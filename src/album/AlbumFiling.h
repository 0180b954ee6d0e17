#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace pugi {
class xml_document;
}

namespace orvella {

class ImageProject;

// The files of albums. In a project: the name files of Albums/AlbumNames, each album's record
// Albums/<id>/<id>.album and the side files of its page strip (SizeCorrelations,
// UncorrelatedOrders.uo, and the project's UnorderedImages). Outside it: the photographer's
// default and favourite mats per album size (data home/Albumcompanies/<company folder>/<size id>
// .dm and .favs) and the lab's DoNotOrderList. The readers and writers of the side files take the
// file they are given; the page strip chooses it.
//
// Static; its only state is the program-wide list of album-list listeners. Every operation runs on
// the caller's thread; the new-album wizard calls them from its worker. The listener list is
// guarded by a lock of its own, held while the listeners are told, so a listener is told on the
// thread that changed the list of albums and must not wait for another thread that adds or
// removes a listener.
//
// Values that name files come from records and catalogues: an album id must be decimal digits and
// a company folder or size id a plain name, or no file is named by them (logged).
class AlbumFiling
{
public:
    AlbumFiling() = delete;

    // Told when an album is created or renamed (albumCreated) or deleted, with the album's name.
    class AlbumListModified
    {
    public:
        virtual ~AlbumListModified() = default;
        virtual void albumCreated(const QString &albumName) = 0;
        virtual void albumDeleted(const QString &albumName) = 0;
    };

    // The project's albums: the names in the order of their name files' paths, and by name the
    // album's folder (Albums/<id>).
    struct AlbumList
    {
        QStringList names;
        QMap<QString, QString> folders;
    };

    // Number of openings -> mat id.
    using DefaultMats = QMap<int, QString>;
    // Album size -> order size ("6x4" -> "8x12").
    using SizeCorrelations = QMap<QString, QString>;
    // Image id -> (print size -> quantity).
    using UnorderedImages = QMap<QString, QMap<QString, int>>;
    // Mat id followed by location id -> the order size the opening was booked at ("" for placed
    // but not ordered; null when the file gave none).
    using UncorrelatedOrders = QMap<QString, QString>;

    // Album list and names.

    // Empty for a project without Albums/AlbumNames. A name file that cannot be read is logged and
    // left out.
    static AlbumList getAlbumList(const ImageProject &project);
    // Writes Albums/AlbumNames/<id> (the name and a line end), then tells the listeners
    // albumCreated. A failed write is logged and the listeners are told all the same.
    static void addAlbum(const ImageProject &project, const QString &albumId, const QString &name);
    // As addAlbum, removing whatever has the name file's name first (a folder with its contents).
    static void editAlbumName(const ImageProject &project, const QString &albumId, const QString &name);
    // Deletes the name file of the album id; only when it is gone are the listeners told
    // albumDeleted. The album's folder is the caller's to remove.
    static bool removeAlbum(const QString &projectFolder, const QString &albumId, const QString &name);

    // Whether the text is an album id: decimal digits only.
    static bool isAlbumId(const QString &text);
    // <project folder>/Albums/<id>, made with its parents; null (logged) when the id is no album id.
    static QString getAlbumFolder(const QString &projectFolder, const QString &albumId);

    // The listeners, in registration order; not owned. Any thread.
    static void addAlbumListModifiedListener(AlbumListModified *listener);
    static bool hasListener(const AlbumListModified *listener);
    static void removeListener(const AlbumListModified *listener);
    static void notifyAlbumCreated(const QString &albumName);
    static void notifyAlbumDeleted(const QString &albumName);

    // Album record.

    // Albums/<id>/<id>.album, the album folder made; null when the id is no album id.
    static QString getAlbumPrefFile(const ImageProject &project, const QString &albumId);
    // The record file inside an album folder: <folder>/<folder's name>.album.
    static QString getAlbumRecordFile(const QString &albumFolder);
    // Root AlbumPreferences with one element per record key, in order, holding the key's value
    // (empty for an absent value). Keys that are not record keys are left out.
    static std::unique_ptr<pugi::xml_document> albumPrefsToXML(const QMap<QString, QString> &record);
    // Writes the record to the record file of its AlbumID, replacing it. On failure (an AlbumID
    // that is no album id, a failed write) shows " There has been an error " and the reason, logs
    // it and returns false.
    static bool saveAlbumPrefs(const ImageProject &project, const QMap<QString, QString> &record);
    // Every record key, each with the text of the only element of that name, or null when the
    // element is missing, empty or repeated. A file that cannot be read or parsed is logged and gives
    // an empty record (no keys at all).
    static QMap<QString, QString> loadAlbumPrefs(const QString &recordFile);
    // The record's keys in the order the record file holds them.
    static const QStringList &recordKeys();

    // Default and favourite mats of one album size, per photographer.

    // data home/Albumcompanies/<company folder>/<size id>.dm and .favs, the folder made. Null
    // (logged) when either name is no plain name.
    static QString getDefaultMatsFile(const QString &companyFolder, const QString &sizeId);
    static QString getMatFavoritesFile(const QString &companyFolder, const QString &sizeId);
    // "<openings>=<mat id>" lines; a later line for the same number replaces an earlier one, and a
    // line without both parts or with a number that does not read is skipped (logged). None for a
    // null file or one that does not exist.
    static std::optional<DefaultMats> openDefaultMats(const QString &file);
    // Nothing for a null file; a failed write is logged.
    static void saveDefaultMats(const DefaultMats &table, const QString &file);
    // One mat id a line, in file order. None for a null file or one that does not exist.
    static std::optional<QStringList> openMatFavorites(const QString &file);
    static void saveMatFavorites(const QStringList &list, const QString &file);

    // Size correlations (the album's own file and the lab's) and the lab's do-not-order list.

    // "<album size>=<order size>" lines; a line without both parts is skipped (logged). Empty for a
    // null file or one that does not exist.
    static SizeCorrelations openSizeCorrelations(const QString &file);
    static void saveSizeCorrelations(const SizeCorrelations &table, const QString &file);
    // The current lab's DoNotOrderList: beside the lab's name below Labs when it is there, else in
    // the lab id folder (made). Empty without a current lab.
    static QStringList openNoOrderList();
    // Writes the list to the file openNoOrderList reads; nothing without a current lab (logged).
    static void saveNoOrderList(const QStringList &list);

    // The XML side files, written whole and replaced only when complete; failures are logged.
    static void saveUnorderedImages(const UnorderedImages &table, const QString &file);
    // Entries with a null or empty key are left out.
    static void saveUnCorrelatedOrders(const UncorrelatedOrders &table, const QString &file);
    // What the file holds up to its end or its first fault (logged; a missing file too). An entry
    // without a name is not kept.
    static UnorderedImages openUnorderedImages(const QString &file);
    static UncorrelatedOrders openUncorrelatedOrders(const QString &file);
};

} // namespace orvella
