/*
 * Keeps a project's albums on disk and tells listeners when the list of them changes. Below the
 * project's "Albums" folder, "AlbumNames" has one small file per album, called by the album's id
 * and holding its name, while the album's own folder, also called by the id, has an XML record.
 * Adding, renaming and removing work on the name files and end by notifying a listener list shared
 * by the whole process. The record is saved and loaded apart from that, as a map over one fixed
 * list of keys, and notifies nobody. Ids handed in by callers must be plain digits before they
 * become part of a path.
 */
#include "album/AlbumFiling.h"

#include "base/Console.h"
#include "base/FileUtils.h"
#include "base/UiUtils.h"
#include "base/XmlDocumentWriter.h"
#include "base/XmlUtils.h"
#include "project/ImageProject.h"

#include <QDir>
#include <QFileInfo>
#include <QMutexLocker>
#include <QRecursiveMutex>

#include <pugixml.hpp>

#include <algorithm>
#include <vector>

namespace orvella {
namespace {

// The lock is recursive because the notifiers hold it while they call out: a listener that adds,
// removes or looks up listeners from inside its call would block itself on a plain mutex. Other
// threads wait until the round is over.
struct AlbumListListeners
{
    QRecursiveMutex lock;
    std::vector<AlbumFiling::AlbumListModified *> listeners; // not owned
};

AlbumListListeners &albumListListeners()
{
    // Made at the first call; the language guarantees that this happens once even when threads
    // race for it.
    static AlbumListListeners listeners;
    return listeners;
}

// Only joins the text and creates nothing; the writer makes the folder itself.
QString albumNamesFolder(const QString &projectFolder)
{
    return projectFolder + QLatin1String("/Albums/AlbumNames");
}

// The name file holds the name and a line end; only its first line is ever read.
void writeAlbumNameFile(const ImageProject &project,
                        const QString &albumId,
                        const QString &name,
                        bool clearTheWay)
{
    // Digits alone cannot form a path such as "../7". A refused id returns before the
    // notification, so listeners hear nothing of it.
    if (!AlbumFiling::isAlbumId(albumId)) {
        Console::log(QStringLiteral(" NO NAME FILE FOR AN ALBUM ID THAT IS NOT A NUMBER ") + albumId);
        return;
    }
    const QString folder = FileUtils::makeDirExist(albumNamesFolder(project.getProjectDir()));
    const QString file = folder + QLatin1Char('/') + albumId;
    // A folder or a link in the way would take the write; a plain file is replaced by it.
    const QFileInfo existing(file);
    // Both tests are needed: isDir is false for a link that points to a file.
    if (clearTheWay && (existing.isDir() || existing.isSymLink()))
        FileUtils::deleteFile(file);
    const IoStatus written = FileUtils::writeFile(file, (name + QLatin1Char('\n')).toUtf8());
    if (!written)
        Console::log(QStringLiteral(" COULD NOT WRITE THE ALBUM NAME ") + written.errorMessage());
    // Adding and renaming both end here, so listeners get albumCreated with the new name in either
    // case.
    AlbumFiling::notifyAlbumCreated(name);
}

} // namespace

AlbumFiling::AlbumList AlbumFiling::getAlbumList(const ImageProject &project)
{
    AlbumList list;
    const QDir albums(project.getProjectDir() + QLatin1String("/Albums"));
    const QDir names(albums.filePath(QStringLiteral("AlbumNames")));
    // A project that has no names folder yet simply has an empty list; reading does not create the
    // folder.
    if (!names.exists())
        return list;
    QStringList files = names.entryList(QDir::Files | QDir::Hidden);
    // Sorted as text, not by number: "10" comes before "9".
    std::sort(files.begin(), files.end());
    for (const QString &file : files) {
        const IoResult<QString> text = FileUtils::readFileToString(names.filePath(file));
        // One unreadable name file costs only its own entry; the rest of the list is still read.
        if (!text.ok()) {
            Console::errorLog(text.errorMessage());
            continue;
        }
        // Takes the text before the first line feed and drops carriage returns, so "Summer\r\n"
        // gives "Summer". An empty file gives an empty name, which is still listed.
        const QString name = text.value().section(QLatin1Char('\n'), 0, 0).remove(QLatin1Char('\r'));
        list.names << name;
        // The file's name is the album id, so joining it to "Albums" gives the album's folder:
        // "AlbumNames/12" leads to "Albums/12". Whether that folder exists is not checked.
        list.folders.insert(name, albums.filePath(file));
    }
    return list;
}

void AlbumFiling::addAlbum(const ImageProject &project, const QString &albumId, const QString &name)
{
    writeAlbumNameFile(project, albumId, name, false);
}

// Unlike addAlbum, first clears away a folder or link that stands where the name file belongs.
void AlbumFiling::editAlbumName(const ImageProject &project, const QString &albumId, const QString &name)
{
    writeAlbumNameFile(project, albumId, name, true);
}

// Deletes only the name file; the album's folder and its record stay on disk. The name is not
// compared with the file, it is just passed to the listeners, who are told only after the deletion
// succeeded.
bool AlbumFiling::removeAlbum(const QString &projectFolder, const QString &albumId, const QString &name)
{
    if (!isAlbumId(albumId))
        return false;
    if (!FileUtils::deleteFile(albumNamesFolder(projectFolder) + QLatin1Char('/') + albumId))
        return false;
    notifyAlbumDeleted(name);
    return true;
}

bool AlbumFiling::isAlbumId(const QString &text)
{
    // The empty test is needed because all_of is true for no characters. Only the ASCII digits
    // count, which QChar::isDigit would not ensure: "007" passes, "-1" and "1a" do not.
    return !text.isEmpty()
           && std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// Asking for the folder also creates it. A refused id gives a null string, which getAlbumPrefFile
// tests for.
QString AlbumFiling::getAlbumFolder(const QString &projectFolder, const QString &albumId)
{
    if (!isAlbumId(albumId)) {
        Console::log(QStringLiteral(" NO ALBUM FOLDER FOR AN ALBUM ID THAT IS NOT A NUMBER ") + albumId);
        return QString();
    }
    return FileUtils::makeDirExist(projectFolder + QLatin1String("/Albums/") + albumId);
}

void AlbumFiling::addAlbumListModifiedListener(AlbumListModified *listener)
{
    AlbumListListeners &list = albumListListeners();
    const QMutexLocker locker(&list.lock);
    // Duplicates are not filtered: a listener added twice is called twice per change and needs two
    // removals. The list does not own it, so it must be removed before it is destroyed.
    list.listeners.push_back(listener);
}

bool AlbumFiling::hasListener(const AlbumListModified *listener)
{
    AlbumListListeners &list = albumListListeners();
    const QMutexLocker locker(&list.lock);
    return std::find(list.listeners.begin(), list.listeners.end(), listener) != list.listeners.end();
}

void AlbumFiling::removeListener(const AlbumListModified *listener)
{
    AlbumListListeners &list = albumListListeners();
    const QMutexLocker locker(&list.lock);
    const auto found = std::find(list.listeners.begin(), list.listeners.end(), listener);
    // Takes out the first match only; an unknown listener changes nothing.
    if (found != list.listeners.end())
        list.listeners.erase(found);
}

void AlbumFiling::notifyAlbumCreated(const QString &albumName)
{
    AlbumListListeners &list = albumListListeners();
    const QMutexLocker locker(&list.lock);
    // A copy: a listener may add or remove listeners while it is told.
    const std::vector<AlbumListModified *> listeners = list.listeners;
    // The round runs over the copy, so a listener removed meanwhile is still called if its turn is
    // yet to come and must live until the round ends. One added meanwhile is first called at the
    // next change.
    for (AlbumListModified *listener : listeners)
        listener->albumCreated(albumName);
}

void AlbumFiling::notifyAlbumDeleted(const QString &albumName)
{
    AlbumListListeners &list = albumListListeners();
    const QMutexLocker locker(&list.lock);
    const std::vector<AlbumListModified *> listeners = list.listeners;
    for (AlbumListModified *listener : listeners)
        listener->albumDeleted(albumName);
}

// Null for an id that is not a number. Otherwise the album's folder exists afterwards, though the
// record file itself need not.
QString AlbumFiling::getAlbumPrefFile(const ImageProject &project, const QString &albumId)
{
    const QString folder = getAlbumFolder(project.getProjectDir(), albumId);
    return folder.isNull() ? QString() : getAlbumRecordFile(folder);
}

QString AlbumFiling::getAlbumRecordFile(const QString &albumFolder)
{
    // The folder's last part also names the file: "Albums/12" gives "Albums/12/12.album". The
    // folder must come without a trailing slash, since fileName would then be empty.
    return albumFolder + QLatin1Char('/') + QFileInfo(albumFolder).fileName() + QLatin1String(".album");
}

std::unique_ptr<pugi::xml_document> AlbumFiling::albumPrefsToXML(const QMap<QString, QString> &record)
{
    auto document = std::make_unique<pugi::xml_document>();
    pugi::xml_node root = document->append_child("AlbumPreferences");
    // Walks the fixed keys, not the record: a key missing from the record still gets its node, and
    // an entry outside the list is not written.
    for (const QString &key : recordKeys())
        XmlUtils::createNode(root, key, record.value(key));
    return document;
}

bool AlbumFiling::saveAlbumPrefs(const ImageProject &project, const QMap<QString, QString> &record)
{
    // The target comes from the record itself, so a record without a numeric AlbumID is not saved.
    const QString albumId = record.value(QStringLiteral("AlbumID"));
    const QString file = getAlbumPrefFile(project, albumId);
    // A refused id is turned into a failed status, so it takes the same path as a failed write:
    // logged, shown to the user and answered with false.
    const IoStatus written
        = file.isNull() ? IoStatus::failure(QStringLiteral("The album id is not a number: ") + albumId)
                        : XmlDocumentWriter::write(*albumPrefsToXML(record), file);
    if (written)
        return true;
    const QString message = QStringLiteral(" There has been an error ") + written.errorMessage();
    Console::log(message);
    UiUtils::showMessageLater(nullptr, message, QStringLiteral("Message"), UserDialogs::ERROR_MESSAGE);
    return false;
}

QMap<QString, QString> AlbumFiling::loadAlbumPrefs(const QString &recordFile)
{
    const IoResult<std::unique_ptr<pugi::xml_document>> document = XmlUtils::getDocument(recordFile);
    if (!document.ok()) {
        Console::errorLog(QStringLiteral("Invalid album record file!: ")
                          + QFileInfo(recordFile).absoluteFilePath() + QLatin1Char(' ')
                          + document.errorMessage());
        // An empty map means the file could not be read; a record that was read holds every key,
        // if only with null values.
        return {};
    }
    QMap<QString, QString> record;
    for (const QString &key : recordKeys()) {
        const QString value = XmlUtils::getNodeValue(*document.value(), key);
        // Empty text is stored as null, so callers can use isNull alone to ask whether a field was
        // filled in.
        record.insert(key, value.isEmpty() ? QString() : value);
    }
    return record;
}

// Saving and loading share this list, so a field left out of it is neither written nor read back.
// The texts are the XML node names as well: after a change to one, records already on disk no
// longer yield that value.
const QStringList &AlbumFiling::recordKeys()
{
    static const QStringList keys{
        QStringLiteral("AlbumID"),
        QStringLiteral("AlbumNameID"),
        QStringLiteral("AlbumNotesID"),
        QStringLiteral("AlbumCompanyID"),
        QStringLiteral("AlbumDesignID"),
        QStringLiteral("AlbumDirectory"),
        QStringLiteral("AlbumSizeID"),
        QStringLiteral("CoverMaterialID"),
        QStringLiteral("CoverColorID"),
        QStringLiteral("CoverBorderID"),
        QStringLiteral("CoverImprintingColorID"),
        QStringLiteral("InsertColorID"),
        QStringLiteral("CoverTitleID"),
        QStringLiteral("CoverText1ID"),
        QStringLiteral("CoverText2ID"),
        QStringLiteral("SpineTitleID"),
        QStringLiteral("AlbumVolumeID"),
        QStringLiteral("AlbumAssemblyID"),
        QStringLiteral("StudioImprintsID"),
        QStringLiteral("NotesToAlbumCompanyID"),
        QStringLiteral("OrderNumber"),
        QStringLiteral("album-liner-color"),
        QStringLiteral("cover-imprinting-color"),
        QStringLiteral("cover-imprinting-type"),
        QStringLiteral("imprinting-one"),
        QStringLiteral("imprinting-two"),
        QStringLiteral("monogram"),
        QStringLiteral("monogram-size"),
        QStringLiteral("studio-logo"),
        QStringLiteral("coat"),
        QStringLiteral("slip-case"),
        QStringLiteral("album-hosting-id"),
    };
    return keys;
}

} // namespace orvella
