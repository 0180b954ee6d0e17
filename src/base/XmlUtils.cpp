/*
 * Reads XML files into pugixml trees, looks up and changes single values in them, and escapes text
 * for markup. Both getDocument forms end in parseDocument, which returns a tree already rid of
 * characters XML 1.0 cannot carry; createNode and setNodeData filter what they add, so the tree
 * stays that way. Lookups by tag go through singleElementBelow and treat a tag found twice like
 * one not found. Failures to read or parse come back as an IoStatus, whereas a lookup without a
 * result gives a null string.
 */
#include "base/XmlUtils.h"

#include "base/ArchiveBudget.h"
#include "base/PlainText.h"
#include "base/XmlCarriedTree.h"
#include "base/XmlCharacters.h"

#include <QFile>

#include <limits>

namespace orvella {

namespace {

// Stops at the second match: only "exactly one" matters to the single-element rule.
pugi::xml_node singleElementBelow(const pugi::xml_node &start, const QString &tag)
{
    if (!start)
        return pugi::xml_node();
    const QByteArray name = tag.toUtf8();
    pugi::xml_node found;
    pugi::xml_node node = start.first_child();
    while (node) {
        if (node.type() == pugi::node_element && name == node.name()) {
            // Matches count at any depth, so an element nested in one of the same name makes two
            // and the lookup gives nothing.
            if (found)
                return pugi::xml_node();
            found = node;
        }
        if (node.first_child()) {
            node = node.first_child();
            continue;
        }
        // Climbs to the nearest ancestor with a next sibling, but not past start, whose own
        // siblings lie outside the search.
        while (node && node != start && !node.next_sibling())
            node = node.parent();
        if (!node || node == start)
            break;
        node = node.next_sibling();
    }
    return found;
}

bool isText(const pugi::xml_node &node)
{
    return node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata;
}

QString escapedXmlText(const QString &text, bool attribute)
{
    const QString carried = XmlCharacters::xmlCharacters(text);
    QString escaped;
    escaped.reserve(carried.size());
    for (const QChar c : carried) {
        // One pass over the text, so the ampersand of an added reference is not escaped again. A
        // tab stays raw in text but becomes a reference in an attribute, where a parser would turn
        // it into a space.
        switch (c.unicode()) {
        case u'&': escaped += QLatin1String("&amp;"); break;
        case u'<': escaped += QLatin1String("&lt;"); break;
        case u'>': escaped += QLatin1String("&gt;"); break;
        case u'"': escaped += QLatin1String("&quot;"); break;
        case u'\'': escaped += QLatin1String("&apos;"); break;
        case u'\r': escaped += QLatin1String("&#13;"); break;
        case u'\t': escaped += attribute ? QLatin1String("&#9;") : QLatin1String("\t"); break;
        case u'\n': escaped += attribute ? QLatin1String("&#10;") : QLatin1String("\n"); break;
        default: escaped += c;
        }
    }
    return escaped;
}

} // namespace

IoResult<std::unique_ptr<pugi::xml_document>> XmlUtils::getDocument(const QString &path)
{
    return getDocument(path, std::numeric_limits<qint64>::max());
}

IoResult<std::unique_ptr<pugi::xml_document>> XmlUtils::getDocument(const QString &path, qint64 maxBytes)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return IoStatus::failure(path + QStringLiteral(": ") + file.errorString());
    // The size is checked before the read and the read stops one byte past the bound, so a file
    // that grows meanwhile is refused as well.
    const auto refused = [&path, maxBytes] {
        return IoStatus::failure(path + QStringLiteral(": larger than the %1 a document may be")
                                            .arg(ArchiveBudget::describeBytes(maxBytes)));
    };
    if (file.size() > maxBytes)
        return refused();
    // With a bound of 1000 at most 1001 bytes are read, and the extra one gives the excess away
    // below. The unbounded case goes apart because adding 1 to the largest qint64 would overflow.
    const QByteArray bytes
        = maxBytes == std::numeric_limits<qint64>::max() ? file.readAll() : file.read(maxBytes + 1);
    if (bytes.size() > maxBytes)
        return refused();
    if (file.error() != QFileDevice::NoError)
        return IoStatus::failure(path + QStringLiteral(": ") + file.errorString());
    return parseDocument(bytes, path);
}

IoResult<std::unique_ptr<pugi::xml_document>> XmlUtils::parseDocument(const QByteArray &bytes,
                                                                      const QString &source)
{
    auto document = std::make_unique<pugi::xml_document>();
    // load_buffer copies the bytes, so the tree does not depend on them afterwards. Keeping
    // whitespace-only text lets a value of spaces survive, but line breaks between tags become
    // text nodes too and may be an element's first child.
    const pugi::xml_parse_result parsed =
        document->load_buffer(bytes.constData(), static_cast<std::size_t>(bytes.size()),
                              pugi::parse_default | pugi::parse_ws_pcdata);
    if (!parsed) {
        return IoStatus::failure(QStringLiteral("%1: %2 at offset %3")
                                     .arg(source, QString::fromUtf8(parsed.description()))
                                     .arg(parsed.offset));
    }
    if (!document->document_element())
        return IoStatus::failure(source + QStringLiteral(": no root element"));
    if (XmlCarriedTree::bytesMayCarryOthers(bytes.constData(), static_cast<std::size_t>(bytes.size()))
        && XmlCarriedTree::holdsOthers(*document))
        XmlCarriedTree::dropOthers(*document);
    return document;
}

pugi::xml_node XmlUtils::createNode(pugi::xml_node parent, const QString &tag, const QString &value)
{
    pugi::xml_node element = parent.append_child(XmlCharacters::xmlCharacters(tag).toUtf8().constData());
    // Added even for an empty value: getNodeValue then reads empty text instead of null, and
    // setNodeData has a node to change.
    element.append_child(pugi::node_pcdata)
        .set_value(XmlCharacters::xmlCharacters(value).toUtf8().constData());
    return element;
}

QString XmlUtils::getNodeValue(const pugi::xml_node &start, const QString &tag)
{
    const pugi::xml_node element = singleElementBelow(start, tag);
    if (!element || !element.first_child())
        return QString();
    return getNodeValue(element);
}

QString XmlUtils::getNodeValue(const pugi::xml_node &node)
{
    // Only the first child counts: text after a child element is not read, and an element without
    // leading text gives null.
    const pugi::xml_node child = node.first_child();
    if (!child || !isText(child))
        return QString();
    return toQString(child.value());
}

void XmlUtils::setNodeData(const pugi::xml_node &start, const QString &tag, const QString &value)
{
    const pugi::xml_node element = singleElementBelow(start, tag);
    pugi::xml_node child = element.first_child();
    // Nothing changes, and nothing is reported, when the tag is missing, occurs more than once or
    // has no leading text.
    if (child && isText(child))
        child.set_value(XmlCharacters::xmlCharacters(value).toUtf8().constData());
}

void XmlUtils::appendMapKeysAndValues(pugi::xml_node parent, const QMap<QString, QString> &table)
{
    // QMap iterates in ascending key order, so the elements come out sorted by key.
    for (auto entry = table.cbegin(); entry != table.cend(); ++entry)
        createNode(parent, entry.key(), entry.value());
}

QString XmlUtils::escape(const QString &text)
{
    return escapedXmlText(text, false);
}

QString XmlUtils::escapeAttribute(const QString &value)
{
    return escapedXmlText(value, true);
}

QString XmlUtils::toQString(const pugi::char_t *text)
{
    // An empty text node reads as empty text, never as null.
    const QString value = QString::fromUtf8(text);
    return orEmpty(value);
}

} // namespace orvella
