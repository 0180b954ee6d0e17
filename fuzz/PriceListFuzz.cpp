#include "FuzzProcess.h"
#include "FuzzProject.h"

#include "base/XmlDocumentWriter.h"
#include "base/XmlUtils.h"
#include "lab/PriceList.h"
#include "project/ImageProject.h"

#include <QDir>

#include <pugixml.hpp>

#include <cstddef>
#include <cstdint>

using namespace orvella;

// A photographer's price list (a .pl file of the price-list folder), read for the lab as the lab's
// lists are read, then written as its save writes it: what the program writes must read back as
// the same list.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::shared_ptr<OrvelLab> lab = fuzz::FuzzProject::project().getLab();
    // A read list saves itself under its own id: each input starts from an empty folder.
    QDir(PriceList::getListDirectory()).removeRecursively();
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const IoResult<std::unique_ptr<pugi::xml_document>> document
        = XmlUtils::parseDocument(bytes, QStringLiteral("fuzz.pl"));
    if (!document)
        return 0;
    const IoResult<std::shared_ptr<PriceList>> list = PriceList::fromDocument(*document.value(), lab);
    if (list) {
        (void)list.value()->getAvailableSizesList(true);
        (void)list.value()->getPriceListVersion();
        const QByteArray written = XmlDocumentWriter::toBytes(*list.value()->toXml());
        const IoResult<std::unique_ptr<pugi::xml_document>> again
            = XmlUtils::parseDocument(written, QStringLiteral("written.pl"));
        if (!again)
            fuzz::FuzzProcess::fail(QStringLiteral("a written price list that does not parse"));
        const IoResult<std::shared_ptr<PriceList>> back = PriceList::fromDocument(*again.value(), lab);
        if (!back)
            fuzz::FuzzProcess::fail(QStringLiteral("a written price list that does not read: ")
                                    + back.errorMessage());
        if (XmlDocumentWriter::toBytes(*back.value()->toXml()) != written)
            fuzz::FuzzProcess::fail(QStringLiteral("a written price list that reads back otherwise"));
    }
    fuzz::FuzzProcess::settle();
    return 0;
}
