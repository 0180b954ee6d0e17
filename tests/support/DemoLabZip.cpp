/*
 * Unpacks the lab.zip beside the test program and turns its entries into stored raw entries, from
 * which a test can build an archive of its own.
 */
#include "support/DemoLabZip.h"

#include "base/ArchiveBudget.h"
#include "base/ZipReader.h"

#include <QCoreApplication>
#include <QDir>

namespace orvella::test {

std::vector<RawZipEntry> demoLabZipEntries()
{
    std::vector<RawZipEntry> entries;
    const IoResult<std::unique_ptr<ZipReader>> demo
        = ZipReader::open(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("lab.zip")));
    if (!demo)
        return entries;
    for (qint64 index = 0; index < demo.value()->entryCount(); ++index) {
        const IoResult<ZipReader::Entry> entry = demo.value()->entry(index);
        // An entry that fails to read discards those already gathered, so the caller gets the
        // whole archive or an empty list, not a part.
        if (!entry)
            return {};
        const IoResult<QByteArray> bytes
            = demo.value()->readEntry(entry->name, ArchiveBudget::of(ArchiveKind::LabZip));
        if (!bytes)
            return {};
        entries.push_back(storedZipEntry(entry->name.toUtf8(), bytes.value()));
    }
    return entries;
}

} // namespace orvella::test
