#pragma once

#include "base/IoResult.h"

#include <QString>

#include <pugixml.hpp>

namespace orvella {

// Writes a whole document to its file: UTF-8 with a declaration, indented, every text and
// attribute escaped. The file is replaced atomically, so a failed write leaves the previous one.
//
// What is written always reads back as the tree held it: characters XML 1.0 cannot carry are
// dropped (XmlCharacters::xmlCharacters), and a carriage return, and a tab or line feed in an
// attribute, are written as character references, which parsers do not normalise.
class XmlDocumentWriter
{
public:
    static IoStatus write(const pugi::xml_document &document, const QString &path);
    // The same for a document that holds a secret or customers' data (FileUtils::writePrivateFile).
    static IoStatus writePrivate(const pugi::xml_document &document, const QString &path);
    // The document as the file would hold it.
    static QByteArray toBytes(const pugi::xml_document &document);
    // The node (for a document, its children) as markup on one line, with no declaration added.
    static QByteArray toRawBytes(const pugi::xml_node &node);
};

} // namespace orvella
