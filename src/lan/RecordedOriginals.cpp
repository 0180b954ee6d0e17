#include "lan/RecordedOriginals.h"

#include "base/Console.h"
#include "base/XmlUtils.h"
#include "image/ImageData.h"
#include "image/ImageFileNames.h"
#include "image/ImageRecordFile.h"
#include "project/ImageProject.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <pugixml.hpp>

#include <sys/stat.h>

#include <ctime>
#include <limits>
#include <memory>

namespace orvella {

namespace {

// No file has this time stamp, so whatever carries it is read again at the next refresh.
constexpr qint64 kRecordedUnsettled = std::numeric_limits<qint64>::min();
// The stamp of a project without an ImageData folder.
constexpr qint64 kRecordedNoFolder = std::numeric_limits<qint64>::min() + 1;
// File systems keep modification times to a clock tick (milliseconds on Linux, two seconds on FAT),
// so a change made within a tick of a reading can leave the stamp the reading saw. Whatever
// changed this recently is not trusted to be the last change.
constexpr qint64 kRecordedSettleNs = 2'000'000'000;

struct RecordedStat
{
    bool isFile = false;
    bool isFolder = false;
    qint64 stamp = kRecordedUnsettled; // modification time in ns, or kRecordedUnsettled
    qint64 size = 0;
};

qint64 recordedNowNs()
{
    timespec now = {};
    clock_gettime(CLOCK_REALTIME, &now);
    return static_cast<qint64>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

// Straight from the file system: many thousand record files are looked at in a refresh, and the
// modification time is wanted in full.
RecordedStat recordedStat(const QString &path, qint64 scanStart)
{
    RecordedStat result;
    struct stat info = {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return result;
    result.isFile = S_ISREG(info.st_mode);
    result.isFolder = S_ISDIR(info.st_mode);
    result.size = static_cast<qint64>(info.st_size);
    const qint64 stamp = static_cast<qint64>(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec;
    result.stamp = stamp >= scanStart - kRecordedSettleNs ? kRecordedUnsettled : stamp;
    return result;
}

// The original a record file names, absolute and cleaned; null when it names none, when the file
// is no readable record, or when the project itself would leave the record out.
QString recordedOriginalOf(const QString &file, const QString &projectFolder, ImageProject &project)
{
    IoResult<std::unique_ptr<pugi::xml_document>> document = XmlUtils::getDocument(file);
    if (!document) {
        Console::log(QStringLiteral(" THE FILE SERVER COULD NOT READ AN IMAGE RECORD ")
                     + document.errorMessage());
        return QString();
    }
    IoResult<std::unique_ptr<ImageData>> record
        = ImageRecordFile::fromXml(projectFolder, document.value()->document_element(), &project);
    if (!record) {
        Console::log(QStringLiteral(" THE FILE SERVER COULD NOT READ AN IMAGE RECORD ") + file
                     + QLatin1Char(' ') + record.errorMessage());
        return QString();
    }
    if (!ImageFileNames(*record.value()).hasFileNames())
        return QString();
    const QString original = record.value()->getOriginalFile();
    return QDir::isAbsolutePath(original) ? QDir::cleanPath(original) : QString();
}

// The path with its folder's links resolved, the folders' canonical forms kept in the table;
// null when the folder does not exist or has no link on its way.
QString resolvedThroughFolder(const QString &original, QHash<QString, QString> &canonicalFolders)
{
    const qsizetype slash = original.lastIndexOf(QLatin1Char('/'));
    const QString folder = original.left(slash > 0 ? slash : 1);
    auto canonical = canonicalFolders.find(folder);
    if (canonical == canonicalFolders.end())
        canonical = canonicalFolders.insert(folder, QFileInfo(folder).canonicalFilePath());
    if (canonical->isEmpty())
        return QString();
    const QString resolved
        = (canonical->endsWith(QLatin1Char('/')) ? *canonical : *canonical + QLatin1Char('/'))
          + original.mid(slash + 1);
    return resolved == original ? QString() : resolved;
}

} // namespace

RecordedOriginals::RecordedOriginals(const QString &projectsFolder)
    : m_projectsFolder(projectsFolder)
{}

RecordedOriginals::~RecordedOriginals() = default;

bool RecordedOriginals::isRecorded(const QString &cleanAbsolutePath) const
{
    return m_originals.contains(cleanAbsolutePath);
}

void RecordedOriginals::refresh()
{
    const qint64 scanStart = recordedNowNs();
    const QDir projects(m_projectsFolder);
    const QStringList names
        = projects.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Unsorted);
    const QSet<QString> present(names.cbegin(), names.cend());
    for (auto project = m_projects.begin(); project != m_projects.end();) {
        if (present.contains(project.key())) {
            ++project;
            continue;
        }
        for (const RecordFile &record : std::as_const(project->records))
            forget(record);
        project = m_projects.erase(project);
    }
    for (const QString &name : names) {
        const auto known = m_projects.constFind(name);
        // Taken before the folder is listed, so that a change during the listing shows next time.
        const RecordedStat imageData
            = recordedStat(projects.filePath(name) + QStringLiteral("/ImageData"), scanStart);
        const qint64 stamp = imageData.isFolder ? imageData.stamp : kRecordedNoFolder;
        if (known != m_projects.cend() && known->folderStamp == stamp && stamp != kRecordedUnsettled)
            continue;
        Project &project = m_projects[name];
        rescan(name, project, scanStart);
        project.folderStamp = stamp;
    }
}

void RecordedOriginals::rescan(const QString &folderName, Project &project, qint64 scanStart)
{
    const QString projectFolder = m_projectsFolder + QLatin1Char('/') + folderName;
    // Records read against a bare project of the current file version: reading one then writes
    // nothing and asks nothing of the project open in this installation.
    ImageProject bare(projectFolder);
    QHash<QString, RecordFile> seen;
    QHash<QString, QString> canonicalFolders;
    const QString imageData = projectFolder + QStringLiteral("/ImageData/");
    for (const QString &name : QDir(imageData).entryList(QDir::Files | QDir::Hidden, QDir::Unsorted)) {
        if (!name.endsWith(QLatin1String(".xml"), Qt::CaseInsensitive))
            continue;
        const QString path = imageData + name;
        const RecordedStat info = recordedStat(path, scanStart);
        if (!info.isFile)
            continue;
        const auto known = project.records.constFind(name);
        if (known != project.records.cend() && info.stamp != kRecordedUnsettled && known->stamp == info.stamp
            && known->size == info.size) {
            seen.insert(name, *known);
            continue;
        }
        if (known != project.records.cend())
            forget(*known);
        RecordFile file{info.stamp, info.size, recordedOriginalOf(path, projectFolder, bare), QString()};
        ++m_recordsRead;
        if (!file.original.isNull())
            file.resolved = resolvedThroughFolder(file.original, canonicalFolders);
        remember(file);
        seen.insert(name, file);
    }
    for (auto old = project.records.cbegin(); old != project.records.cend(); ++old) {
        if (!seen.contains(old.key()))
            forget(*old);
    }
    project.records = std::move(seen);
}

void RecordedOriginals::remember(const RecordFile &record)
{
    for (const QString *path : {&record.original, &record.resolved}) {
        if (!path->isNull())
            ++m_originals[*path];
    }
}

void RecordedOriginals::forget(const RecordFile &record)
{
    for (const QString *path : {&record.original, &record.resolved}) {
        if (path->isNull())
            continue;
        const auto count = m_originals.find(*path);
        if (count != m_originals.end() && --*count == 0)
            m_originals.erase(count);
    }
}

} // namespace orvella
