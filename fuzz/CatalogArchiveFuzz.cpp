#include "FuzzProcess.h"

#include "proofing/CatalogManager.h"
#include "proofing/SystemCatalog.h"

#include <cstddef>
#include <cstdint>

using namespace orvella;

// A lab's catalogue archive (lab.zip) read as the start-up reads it: opened, both catalogues
// looked up and parsed, closed again.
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
        (void)manager.closeArchive();
    }
    fuzz::FuzzProcess::settle();
    return 0;
}
