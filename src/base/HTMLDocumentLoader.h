#pragma once

#include "base/IoResult.h"

#include <QString>

#include <memory>

class QTextDocument;

namespace orvella {

// Loads an HTML page into a rich-text document. When the page declares a character set other
// than the one it is being read with, it is read again in the declared set, and further
// declarations are ignored.
//
// Character sets: UTF-8 ("UTF-8", "UTF8") and Latin-1 ("8859_1", "ISO8859_1", "ISO-8859-1",
// "latin1"), with case, "-" and "_" not counting; others are refused. A page is a local file, given
// as a path or a file: URL, or a web page, given as an http or https address and read through
// URLConnector (time-outs, verified certificates); a page read again in its declared set is not
// fetched a second time. Messages never show a web address's query or user.
//
// Stateless; the document is touched only by the calling thread, which a web page's request
// blocks, so such a load belongs on a worker thread.
class HTMLDocumentLoader
{
public:
    // A page's declaration of its character set.
    struct CharSetChange
    {
        // The content type of the declaration, or the set's own name.
        QString charSetSpec;
        // True when charSetSpec names the set itself.
        bool keyEqualsCharSet = false;
    };

    // Records the address as the document's property "stream" (a QUrl), empties the document and
    // fills it from the page, read in the character set (UTF-8 when null).
    static IoStatus loadDocument(QTextDocument &document, const QString &address, const QString &charSet);
    // The same into a new document.
    static IoResult<std::unique_ptr<QTextDocument>> loadDocument(const QString &address,
                                                                 const QString &charSet = QString());

    // The character set a declaration asks for: the set itself when the report names it, else
    // the token after "charset" and "=" in the lower-cased content type after its first ";"
    // (tokens are split at blanks, tabs and "="), or "8859_1" when there is none.
    static QString getNewCharSet(const CharSetChange &report);
};

} // namespace orvella
