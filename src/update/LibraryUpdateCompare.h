#pragma once

#include <QMap>
#include <QSet>
#include <QString>

#include <memory>
#include <optional>

namespace pugi {
class xml_document;
}

namespace orvella {

// The template and mask-file libraries are updated by version lists: the service holds a list of
// every item (identifier → version) and a priority list (identifier → 1 or 2), the library keeps
// a local list of what it has, and each item is one archive, fetched from the update service and
// unpacked into the library folder. Both libraries share this implementation; the subclasses
// give the names.
//
// One object per automatic run, on its worker thread.
class LibraryUpdateCompare
{
public:
    using Table = QMap<QString, QString>;

    // The names that set the two libraries apart.
    struct Names
    {
        QString localList;
        QString serverList;
        QString priorityList;
        QString root;
        QString entry;
    };

    virtual ~LibraryUpdateCompare();

    virtual QString libraryFolder() const = 0;
    const Names &names() const { return m_names; }

    // The list of a local file, or of an address of the update service; empty when missing or
    // broken. A version that is not a number makes the list fail (nullopt).
    std::optional<Table> readList(const QString &source) const;
    // The library's sub-folders that hold at least one file.
    static int visitAllDirs(const QString &folder);
    // Every sub-folder with the version "1".
    static Table makeHashTableForLocalItems(const QString &folder);
    // Kind 0: every entry; kind 1: the entries of version 1. Nullopt for a broken version.
    std::optional<int> countItems(const QString &source, int kind);
    // Mode 0: the server entries the other list lacks or has at a lower version; mode 1 or 2: the
    // server entries the other (priority) list gives that priority. Nullopt for a broken version.
    std::optional<QSet<QString>> compareXML(const QString &serverSource, const QString &otherSource, int mode);
    // Fetches every identifier's archive into the library folder (its folder replacing the one
    // there whole) and rewrites the local list with the items present and those fetched, at
    // their versions; false when the list could not be written.
    bool updateItems(const QSet<QString> &identifiers);

    // The decision of the automatic run, after its program check (programUpdate: the check found
    // something); false when a list held a version that is not a number. A server list that is
    // missing or empty leaves the library as it is.
    bool run(bool programUpdate);

    // The version list document of the table (VersionFileWriter's document).
    std::unique_ptr<pugi::xml_document> versionListDocument(const Table &table) const;

protected:
    explicit LibraryUpdateCompare(Names names);

private:
    std::optional<QSet<QString>> compareWith(const Table &server, const QString &otherSource, int mode);
    // Fetches the item's archive and puts the folder it holds, named by the identifier, in place
    // of the library's folder of that name; false when it could not.
    bool fetchItem(const QString &folder, const QString &id) const;
    QString localListPath() const;
    static QString serviceAddress(const QString &name);

    Names m_names;
    Table m_serverXMLHash;
};

} // namespace orvella
