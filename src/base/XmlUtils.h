#pragma once

#include "base/IoResult.h"

#include <QMap>
#include <QString>

#include <pugixml.hpp>

#include <memory>

namespace orvella {

// The operations every element-per-field file shares: parsing a file, making a field element,
// reading and setting a field's text, and appending a table as fields. Stateless; any thread.
//
// A field is read by the single-element rule: the text of the one element of that tag at any
// depth below the start. An absent, repeated or empty element reads as null, and the caller
// applies its default.
class XmlUtils
{
public:
    class SaxOut;

    // The parsed document. Whitespace-only text is kept, so an element's first child is what the
    // file holds. No DTD or external entity is ever read.
    static IoResult<std::unique_ptr<pugi::xml_document>> getDocument(const QString &path);
    // The same for a file that came out of an archive or from outside: one larger than maxBytes
    // is refused before it is read.
    static IoResult<std::unique_ptr<pugi::xml_document>> getDocument(const QString &path, qint64 maxBytes);
    // The same parse of bytes already read; the source names them in a failure
    // ("<source>: <reason> at offset <n>", "<source>: no root element").
    static IoResult<std::unique_ptr<pugi::xml_document>> parseDocument(const QByteArray &bytes,
                                                                       const QString &source);

    // Appends to the parent a new element named by the tag whose only child is a text node with
    // the value (a null value gives empty text), and returns it. Tree builders keep only the text
    // XML 1.0 can carry (see xmlCharacters), so a lone surrogate is dropped, not encoded as "?".
    static pugi::xml_node createNode(pugi::xml_node parent, const QString &tag, const QString &value);

    // The text of the single element of that tag below the start; null otherwise.
    static QString getNodeValue(const pugi::xml_node &start, const QString &tag);
    // The value of the node's first child: its text when that is a text node, else null.
    static QString getNodeValue(const pugi::xml_node &node);

    // Replaces the text of the single element of that tag below the start. Never creates an
    // element or a text node, so an absent, repeated or empty field stays as it is.
    static void setNodeData(const pugi::xml_node &start, const QString &tag, const QString &value);

    // One element per entry, named by the key and holding the value (a null value gives empty text).
    static void appendMapKeysAndValues(pugi::xml_node parent, const QMap<QString, QString> &table);

    // The text XML 1.0 can carry, with & < > " and ' replaced by their entities and a carriage
    // return as "&#13;": a parser reads a raw one back as a line feed.
    static QString escape(const QString &text);
    // The same for an attribute value, with tab and line feed as "&#9;" and "&#10;" as well: a
    // parser reads raw ones back as blanks.
    static QString escapeAttribute(const QString &value);

    static QString toQString(const pugi::char_t *text);
};

} // namespace orvella
