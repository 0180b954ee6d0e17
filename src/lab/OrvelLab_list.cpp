/*
 * Finds, parses and publishes lab catalogues from two places: the ".lab" files of one folder,
 * which make up the lab table, and the installation's own lab.xml, tried as a resource before
 * lab.zip. The folder scan hands each readable record to a callback, which puts it into the shared
 * table or a private one. One mutex guards the shared table, but is not held while files are read
 * or parsed. Callers get a copy of the table whose records are shared with it.
 */
#include "lab/OrvelLab.h"

#include "base/AppState.h"
#include "base/ArchiveBudget.h"
#include "base/Console.h"
#include "base/SystemResources.h"
#include "base/XmlUtils.h"
#include "base/ZipReader.h"
#include "base/settings/DataHome.h"
#include "lab/LabCatalogueReader.h"

#include <QDir>
#include <QFileInfo>
#include <QIODevice>
#include <QMutex>
#include <QMutexLocker>

#include <pugixml.hpp>

#include <functional>

namespace orvella {

namespace {

const QString kOwnCatalogueName = QStringLiteral("lab.xml");
const QString kOwnArchiveName = QStringLiteral("lab.zip");
const QString kTemplateInfoName = QStringLiteral("lab_template_info.xml");

// The program-wide table. A scan fills the table it started, so a reload that began later is
// never filled by an earlier one.
struct LabTableState
{
    // Guards both the pointer and the contents of the table it points to, since a scan inserts
    // while other threads look up.
    QMutex mutex;
    std::shared_ptr<OrvelLab::LabTable> table; // null before the first load
};

LabTableState &labTableState()
{
    static LabTableState instance;
    return instance;
}

// The lab tables hold their documents shared.
IoResult<std::shared_ptr<pugi::xml_document>> parseBytes(const QByteArray &bytes, const QString &source)
{
    IoResult<std::unique_ptr<pugi::xml_document>> parsed = XmlUtils::parseDocument(bytes, source);
    if (!parsed)
        return parsed.status();
    // Ownership moves from the unique to the shared pointer; the document itself is not copied.
    return std::shared_ptr<pugi::xml_document>(std::move(parsed).value());
}

IoResult<std::shared_ptr<pugi::xml_document>> readResource(const QString &name)
{
    const std::unique_ptr<QIODevice> stream = SystemResources::getResourceInputStream(name);
    // A missing resource is reported as a failure rather than a crash or an empty document, which
    // lets loadLab and getXMLDoc go on to the archive.
    if (!stream)
        return IoStatus::failure(QStringLiteral(":/") + name, QStringLiteral("no such resource"));
    return parseBytes(stream->readAll(), QStringLiteral(":/") + name);
}

IoResult<std::shared_ptr<pugi::xml_document>> readArchiveEntry(const ZipReader &archive, const QString &entry)
{
    const IoResult<QByteArray> bytes = archive.readEntry(entry, ArchiveBudget::of(ArchiveKind::LabZip).forDocument());
    if (!bytes)
        return bytes.status();
    return parseBytes(bytes.value(), archive.path() + QLatin1Char('/') + entry);
}

void scanFolder(const std::function<void(const QString &, std::shared_ptr<OrvelLab>)> &put)
{
    // An empty path has to stop here, because QDir treats it as the current directory and would
    // scan that instead.
    const QString folder = DataHome::getLabLiteLabsDirectory();
    if (folder.isEmpty())
        return;
    // The files come unsorted. When two catalogues carry the same id, the one scanned later
    // replaces the earlier in the table, so which one stays depends on the directory's order.
    const QFileInfoList files = QDir(folder).entryInfoList(QDir::Files, QDir::Unsorted);
    for (const QFileInfo &file : files) {
        // The ending must match in case too: "north.LAB" is skipped without a log line.
        if (!file.fileName().endsWith(QLatin1String(".lab"), Qt::CaseSensitive))
            continue;
        const QString path = file.filePath();
        // A catalogue that fails is logged with its path and cause and then skipped, so one bad
        // file does not keep the others out of the table.
        const auto invalid = [&path](const QString &why) {
            Console::log(QStringLiteral("Invalid lab xml file!: ") + path + QLatin1Char(' ') + why);
        };
        const IoResult<std::unique_ptr<pugi::xml_document>> document
            = XmlUtils::getDocument(path, ArchiveBudget::kMaxDocumentBytes);
        if (!document) {
            invalid(document.errorMessage());
            continue;
        }
        IoResult<std::shared_ptr<OrvelLab>> lab = LabCatalogueReader::read(*document.value(), path);
        if (!lab) {
            invalid(lab.errorMessage());
            continue;
        }
        // The id is the table key; records without one would all land under the same null key and
        // replace each other.
        if (lab.value()->getLabID().isNull()) {
            invalid(QStringLiteral("the catalogue has no lab id"));
            continue;
        }
        // The id is passed by reference into the record, which the local result keeps alive during
        // the call.
        put(lab.value()->getLabID(), lab.value());
    }
}

// The inner block releases the mutex before loading, because loadLabList takes the same
// non-recursive mutex and would otherwise deadlock. Two threads that both find no table may
// therefore both scan the folder.
OrvelLab::LabTable currentTable(bool loadWhenAbsent)
{
    {
        QMutexLocker lock(&labTableState().mutex);
        if (labTableState().table)
            return *labTableState().table;
    }
    return loadWhenAbsent ? OrvelLab::loadLabList() : OrvelLab::LabTable();
}

} // namespace

OrvelLab::LabTable OrvelLab::loadLabList()
{
    // The empty table is published before the scan, and the scan keeps its own pointer to it. If
    // another reload or resetAvailableLabs swaps the shared pointer meanwhile, this scan still
    // fills and returns its own table.
    auto table = std::make_shared<LabTable>();
    {
        QMutexLocker lock(&labTableState().mutex);
        labTableState().table = table;
    }
    scanFolder([&table](const QString &id, std::shared_ptr<OrvelLab> lab) {
        // Locked for each insertion rather than for the whole scan, so look-ups wait for one
        // insertion and not for file reading.
        QMutexLocker lock(&labTableState().mutex);
        table->insert(id, std::move(lab));
    });
    // The returned copy is made before the lock is released, because other threads may be using
    // the table.
    QMutexLocker lock(&labTableState().mutex);
    return *table;
}

OrvelLab::LabTable OrvelLab::getUnloadedLabs()
{
    LabTable table;
    // No lock is needed: the table is local to this call and the scan runs on the calling thread.
    scanFolder(
        [&table](const QString &id, std::shared_ptr<OrvelLab> lab) { table.insert(id, std::move(lab)); });
    return table;
}

OrvelLab::LabTable OrvelLab::getAllLabsMap()
{
    return currentTable(true);
}

std::shared_ptr<OrvelLab> OrvelLab::getLabInfo(const QString &labId)
{
    return currentTable(true).value(labId);
}

QList<std::shared_ptr<OrvelLab>> OrvelLab::getLabList()
{
    return currentTable(false).values();
}

void OrvelLab::resetAvailableLabs()
{
    QMutexLocker lock(&labTableState().mutex);
    // Copies handed out earlier stay usable. The next getAllLabsMap or getLabInfo scans again,
    // while getLabList stays empty until a load.
    labTableState().table.reset();
}

void makeLabCurrent(std::shared_ptr<OrvelLab> lab)
{
    // Id and name are taken out before the call below, as the pointer is moved from there and the
    // order of argument evaluation is not fixed.
    const QString id = lab ? lab->getLabID() : QString();
    const QString name = lab ? lab->getLabName() : QString();
    AppState::setLab(std::move(lab), id, name);
}

IoResult<std::shared_ptr<OrvelLab>> OrvelLab::loadLab()
{
    const IoResult<std::shared_ptr<pugi::xml_document>> resource = readResource(kOwnCatalogueName);
    QString cause = resource.errorMessage();
    if (resource) {
        IoResult<std::shared_ptr<OrvelLab>> lab
            = LabCatalogueReader::read(*resource.value(), QStringLiteral(":/") + kOwnCatalogueName);
        if (lab)
            return lab;
        // A resource that parses but fails as a catalogue does not end the search; its cause is
        // reported only if the archive gives no newer one.
        cause = lab.errorMessage();
    }

    const QString archivePath = QDir(DataHome::getInstallDirectory()).filePath(kOwnArchiveName);
    if (QFileInfo(archivePath).isFile()) {
        const IoResult<std::unique_ptr<ZipReader>> archive = ZipReader::open(archivePath);
        // Once the archive opens, its outcome is final: a missing or unreadable entry returns its
        // own failure without the general message below.
        if (archive) {
            const IoResult<std::shared_ptr<pugi::xml_document>> document
                = readArchiveEntry(*archive.value(), kOwnCatalogueName);
            if (!document)
                return document.status();
            return LabCatalogueReader::read(*document.value(), archivePath, kOwnCatalogueName);
        }
        cause = archive.errorMessage();
    }
    Console::log(QStringLiteral("Couldn't load lab file from lab.zip"));
    return IoStatus::failure(QStringLiteral("There was an error opening the lab information: ") + cause);
}

IoResult<std::shared_ptr<pugi::xml_document>> OrvelLab::getXMLDoc(const QString &labId)
{
    const IoResult<std::shared_ptr<pugi::xml_document>> resource = readResource(kOwnCatalogueName);
    // Parsing is enough here; unlike in loadLab, the document is not read as a lab first.
    if (resource)
        return resource;

    const QString archivePath = QDir(DataHome::getInstallDirectory()).filePath(kOwnArchiveName);
    const QFileInfo archiveFile(archivePath);
    QString cause = resource.errorMessage();
    // A lab.zip of zero bytes acts as a switch to the listed labs. The folder is scanned afresh,
    // which also replaces the shared table, and the lab is found by the id inside its catalogue,
    // not by its file name.
    if (archiveFile.isFile() && archiveFile.size() == 0) {
        const std::shared_ptr<OrvelLab> lab = loadLabList().value(labId);
        if (!lab)
            return IoStatus::failure(QStringLiteral("No lab catalogue of the id ") + labId);
        const LabCatalogueReader::Source &source = LabCatalogueReader::sourceOf(*lab);
        // A null entry marks a plain file; otherwise the path names an archive, and the entry is
        // read from it.
        if (source.entry.isNull()) {
            IoResult<std::unique_ptr<pugi::xml_document>> file
                = XmlUtils::getDocument(source.path, ArchiveBudget::kMaxDocumentBytes);
            if (!file)
                return file.status();
            return std::shared_ptr<pugi::xml_document>(std::move(file).value());
        }
        const IoResult<std::unique_ptr<ZipReader>> archive = ZipReader::open(source.path);
        if (!archive)
            return archive.status();
        return readArchiveEntry(*archive.value(), source.entry);
    }
    // An empty archive has already returned above, so only one with content is opened here.
    if (archiveFile.isFile()) {
        const IoResult<std::unique_ptr<ZipReader>> archive = ZipReader::open(archivePath);
        if (archive)
            return readArchiveEntry(*archive.value(), kOwnCatalogueName);
        cause = archive.errorMessage();
    }
    Console::log(QStringLiteral("Couldn't load lab file from lab.zip"));
    return IoStatus::failure(QStringLiteral("There was an error opening the lab information: ") + cause);
}

IoResult<std::shared_ptr<pugi::xml_document>> OrvelLab::getLabTemplateInfoDoc()
{
    // The resource is the only source tried; no archive stands in for it.
    const IoResult<std::shared_ptr<pugi::xml_document>> document = readResource(kTemplateInfoName);
    if (!document) {
        return IoStatus::failure(QStringLiteral("Could not load lab template information: ")
                                 + document.errorMessage());
    }
    return document;
}

} // namespace orvella
