#pragma once

#include "base/IoResult.h"

#include <QString>

#include <pugixml.hpp>

namespace orvella {

// Writes a whole document to its file: UTF-8 with a declaration, indented, every text and
// attribute escaped. The file is replaced atomically, so a failed write leaves the previous one.
class XmlDocumentWriter
{
public:
    static IoStatus write(const pugi::xml_document &document, const QString &path);
    // The document as the file would hold it.
    static QByteArray toBytes(const pugi::xml_document &document);
};

} // namespace orvella
