#include "base/XmlDocumentWriter.h"

#include "base/FileUtils.h"
#include "base/XmlCarriedTree.h"

namespace orvella {

namespace {

// Collects pugixml's output with each raw carriage return as "&#13;". pugixml writes one raw only
// in text (attribute values get a reference already), and a parser would read it back as a line
// feed.
class CarriageReturnReferenceWriter : public pugi::xml_writer
{
public:
    explicit CarriageReturnReferenceWriter(QByteArray &out)
        : m_out(out)
    {}
    void write(const void *data, size_t size) override
    {
        const char *bytes = static_cast<const char *>(data);
        const char *end = bytes + size;
        for (const char *p = bytes; p != end; ++p) {
            if (*p != '\r')
                continue;
            m_out.append(bytes, p - bytes);
            m_out.append("&#13;");
            bytes = p + 1;
        }
        m_out.append(bytes, end - bytes);
    }

private:
    QByteArray &m_out;
};

// Prints the node as it is when it holds only what XML 1.0 can carry (nearly always), else a copy
// without the rest, so the caller's tree is never changed by writing it.
QByteArray printed(const pugi::xml_node &node, const char *indent, unsigned int flags)
{
    QByteArray out;
    CarriageReturnReferenceWriter writer(out);
    if (!XmlCarriedTree::holdsOthers(node)) {
        node.print(writer, indent, flags, pugi::encoding_utf8);
        return out;
    }
    pugi::xml_document copy;
    if (node.type() == pugi::node_document) {
        for (const pugi::xml_node &child : node.children())
            copy.append_copy(child);
    } else {
        copy.append_copy(node);
    }
    XmlCarriedTree::dropOthers(copy);
    copy.print(writer, indent, flags, pugi::encoding_utf8);
    return out;
}

} // namespace

QByteArray XmlDocumentWriter::toBytes(const pugi::xml_document &document)
{
    return QByteArrayLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n")
           + printed(document, "  ", pugi::format_indent | pugi::format_no_declaration);
}

QByteArray XmlDocumentWriter::toRawBytes(const pugi::xml_node &node)
{
    return printed(node, "", pugi::format_raw | pugi::format_no_declaration);
}

IoStatus XmlDocumentWriter::write(const pugi::xml_document &document, const QString &path)
{
    return FileUtils::writeFile(path, toBytes(document));
}

IoStatus XmlDocumentWriter::writePrivate(const pugi::xml_document &document, const QString &path)
{
    return FileUtils::writePrivateFile(path, toBytes(document));
}

} // namespace orvella
