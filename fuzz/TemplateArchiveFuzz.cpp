/*
 * Imports the input as an archive into an empty library folder, then judges the import by what is
 * on disk. It lists the library, looks for template.xml in the folder the import returned, and
 * lists the parent folder, before removing the library again.
 */
#include "FuzzProcess.h"

#include "templates/TemplateArchive.h"

#include <QDir>
#include <QFileInfo>

#include <cstddef>
#include <cstdint>

using namespace orvella;

// Arbitrary bytes imported as a template archive into a library of their own: an import that
// fails leaves no folder, and nothing lands beside the library.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const QString archive = fuzz::FuzzProcess::writeInput(QStringLiteral("archive/input.ovt"), bytes);
    // The library sits one level down so that its parent can be inspected: an entry written to
    // ../x would appear in "outside" next to "library".
    const QString library = fuzz::FuzzProcess::pathInHome(QStringLiteral("outside/library"));
    const IoResult<QString> imported = TemplateArchive::importFile(archive, library);
    // Hidden entries count as leftovers as well, while "." and ".." are excluded so that an empty
    // folder gives an empty list.
    const QStringList folders = QDir(library).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    if (!imported && !folders.isEmpty())
        fuzz::FuzzProcess::fail(QStringLiteral("a failed import left ") + folders.join(QLatin1Char(',')));
    if (imported && !QFileInfo(QDir(imported.value()).filePath(QStringLiteral("template.xml"))).isFile())
        fuzz::FuzzProcess::fail(QStringLiteral("an import without template.xml was kept"));
    const QStringList beside = QDir(fuzz::FuzzProcess::pathInHome(QStringLiteral("outside")))
                                   .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    // Exact equality also requires the library folder itself to exist, even after a failed import.
    if (beside != QStringList{QStringLiteral("library")})
        fuzz::FuzzProcess::fail(QStringLiteral("the import wrote beside the library: ") + beside.join(QLatin1Char(',')));
    // A template kept from this input would otherwise look like the leftover of a later import
    // that fails.
    fuzz::FuzzProcess::removeInHome(QStringLiteral("outside/library"));
    fuzz::FuzzProcess::settle();
    return 0;
}
