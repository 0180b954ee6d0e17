/*
 * Stores the input as a zip on disk, opens it through a CatalogManager and passes that to a
 * SystemCatalog, then reaches the raw SystemArchive for two extractions. Bytes that do not open as
 * an archive end the run quietly. Whether the catalogues parsed is ignored, so the extractions run
 * on half-broken archives too.
 */
#include "FuzzProcess.h"

#include "proofing/CatalogManager.h"
#include "proofing/FolioProofCatalog.h"
#include "proofing/FolioTemplate.h"
#include "proofing/SystemArchive.h"
#include "proofing/SystemCatalog.h"

#include <QDir>

#include <cstddef>
#include <cstdint>

using namespace orvella;

namespace {

// Hidden and System are asked for so that dot files and broken links count as well; a plain
// listing would leave them out.
QStringList catalogArchiveFuzzEntries(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
}

} // namespace

// A lab's catalogue archive (lab.zip) read as the start-up reads it: opened, both catalogues
// looked up and parsed, closed again; then every template archive in it extracted as the
// portfolio designer extracts one, which writes nothing beside its folder.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString archive = fuzz::FuzzProcess::writeInput(
        QStringLiteral("catalog/lab.zip"),
        QByteArray(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size)));
    CatalogManager manager(archive);
    if (manager.openArchive()) {
        SystemCatalog catalog(manager);
        (void)catalog.initCatalog();
        if (catalog.hasProofCatalog() && !catalog.getProofDocument())
            fuzz::FuzzProcess::fail(QStringLiteral("a proof catalogue without its document"));
        if (FolioProofCatalog *folio = catalog.getFolioCatalog()) {
            for (const std::shared_ptr<FolioTemplate> &each : folio->getTemplates()) {
                if (!each->getSpan() || !each->getSize() || each->getSheetPicture().isNull())
                    fuzz::FuzzProcess::fail(
                        QStringLiteral("a template kept without its span, size or thumbnail"));
            }
        }
        // The target lies one level down so that an escape shows up: an entry "../x" joined
        // unchecked to outside/sheet would land in outside/x, and the listing would no longer be
        // just "sheet".
        const QString outside = fuzz::FuzzProcess::pathInHome(QStringLiteral("outside"));
        const QString target = outside + QStringLiteral("/sheet");
        if (const SystemArchive *opened = manager.systemArchive()) {
            for (const QString &entry : {QStringLiteral("folio_catalog/T1/sheet.ovt"),
                                         QStringLiteral("folio_catalog/T1/cover.ovt")}) {
                // Made anew for each entry, since the wipe at the end of the pass takes its parent
                // away.
                QDir().mkpath(target);
                (void)opened->inflateArchive(entry, target);
                if (catalogArchiveFuzzEntries(outside) != QStringList{QStringLiteral("sheet")})
                    fuzz::FuzzProcess::fail(QStringLiteral("an extraction wrote beside its folder: ")
                                            + catalogArchiveFuzzEntries(outside).join(QLatin1Char(',')));
                // Uses the program's own wipe instead of removeInHome, so its success on extracted
                // content is checked too.
                if (!CatalogManager::wipeSystemFile(outside))
                    fuzz::FuzzProcess::fail(QStringLiteral("an extraction left what cannot be wiped"));
            }
        }
        (void)manager.closeArchive();
    }
    fuzz::FuzzProcess::settle();
    return 0;
}
