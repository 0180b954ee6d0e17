/*
 * Reads a zip archive whose entries can be zip archives themselves. The outer archive stays open
 * in m_archive, while openInner reads an inner one into memory for the length of a single call.
 * Callers can read an outer entry, pick files out of an inner archive by base name, unpack one
 * into a folder, or log the contents. Unpacking checks each entry before writing it and is rolled
 * back by inflateArchive when inflateInner fails. Size and entry limits come from ArchiveBudget.
 */
#include "proofing/SystemArchive.h"

#include "base/ArchiveBudget.h"
#include "base/ArchiveInflation.h"
#include "base/Console.h"
#include "base/FileUtils.h"
#include "base/PathContainment.h"
#include "base/ZipReader.h"
#include "base/SaveFile.h"

#include <QDir>
#include <QFile>

namespace orvella {

namespace {

// A name as it stands after the last "/".
QString systemArchiveBaseName(const QString &name)
{
    // Without a "/" lastIndexOf gives -1, so the whole name is returned; "img/a.png" gives
    // "a.png", and a name ending in "/" gives an empty text.
    return name.mid(name.lastIndexOf(QLatin1Char('/')) + 1);
}

// Why an inner entry may not be written below the folder; null when it may.
QString systemArchiveRefusal(const ZipReader::Entry &entry, const QString &folder)
{
    if (entry.isSymbolicLink)
        return QStringLiteral("is a link");
    const QString name = entry.name;
    // The colon test catches drive forms such as "C:\x" and also "C:x", which has no separator
    // after the drive.
    if (name.startsWith(QLatin1Char('/')) || name.startsWith(QLatin1Char('\\'))
        || (name.size() >= 2 && name.at(1) == QLatin1Char(':')))
        return QStringLiteral("is an absolute path");
    // Backslashes are turned into slashes first, so "a\..\b" also yields the step "..". Whole
    // steps are compared: a name such as "a..b" passes.
    const QStringList steps
        = QString(name).replace(QLatin1Char('\\'), QLatin1Char('/')).split(QLatin1Char('/'));
    if (steps.contains(QStringLiteral("..")))
        return QStringLiteral("climbs out of its folder");
    // Folders are made under their full name, files are written under their base name alone, and
    // each is checked in the form inflateInner uses. Changing how one is written means changing
    // its check here.
    if (entry.isFolder) {
        if (!PathContainment::isContained(folder, name))
            return QStringLiteral("leaves its folder");
    } else if (!PathContainment::isSafeName(systemArchiveBaseName(name))
               || !PathContainment::isContained(folder, systemArchiveBaseName(name))) {
        return QStringLiteral("has no plain file name");
    }
    // The caller tests isNull, so null is the only answer that lets an entry through.
    return QString();
}

const QString systemArchiveRule(64, QLatin1Char('='));
const QString systemArchiveInnerRule = QLatin1Char('\t') + QString(59, QLatin1Char('-'));

} // namespace

IoResult<std::unique_ptr<SystemArchive>> SystemArchive::open(const QString &path)
{
    IoResult<std::unique_ptr<ZipReader>> opened = ZipReader::open(path);
    if (!opened)
        return opened.status();
    return std::unique_ptr<SystemArchive>(new SystemArchive(std::move(opened).value()));
}

SystemArchive::SystemArchive(std::unique_ptr<ZipReader> archive)
    : m_archive(std::move(archive))
{}

SystemArchive::~SystemArchive() = default;

const QString &SystemArchive::getPath() const
{
    return m_archive->path();
}

bool SystemArchive::hasEntry(const QString &entryName) const
{
    return m_archive->hasEntry(entryName);
}

IoResult<QByteArray> SystemArchive::readEntry(const QString &entryName) const
{
    // A plain entry is read under the document form of the budget, while openInner passes the same
    // budget unnarrowed for a whole inner archive.
    return m_archive->readEntry(entryName, ArchiveBudget::of(ArchiveKind::LabZip).forDocument());
}

std::unique_ptr<ZipReader> SystemArchive::openInner(const QString &entryName) const
{
    const IoResult<QByteArray> bytes = m_archive->readEntry(entryName, ArchiveBudget::of(ArchiveKind::LabZip));
    if (!bytes) {
        Console::errorLog(bytes.errorMessage());
        return nullptr;
    }
    // The inner archive has no file of its own, so it is given a made-up path: the outer path, "/"
    // and the entry name.
    IoResult<std::unique_ptr<ZipReader>> inner
        = ZipReader::openBytes(bytes.value(), getPath() + QLatin1Char('/') + entryName);
    if (!inner) {
        Console::errorLog(inner.errorMessage());
        return nullptr;
    }
    return std::move(inner).value();
}

std::optional<QByteArray> SystemArchive::grabInternalArchiveItem(const QString &entryName,
                                                                 const QString &fileName) const
{
    // One name in gives exactly one slot out, even when the inner archive cannot be opened, so
    // front is valid here.
    return grabInternalArchiveItems(entryName, {fileName}).front();
}

std::vector<std::optional<QByteArray>> SystemArchive::grabInternalArchiveItems(const QString &entryName,
                                                                               const QStringList &fileNames) const
{
    // One slot for each requested name, in the same order. An empty slot means not found or not
    // readable; a file of zero bytes still fills its slot.
    std::vector<std::optional<QByteArray>> items(std::size_t(fileNames.size()));
    const std::unique_ptr<ZipReader> inner = openInner(entryName);
    if (!inner)
        return items;
    std::vector<bool> looked(items.size(), false);
    const qint64 count = inner->entryCount();
    for (qint64 index = 0; index < count; ++index) {
        const IoResult<ZipReader::Entry> entry = inner->entry(index);
        if (!entry || entry->isFolder)
            continue;
        // Folders inside the inner archive are ignored in the match. If a name is requested twice,
        // indexOf finds the first position and the second slot stays empty.
        const qsizetype wanted = fileNames.indexOf(systemArchiveBaseName(entry->name));
        if (wanted < 0 || looked[std::size_t(wanted)])
            continue;
        // Marked before the read, so the first match decides: with "a/x.png" and "b/x.png", the
        // second is not tried even when the first cannot be read.
        looked[std::size_t(wanted)] = true;
        const IoResult<QByteArray> bytes
            = inner->readEntry(entry->name, ArchiveBudget::of(ArchiveKind::TemplateArchive).forDocument());
        if (bytes)
            items[std::size_t(wanted)] = bytes.value();
        else
            Console::errorLog(bytes.errorMessage());
    }
    return items;
}

bool SystemArchive::inflateArchive(const QString &entryName, const QString &destinationFolder) const
{
    const std::unique_ptr<ZipReader> inner = openInner(entryName);
    if (!inner)
        return false;
    const QDir destination(destinationFolder);
    // Taken before anything is written, to tell what was already there from what the unpacking
    // adds. Hidden and system names are included so that they are not taken for new ones.
    const QStringList before = destination.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    QStringList written;
    const bool inflated = inflateInner(*inner, entryName, destination, written);
    if (!inflated) {
        // Nothing of a refused archive stays: neither its files nor the folders it made.
        for (const QString &file : std::as_const(written))
            QFile::remove(file);
        // Finds the folders that were made, which the written list does not hold. Whatever is new
        // at the top level is deleted, so nothing else may add to the destination while this runs.
        const QStringList after = destination.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
        for (const QString &name : after) {
            if (!before.contains(name))
                FileUtils::deleteFile(destination.filePath(name));
        }
    }
    return inflated;
}

bool SystemArchive::inflateInner(const ZipReader &inner,
                                 const QString &entryName,
                                 const QDir &destination,
                                 QStringList &written) const
{
    // The ratio counts against lab.zip itself: an archive inside it is only as large as what
    // lab.zip holds of it.
    const ArchiveBudget budget = ArchiveBudget::of(ArchiveKind::TemplateArchive);
    // Made once and passed to every extraction, so that the entries are counted together instead
    // of each starting afresh.
    ArchiveInflation inflation(budget, getPath() + QLatin1Char('/') + entryName, m_archive->archiveBytes());
    const qint64 count = inner.entryCount();
    // Checked before the first write; a count equal to the limit is still accepted.
    if (count > budget.entries) {
        Console::errorLog(IoStatus::describe(
            entryName, QStringLiteral("it holds %1 entries, more than the %2 allowed").arg(count).arg(budget.entries)));
        return false;
    }
    for (qint64 index = 0; index < count; ++index) {
        const IoResult<ZipReader::Entry> entry = inner.entry(index);
        if (!entry) {
            Console::errorLog(entry.errorMessage());
            return false;
        }
        // Entries are checked one at a time, so earlier ones may already be on disk when a later
        // one is refused. The caller's rollback depends on the false returned here and on the
        // written list.
        const QString refusal = systemArchiveRefusal(entry.value(), destination.path());
        if (!refusal.isNull()) {
            Console::errorLog(IoStatus::describe(
                entryName, QStringLiteral("the entry ") + entry->name + QLatin1Char(' ') + refusal));
            return false;
        }
        if (entry->isFolder) {
            if (!destination.mkpath(entry->name)) {
                Console::errorLog(
                    IoStatus::describe(destination.filePath(entry->name), QStringLiteral("not made")));
                return false;
            }
            continue;
        }
        // The folder part of the name is dropped: "img/a.png" is written as "a.png" directly in
        // the destination, even if the archive also has a folder entry "img/".
        SaveFile file(destination.filePath(systemArchiveBaseName(entry->name)));
        if (!file.open(QIODevice::WriteOnly)) {
            Console::errorLog(IoStatus::describe(file.fileName(), file.errorString()));
            return false;
        }
        const IoStatus copied = inner.extractEntry(index, file, inflation);
        // The commit is attempted only after a complete extraction. The message comes from
        // whichever of the two steps failed.
        if (!copied || !file.commit()) {
            Console::errorLog(copied ? IoStatus::describe(file.fileName(), file.errorString())
                                     : copied.errorMessage());
            return false;
        }
        // Recorded only after the commit, so the rollback list names finished files.
        written.append(file.fileName());
    }
    return true;
}

void SystemArchive::listSystemArchive() const
{
    Console::log(systemArchiveRule);
    const qint64 count = m_archive->entryCount();
    for (qint64 index = 0; index < count; ++index) {
        const IoResult<ZipReader::Entry> entry = m_archive->entry(index);
        // Unlike unpacking, the listing skips an entry it cannot read and goes on.
        if (!entry)
            continue;
        // The comparison is case-sensitive: a name ending in "OVT" is listed as a plain entry and
        // not opened.
        if (!entry->name.endsWith(QLatin1String("ovt"))) {
            Console::log(entry->name);
            continue;
        }
        Console::log(systemArchiveInnerRule);
        // When the inner archive cannot be opened, openInner has logged the reason and the two
        // inner rules enclose no names.
        if (const std::unique_ptr<ZipReader> inner = openInner(entry->name)) {
            for (qint64 at = 0; at < inner->entryCount(); ++at) {
                if (const IoResult<ZipReader::Entry> item = inner->entry(at))
                    Console::log(QStringLiteral("\t'") + item->name + QLatin1Char('\''));
            }
        }
        Console::log(systemArchiveInnerRule);
    }
    Console::log(systemArchiveRule);
}

IoStatus SystemArchive::close()
{
    return m_archive->close();
}

} // namespace orvella
