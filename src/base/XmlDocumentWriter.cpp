#include "base/XmlDocumentWriter.h"

#include "base/FileUtils.h"
#include "base/XmlUtils.h"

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

// A quick byte test that lets nearly every UTF-8 text through undecoded: true when the text may
// hold a character XML 1.0 cannot carry (a control character, an encoded surrogate, U+FFFE or U+FFFF).
bool mayHoldNonXmlCharacter(const char *text)
{
    for (auto *p = reinterpret_cast<const unsigned char *>(text); *p; ++p) {
        if (*p < 0x20 && *p != '\t' && *p != '\n' && *p != '\r')
            return true;
        if (*p == 0xED && p[1] >= 0xA0)
            return true;
        if (*p == 0xEF && p[1] == 0xBF && (p[2] == 0xBE || p[2] == 0xBF))
            return true;
    }
    return false;
}

QByteArray carriedUtf8(const char *text)
{
    // A tree holds an encoded surrogate where it read a reference to one; Qt would decode it as
    // U+FFFD, so it goes before decoding.
    QByteArray bytes(text);
    for (qsizetype i = 0; i + 2 < bytes.size();) {
        if (static_cast<unsigned char>(bytes[i]) == 0xED && static_cast<unsigned char>(bytes[i + 1]) >= 0xA0)
            bytes.remove(i, 3);
        else
            ++i;
    }
    return XmlUtils::xmlCharacters(QString::fromUtf8(bytes)).toUtf8();
}

// Visits every node of the tree below and including the root, in document order, until the visit
// returns false; returns whether all were visited.
template<typename Visit>
bool visitTree(pugi::xml_node root, Visit visit)
{
    pugi::xml_node node = root;
    while (node) {
        if (!visit(node))
            return false;
        if (node.first_child()) {
            node = node.first_child();
            continue;
        }
        while (node != root && !node.next_sibling())
            node = node.parent();
        if (node == root)
            break;
        node = node.next_sibling();
    }
    return true;
}

bool nodeHoldsNonXmlCharacter(const pugi::xml_node &node)
{
    if (mayHoldNonXmlCharacter(node.name()) || mayHoldNonXmlCharacter(node.value()))
        return true;
    for (const pugi::xml_attribute &attribute : node.attributes()) {
        if (mayHoldNonXmlCharacter(attribute.name()) || mayHoldNonXmlCharacter(attribute.value()))
            return true;
    }
    return false;
}

void dropNonXmlCharacters(pugi::xml_node node)
{
    if (mayHoldNonXmlCharacter(node.name()))
        node.set_name(carriedUtf8(node.name()).constData());
    if (mayHoldNonXmlCharacter(node.value()))
        node.set_value(carriedUtf8(node.value()).constData());
    for (pugi::xml_attribute attribute : node.attributes()) {
        if (mayHoldNonXmlCharacter(attribute.name()))
            attribute.set_name(carriedUtf8(attribute.name()).constData());
        if (mayHoldNonXmlCharacter(attribute.value()))
            attribute.set_value(carriedUtf8(attribute.value()).constData());
    }
}

// Prints the node as it is when it holds only what XML 1.0 can carry (nearly always), else a copy
// without the rest, so the caller's tree is never changed by writing it.
QByteArray printed(const pugi::xml_node &node, const char *indent, unsigned int flags)
{
    QByteArray out;
    CarriageReturnReferenceWriter writer(out);
    if (visitTree(node, [](const pugi::xml_node &visited) { return !nodeHoldsNonXmlCharacter(visited); })) {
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
    visitTree(copy, [](pugi::xml_node visited) {
        dropNonXmlCharacters(visited);
        return true;
    });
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
