/*
 * Runs a pull parse and pushes its events into whichever reader is current. Each parse gets one
 * MetadataParser, which holds the collected text, the stack of open elements and the current
 * reader; nested readers share it and take or return control by changing its current pointer. A
 * failure, whether from the XML or raised by a reader through failLoad, ends the loop and comes
 * back as false. The rest converts attribute text into numbers, colours and decoded strings.
 */
#include "base/metadata/MetadataReader.h"

#include "base/Console.h"
#include "base/PlainText.h"

#include <QFile>
#include <QIODevice>
#include <QStringList>
#include <QXmlStreamReader>

namespace orvella {

namespace {

void logFailure(const QString &what)
{
    Console::log(QStringLiteral(" COULD NOT READ METADATA: ") + what + QLatin1Char(' '));
}

} // namespace

// The event handler of one parse, shared by the top reader and every reader nested into it.
class MetadataReader::MetadataParser
{
public:
    explicit MetadataParser(MetadataReader *reader)
        : current(reader)
    {
        text.reserve(16);
    }

    void startElement(const QString &name, const AttributeList &attributes)
    {
        // Pushed before the callback so that node() already names this element there. The callback
        // may make a nested reader, which then receives the events after this one.
        names.append(name);
        current->handleNodeTop(name, attributes);
    }

    void endElement(const QString &name)
    {
        // Text is cleared at element ends and not at starts: in <a>x<b>y</b>z</a> the end of b
        // receives "xy" and the end of a receives "z". The name is popped after the callback, so
        // node() still gives the closing element.
        current->handleNodeEnd(name, trimBlanksAndControls(text));
        text.clear();
        if (!names.isEmpty())
            names.removeLast();
    }

    void endDocument() { names.clear(); }

    MetadataReader *current; // not owned
    QString text;
    QStringList names;
    QXmlStreamReader *xml = nullptr; // set while the parse runs
};

namespace {

// The qualified name keeps its prefix, so an attribute written p:x is found by getValue as "p:x",
// not as "x".
AttributeList attributesOf(const QXmlStreamAttributes &attributes)
{
    AttributeList list;
    for (const QXmlStreamAttribute &attribute : attributes) {
        list.addAttribute(attribute.namespaceUri().toString(),
                          attribute.name().toString(),
                          attribute.qualifiedName().toString(),
                          QStringLiteral("CDATA"),
                          attribute.value().toString());
    }
    return list;
}

bool runParse(QXmlStreamReader &xml, MetadataReader::MetadataParser &handler)
{
    // Points at the caller's local reader, so it is reset after the loop; the handler stays in
    // m_parser and would otherwise keep a dangling pointer.
    handler.xml = &xml;
    // An error raised by failLoad inside a callback also makes atEnd true, so the parse stops once
    // that callback returns.
    while (!xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::StartElement:
            handler.startElement(xml.name().toString(), attributesOf(xml.attributes()));
            break;
        case QXmlStreamReader::Characters:
            // Appended because one element's text can arrive in several pieces, for instance
            // around a comment.
            handler.text += xml.text();
            break;
        case QXmlStreamReader::EndElement:
            handler.endElement(xml.name().toString());
            break;
        case QXmlStreamReader::EndDocument:
            handler.endDocument();
            break;
        default:
            break;
        }
    }
    handler.xml = nullptr;
    if (xml.hasError()) {
        logFailure(QStringLiteral("line %1, column %2: %3")
                       .arg(xml.lineNumber())
                       .arg(xml.columnNumber())
                       .arg(xml.errorString()));
        return false;
    }
    return true;
}

} // namespace

MetadataReader::MetadataReader() = default;

MetadataReader::MetadataReader(MetadataReader *parent)
    : m_parent(parent)
{
    // Stores pointers and makes no virtual call, so the subclass need not be fully constructed
    // yet.
    if (m_parent)
        m_parent->setMetadataReader(this);
}

MetadataReader::~MetadataReader() = default;

bool MetadataReader::loadMetadata(QIODevice *stream)
{
    m_loadStatus = 0;
    if (!stream || !stream->isReadable()) {
        logFailure(QStringLiteral("the stream cannot be read"));
        m_loadStatus = -1;
        return false;
    }
    const QByteArray bytes = stream->readAll();
    QString document = QString::fromUtf8(bytes);
    if (document.startsWith(QChar(0xFEFF)))
        document.remove(0, 1);
    if (!parseText(document)) {
        m_loadStatus = -1;
        return false;
    }
    return true;
}

bool MetadataReader::loadMetadata(const InputSource *source)
{
    if (!source)
        return true;
    if (source->characters)
        return parseText(*source->characters);
    if (source->byteStream)
        return parseDevice(source->byteStream);
    // The file closes when this function returns, by which time the whole parse has run.
    QFile file(source->systemId);
    if (!file.open(QIODevice::ReadOnly)) {
        logFailure(source->systemId + QLatin1String(": ") + file.errorString());
        return false;
    }
    return parseDevice(&file);
}

bool MetadataReader::parseText(const QString &document)
{
    // A reader over text keeps its encoding: the declaration's is ignored.
    QXmlStreamReader xml(document);
    m_parser = std::make_shared<MetadataParser>(this);
    // This second owner keeps the handler alive through runParse even if a callback starts another
    // parse on this reader and replaces m_parser.
    const std::shared_ptr<MetadataParser> handler = m_parser;
    return runParse(xml, *handler);
}

bool MetadataReader::parseDevice(QIODevice *device)
{
    QXmlStreamReader xml(device);
    m_parser = std::make_shared<MetadataParser>(this);
    const std::shared_ptr<MetadataParser> handler = m_parser;
    return runParse(xml, *handler);
}

// Useful after nesting: the parent has already consumed the start event that made it create this
// reader, so the reader sees that element only if it is passed in here.
void MetadataReader::loadMetadata(const QString &name, const AttributeList &attributes)
{
    handleNodeTop(name, attributes);
}

void MetadataReader::loadMetadataParent(const QString &name, const QString &text)
{
    if (!m_parent)
        return;
    // Control returns before the parent's callback runs. The parent may open another nested reader
    // there, and switching afterwards would undo that choice.
    if (m_parser)
        m_parser->current = m_parent;
    m_parent->handleNodeEnd(name, text);
}

void MetadataReader::setMetadataReader(MetadataReader *next)
{
    next->m_parser = m_parser;
    if (m_parser)
        m_parser->current = next;
}

MetadataReader *MetadataReader::adoptNestedReader(std::unique_ptr<MetadataReader> nested)
{
    // The vector may move its pointers as it grows, but the readers keep their addresses. They are
    // kept until this reader goes, so one that has handed control back can still finish its own
    // callback.
    m_nested.push_back(std::move(nested));
    return m_nested.back().get();
}

void MetadataReader::failLoad(const QString &reason)
{
    // During a parse the reason is logged by runParse together with line and column; otherwise it
    // is logged here directly.
    if (m_parser && m_parser->xml)
        m_parser->xml->raiseError(reason);
    else
        logFailure(reason);
}

QString MetadataReader::node() const
{
    if (!m_parser || m_parser->names.isEmpty())
        return QString();
    return m_parser->names.last();
}

QString MetadataReader::decode(const QString &text)
{
    if (text.isNull())
        return QString();
    QString decoded;
    decoded.reserve(text.size());
    // Escaped bytes are gathered first, since one character can span several escapes: "%C3%A9"
    // must be decoded as a pair to give "é".
    QByteArray bytes;
    const qsizetype length = text.size();
    for (qsizetype i = 0; i < length;) {
        const QChar c = text.at(i);
        // Both digits must lie inside the text: in "a%4" the sign is at 1 and the length is 3, so
        // 1 + 2 < 3 fails and "%" is copied as it stands.
        if (c == u'%' && i + 2 < length && hexDigitValue(text.at(i + 1)) >= 0 && hexDigitValue(text.at(i + 2)) >= 0) {
            // "%2B" gives 2 * 16 + 11 = 43, a plus sign; it goes through the byte buffer and so is
            // not turned into a blank.
            bytes.append(char(hexDigitValue(text.at(i + 1)) * 16 + hexDigitValue(text.at(i + 2))));
            i += 3;
            continue;
        }
        // Flushed before the plain character is added, which keeps the output in order.
        if (!bytes.isEmpty()) {
            decoded += QString::fromUtf8(bytes);
            bytes.clear();
        }
        decoded += c == u'+' ? QChar(u' ') : c;
        ++i;
    }
    if (!bytes.isEmpty())
        decoded += QString::fromUtf8(bytes);
    return decoded;
}

namespace {

// An absent attribute gives the default with ok true; one that does not parse gives the default
// with ok false.
template<typename Number, typename Parse>
Number numericAttribute(const AttributeList &attributes,
                        const QString &name,
                        Number defaultValue,
                        bool *ok,
                        Parse parse)
{
    if (ok)
        *ok = true;
    const QString value = attributes.getValue(name);
    if (value.isNull())
        return defaultValue;
    bool parsed = false;
    const Number number = parse(value, &parsed);
    if (ok)
        *ok = parsed;
    // A value such as "12x" gives the default here with *ok false, while an absent attribute has
    // already returned with *ok true.
    return parsed ? number : defaultValue;
}

} // namespace

double MetadataReader::attributeValue(const AttributeList &attributes,
                                      const QString &name,
                                      double defaultValue,
                                      bool *ok)
{
    return numericAttribute(attributes, name, defaultValue, ok, [](const QString &value, bool *parsed) {
        return value.trimmed().toDouble(parsed);
    });
}

int MetadataReader::attributeValue(const AttributeList &attributes,
                                   const QString &name,
                                   int defaultValue,
                                   bool *ok)
{
    return numericAttribute(attributes, name, defaultValue, ok, [](const QString &value, bool *parsed) {
        return value.toInt(parsed, 10);
    });
}

qint64 MetadataReader::attributeValue(const AttributeList &attributes,
                                      const QString &name,
                                      qint64 defaultValue,
                                      bool *ok)
{
    return numericAttribute(attributes, name, defaultValue, ok, [](const QString &value, bool *parsed) {
        return value.toLongLong(parsed, 10);
    });
}

QColor MetadataReader::attributeValue(const AttributeList &attributes,
                                      const QString &name,
                                      const QColor &defaultValue)
{
    const QString value = attributes.getValue(name);
    if (value.isNull())
        return defaultValue;
    bool parsed = false;
    const int rgb = value.toInt(&parsed, 10);
    if (!parsed)
        return defaultValue;
    // The OR forces the alpha byte to 255: 255 becomes 0xFF0000FF, opaque blue, and -1 stays
    // 0xFFFFFFFF, opaque white. The text is read as a signed int, so 4294967295 is out of range
    // and gives the default.
    return QColor::fromRgb(QRgb(rgb) | 0xFF000000u);
}

QColor MetadataReader::attributeValue(const AttributeList &attributes,
                                      const QString &name,
                                      Qt::GlobalColor defaultValue)
{
    return attributeValue(attributes, name, QColor(defaultValue));
}

QString MetadataReader::attributeValue(const AttributeList &attributes,
                                       const QString &name,
                                       const QString &defaultValue)
{
    const QString value = attributes.getValue(name);
    if (value.isNull())
        return defaultValue;
    // Only the attribute's own text is decoded; a default containing "+" or "%" is returned
    // unchanged.
    return decode(value);
}

} // namespace orvella
