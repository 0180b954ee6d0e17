#include "base/XmlDocumentWriter.h"

#include "base/FileUtils.h"

#include <sstream>

namespace orvella {

QByteArray XmlDocumentWriter::toBytes(const pugi::xml_document &document)
{
    std::ostringstream out;
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    document.save(out, "  ", pugi::format_indent | pugi::format_no_declaration, pugi::encoding_utf8);
    const std::string text = out.str();
    return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}

IoStatus XmlDocumentWriter::write(const pugi::xml_document &document, const QString &path)
{
    return FileUtils::writeFile(path, toBytes(document));
}

} // namespace orvella
