/*
 * Selects library items by comparing tables of identifiers and versions, then fetches them and
 * records what arrived. A run reads the server list, lets the state of the local library decide
 * which list to compare it with, and passes the chosen identifiers on to be fetched. The
 * comparison leaves the server's versions in m_serverXMLHash, where the update looks them up, so
 * it has to come first. An empty table stands for a list that is missing, unparsable or without
 * entries, while nullopt marks a version that is not a number and makes the run return false.
 */
#include "update/LibraryUpdateCompare.h"

#include "base/Console.h"
#include "base/FileUtils.h"
#include "base/PathContainment.h"
#include "base/StagedFolder.h"
#include "base/XmlDocumentWriter.h"
#include "base/XmlUtils.h"
#include "base/net/WebUtils.h"
#include "update/UpdateDownload.h"
#include "update/ZipUncompress.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>

#include <pugixml.hpp>

namespace orvella {

LibraryUpdateCompare::LibraryUpdateCompare(Names names)
    : m_names(std::move(names))
{
}

LibraryUpdateCompare::~LibraryUpdateCompare() = default;

QString LibraryUpdateCompare::localListPath() const
{
    return QDir(libraryFolder()).filePath(m_names.localList);
}

QString LibraryUpdateCompare::serviceAddress(const QString &name)
{
    // The name is appended without a separator, so the base has to end with its own.
    return WebUtils::getUpdateBase() + name;
}

std::optional<LibraryUpdateCompare::Table> LibraryUpdateCompare::readList(const QString &source) const
{
    Table table;
    QByteArray bytes;
    // The scheme alone decides: anything else, an http: address included, is read as a local file
    // path.
    if (source.startsWith(QLatin1String("https:"), Qt::CaseInsensitive)) {
        const IoResult<QByteArray> fetched = UpdateDownload::fetchDocument(source);
        if (!fetched)
            return table;
        bytes = fetched.value();
    } else {
        const IoResult<QByteArray> read = FileUtils::readFileBytes(source);
        if (!read)
            return table;
        bytes = read.value();
    }
    const auto document = XmlUtils::parseDocument(bytes, source);
    if (!document) {
        Console::errorLog(QStringLiteral("** Parsing error, ") + document.errorMessage());
        return table;
    }
    // The query finds entries at any depth, so the name of the root element is not checked.
    const std::string path = "//" + m_names.entry.toStdString();
    for (const pugi::xpath_node &found : document.value()->select_nodes(path.c_str())) {
        const QString id = XmlUtils::toQString(found.node().child("ID").child_value()).trimmed();
        const QString version = XmlUtils::toQString(found.node().child("VER").child_value()).trimmed();
        bool number = false;
        // The conversion is only a check, and the table keeps the text. A missing VER gives an
        // empty string, which is no number, so one such entry fails the whole list.
        version.toDouble(&number);
        if (!number)
            return std::nullopt;
        table.insert(id, version);
    }
    return table;
}

int LibraryUpdateCompare::visitAllDirs(const QString &folder)
{
    int count = 0;
    for (const QFileInfo &entry : QDir(folder).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (entry.isSymLink())
            continue;
        QDirIterator files(entry.filePath(), QDir::Files, QDirIterator::Subdirectories);
        // One file at any depth is enough, so the walk stops at the first one found.
        count += files.hasNext() ? 1 : 0;
    }
    return count;
}

LibraryUpdateCompare::Table LibraryUpdateCompare::makeHashTableForLocalItems(const QString &folder)
{
    Table table;
    for (const QString &name : QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        table.insert(name, QStringLiteral("1"));
    return table;
}

std::optional<int> LibraryUpdateCompare::countItems(const QString &source, int kind)
{
    const std::optional<Table> table = readList(source);
    if (!table)
        return std::nullopt;
    // Counting also replaces the shared table, so a comparison has to follow before updateItems
    // reads versions from it.
    m_serverXMLHash = *table;
    if (kind == 0)
        return int(table->size());
    int count = 0;
    for (const QString &version : *table)
        count += version.toDouble() == 1.0 ? 1 : 0;
    return count;
}

std::optional<QSet<QString>> LibraryUpdateCompare::compareXML(const QString &serverSource,
                                                                const QString &otherSource,
                                                                int mode)
{
    const std::optional<Table> server = readList(serverSource);
    if (!server)
        return std::nullopt;
    return compareWith(*server, otherSource, mode);
}

// The server table comes in already read, which lets run() compare it without fetching that list
// again.
std::optional<QSet<QString>> LibraryUpdateCompare::compareWith(const Table &server, const QString &otherSource, int mode)
{
    const std::optional<Table> other = readList(otherSource);
    if (!other)
        return std::nullopt;
    // Set back to the server's table here, because an earlier count may have left the local or
    // priority list in it.
    m_serverXMLHash = server;
    QSet<QString> taken;
    for (auto entry = server.cbegin(); entry != server.cend(); ++entry) {
        const auto known = other->constFind(entry.key());
        // Versions compare as numbers: 2 against 1.5 is taken, but 1.10 against 1.9 is not, since
        // it reads as 1.1.
        if (mode == 0) {
            if (known == other->cend() || entry.value().toDouble() > known.value().toDouble())
                taken.insert(entry.key());
        } else if (known != other->cend() && known.value().toDouble() == double(mode)) {
            // Here the other list's value is a priority: mode 2 takes items marked 2 and leaves
            // out those the priority list does not name.
            taken.insert(entry.key());
        }
    }
    return taken;
}

bool LibraryUpdateCompare::fetchItem(const QString &folder, const QString &id) const
{
    // The item's archive holds its folder, which is unpacked beside the library's and put in
    // place whole: a newer version replaces the older one in one step, and a kill midway leaves
    // no half item in the library.
    IoResult<StagedFolder> staged
        = StagedFolder::begin(QDir(folder).filePath(id), StagedFolder::Existing::Replaced);
    if (!staged) {
        Console::log(staged.errorMessage());
        return false;
    }
    const ZipUncompress fetch(serviceAddress(id), staged.value().path());
    // A failed fetch returns before publish, so nothing incomplete is put in place.
    if (!fetch.isSuccess())
        return false;
    const IoStatus published = staged.value().publish(id);
    if (!published)
        Console::log(published.errorMessage());
    return published.ok();
}

// The identifiers must come from the latest comparison. One that is missing from m_serverXMLHash
// would be recorded with an empty version, and readList would then reject the whole local list.
bool LibraryUpdateCompare::updateItems(const QSet<QString> &identifiers)
{
    const QString folder = FileUtils::makeDirExist(libraryFolder());
    Table local = readList(localListPath()).value_or(Table());
    for (const QString &id : identifiers) {
        // The identifier comes from a list and becomes both a folder name in the library and part
        // of the service address, so anything but a plain name is refused.
        if (!PathContainment::isSafeName(id)) {
            Console::log(QStringLiteral("A library item whose identifier is not a plain name is skipped"));
            continue;
        }
        // An item that fails keeps its old entry, or none, in the local list, so a later mode 0
        // comparison can select it again.
        if (fetchItem(folder, id))
            local.insert(id, m_serverXMLHash.value(id));
        else
            m_serverXMLHash.remove(id);
    }
    // Written once, after all fetches, and also when none succeeded.
    const IoStatus written = XmlDocumentWriter::write(*versionListDocument(local), localListPath());
    if (!written)
        Console::log(written.errorMessage());
    return written.ok();
}

std::unique_ptr<pugi::xml_document> LibraryUpdateCompare::versionListDocument(const Table &table) const
{
    auto document = std::make_unique<pugi::xml_document>();
    pugi::xml_node root = document->append_child(m_names.root.toStdString().c_str());
    // The map iterates in identifier order, so equal tables give the same document.
    for (auto entry = table.cbegin(); entry != table.cend(); ++entry) {
        pugi::xml_node item = root.append_child(m_names.entry.toStdString().c_str());
        XmlUtils::createNode(item, QStringLiteral("ID"), entry.key());
        XmlUtils::createNode(item, QStringLiteral("VER"), entry.value());
    }
    return document;
}

bool LibraryUpdateCompare::run(bool programUpdate)
{
    // Without a server list there is nothing to fetch, and the library is left as it is.
    const std::optional<Table> server = readList(serviceAddress(m_names.serverList));
    if (!server)
        return false;
    if (server->isEmpty())
        return true;
    const QString folder = libraryFolder();
    // What a kill during an earlier run's fetch left.
    StagedFolder::removeLeftovers(folder);
    const QString local = localListPath();
    const QString priority = serviceAddress(m_names.priorityList);
    const bool hasLocal = QFile::exists(local);
    std::optional<QSet<QString>> fetch = QSet<QString>();
    if (programUpdate) {
        // After a program update only a library with neither a list nor a filled folder is
        // fetched, and then just the items of priority 1.
        if (!hasLocal && visitAllDirs(folder) == 0)
            fetch = compareWith(*server, priority, 1);
    } else if (hasLocal) {
        const std::optional<int> localCount = countItems(local, 0);
        const std::optional<int> priorityCount = countItems(priority, 1);
        if (!localCount || !priorityCount)
            return false;
        // Only the counts are compared, not the identifiers. With 12 items of priority 1, a local
        // list of 12 is taken to be that first set, and the items of priority 2 follow; a local
        // list of 30 leads to a version comparison instead.
        fetch = *priorityCount != *localCount ? compareWith(*server, local, 0) : compareWith(*server, priority, 2);
    } else if (visitAllDirs(folder) > 0) {
        // Folders without a list are entered at version 1 and nothing is fetched. A later run
        // finds the list and can compare.
        const IoStatus written = XmlDocumentWriter::write(*versionListDocument(makeHashTableForLocalItems(folder)), local);
        if (!written)
            Console::log(written.errorMessage());
        return true;
    } else {
        // The local list does not exist on this path, so it reads as empty and mode 0 selects
        // every server item.
        fetch = compareWith(*server, local, 0);
    }
    if (!fetch)
        return false;
    if (!fetch->isEmpty())
        updateItems(*fetch);
    // True means that the lists could be read; failed fetches or an unwritten local list do not
    // change it.
    return true;
}

} // namespace orvella
