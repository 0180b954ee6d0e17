#include "FuzzProcess.h"

#include "base/XmlDocumentWriter.h"
#include "update/MaskFileUpdateCompare.h"
#include "update/TemplateUpdateCompare.h"

#include <pugixml.hpp>

#include <cstddef>
#include <cstdint>

using namespace orvella;

namespace {

// The list read, written as the library update writes its local list and read again: what the
// update writes must read back as the same items at the same versions.
void libraryListRoundTrip(const LibraryUpdateCompare &library, const QString &file)
{
    const std::optional<LibraryUpdateCompare::Table> read = library.readList(file);
    if (!read)
        return;
    const QString again = fuzz::FuzzProcess::pathInHome(QStringLiteral("library/again.xml"));
    if (!XmlDocumentWriter::write(*library.versionListDocument(*read), again))
        fuzz::FuzzProcess::fail(QStringLiteral("a library list could not be written"));
    const std::optional<LibraryUpdateCompare::Table> reread = library.readList(again);
    if (!reread || *reread != *read)
        fuzz::FuzzProcess::fail(QStringLiteral("a written library list that reads back otherwise"));
}

} // namespace

// A version list of the template or mask-file library (the service's lists and the local one
// share the form), read as the automatic library update reads it; the first byte chooses which.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    fuzz::FuzzProcess::home();
    const QString file = fuzz::FuzzProcess::writeInput(
        QStringLiteral("library/list.xml"), QByteArray(reinterpret_cast<const char *>(data + 1), static_cast<qsizetype>(size - 1)));
    if ((data[0] & 1) == 0)
        libraryListRoundTrip(TemplateUpdateCompare(), file);
    else
        libraryListRoundTrip(MaskFileUpdateCompare(), file);
    fuzz::FuzzProcess::settle();
    return 0;
}
