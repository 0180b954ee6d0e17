#include "FuzzProcess.h"

#include "base/HTMLDocumentLoader.h"

#include <QTextDocument>

#include <cstddef>
#include <cstdint>

using namespace orvella;

// An HTML page stored on this computer, loaded as a help or information page is: in UTF-8 and in
// Latin-1, each read again in the set the page declares. Laying it out is left out: that is Qt's,
// and the font set-up it needs keeps memory for the process that the fuzzer takes for a leak.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString page = fuzz::FuzzProcess::writeInput(
        QStringLiteral("html/page.html"),
        QByteArray(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size)));
    for (const QString &charSet : {QString(), QStringLiteral("8859_1")}) {
        QTextDocument document;
        if (HTMLDocumentLoader::loadDocument(document, page, charSet))
            (void)document.toPlainText();
    }
    fuzz::FuzzProcess::settle();
    return 0;
}
