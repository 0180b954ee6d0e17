#include "FuzzProcess.h"

#include "base/FileUtils.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QSet>

#include <cstddef>
#include <cstdint>

using namespace orvella;

namespace {

// Every path below the folder, links listed but not followed.
QSet<QString> pathsBelow(const QString &folder)
{
    QSet<QString> paths;
    QDirIterator entries(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                         QDirIterator::Subdirectories);
    while (entries.hasNext())
        paths.insert(entries.next());
    return paths;
}

} // namespace

// An archive unpacked as a lab's or a partner's archive is: nothing may appear outside the
// extraction folder, which the listing of its parent before and after shows.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString archive = fuzz::FuzzProcess::writeInput(
        QStringLiteral("zip/work/input.zip"),
        QByteArray(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size)));
    const QString extraction = QFileInfo(archive).absolutePath() + QStringLiteral("/extracted");
    QDir(extraction).removeRecursively();
    // The extraction folder's parent and the folder above it, so a climb of one or two levels shows.
    const QString above = fuzz::FuzzProcess::home() + QStringLiteral("/zip");

    const QSet<QString> before = pathsBelow(above);
    (void)FileUtils::unzip(archive, extraction, ArchiveKind::UpdateArchive);
    const QSet<QString> after = pathsBelow(above);
    for (const QString &path : after) {
        if (!before.contains(path) && path != extraction && !path.startsWith(extraction + QLatin1Char('/')))
            fuzz::FuzzProcess::fail(QStringLiteral("the archive wrote outside its extraction folder: ") + path);
    }
    QDir(extraction).removeRecursively();
    fuzz::FuzzProcess::settle();
    return 0;
}
