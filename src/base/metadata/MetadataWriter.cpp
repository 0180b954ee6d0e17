/*
 * Builds XML text piece by piece and sends it to one device, either a SaveFile made here or the
 * caller's stream. The rendering methods compose strings and pass them to write, which filters
 * characters and converts to UTF-8; renderNode hands over finished bytes instead. Both paths end
 * in writeBytes, which stops writing once m_error is set or the writer is closed. Callers can
 * therefore render a whole document without checking each call and ask for the outcome at the end.
 * m_depth is the shared state behind indentation, so block starts and ends must pair up.
 */
#include "base/metadata/MetadataWriter.h"

#include "base/Console.h"
#include "base/PlainText.h"
#include "base/XmlCharacters.h"
#include "base/XmlDocumentWriter.h"
#include "base/XmlUtils.h"
#include "base/SaveFile.h"

#include <QFileDevice>
#include <QIODevice>

#include <pugixml.hpp>

namespace orvella {

MetadataWriter::MetadataWriter(const QString &path)
    : m_file(std::make_unique<SaveFile>(path))
    , m_path(path)
{
    // After a failed open m_device stays null and m_error holds the reason, so later writes do
    // nothing and close reports that reason.
    if (m_file->open(QIODevice::WriteOnly))
        m_device = m_file.get();
    else
        m_error = IoStatus::describe(path, m_file->errorString());
}

MetadataWriter::MetadataWriter(QIODevice *stream)
    : m_device(stream)
{
    if (!stream || !stream->isWritable())
        m_error = QStringLiteral("I/O error: the stream is not open for writing");
}

MetadataWriter::~MetadataWriter()
{
    // An unclosed file is dropped: the previous file stays.
    if (m_file && !m_closed)
        m_file->cancelWriting();
}

QString MetadataWriter::lineSeparator()
{
    return QStringLiteral("\n");
}

void MetadataWriter::renderDocumentTop()
{
    write(QStringLiteral("<?xml version='1.0' encoding='UTF-8'?>") + lineSeparator());
}

void MetadataWriter::renderDocumentEnd()
{
    write(lineSeparator());
    flush();
}

void MetadataWriter::renderElementTop(const QString &name, const AttributeList &attributes)
{
    renderTabs();
    write(QLatin1Char('<') + trimBlanksAndControls(name) + attributesText(attributes) + QLatin1Char('>')
          + lineSeparator());
    // Raised only after the start tag is written, so the tag keeps its parent's indentation and
    // the content gets one more tab.
    ++m_depth;
}

void MetadataWriter::renderElementEnd(const QString &name)
{
    // Lowered before the tabs are written, so the end tag lines up with its start tag: a block
    // opened at depth 1 has content at depth 2 and closes at depth 1.
    --m_depth;
    renderTabs();
    write(QLatin1String("</") + trimBlanksAndControls(name) + QLatin1Char('>') + lineSeparator());
}

void MetadataWriter::renderElement(const QString &name, const QString &text, const AttributeList &attributes)
{
    // Null and empty differ: null text gives <a/>, while empty text goes on below and gives
    // <a></a>.
    if (text.isNull()) {
        renderElement(name, attributes);
        return;
    }
    const QString trimmedName = trimBlanksAndControls(name);
    renderTabs();
    // The text is trimmed before it is escaped. In the other order a carriage return at the edge
    // would already be a character reference and survive the trim.
    write(QLatin1Char('<') + trimmedName + attributesText(attributes) + QLatin1Char('>')
          + XmlUtils::escape(trimBlanksAndControls(text)) + QLatin1String("</") + trimmedName + QLatin1Char('>')
          + lineSeparator());
}

void MetadataWriter::renderElement(const QString &name, const AttributeList &attributes)
{
    renderTabs();
    write(QLatin1Char('<') + trimBlanksAndControls(name) + attributesText(attributes) + QLatin1String("/>")
          + lineSeparator());
}

void MetadataWriter::elementTop(const QString &name, const AttributeList &attributes)
{
    renderTabs();
    write(QLatin1Char('<') + name + attributesText(attributes));
}

void MetadataWriter::elementEnd(const QString &name)
{
    write(QLatin1String("</") + trimBlanksAndControls(name) + QLatin1Char('>'));
}

void MetadataWriter::renderData(const QString &text)
{
    if (text.isNull())
        return;
    write(text);
    flush();
}

void MetadataWriter::renderLine()
{
    write(lineSeparator());
}

void MetadataWriter::renderTabs()
{
    // An end without a matching start makes the depth negative; no tabs are written then.
    if (m_depth > 0)
        write(QString(m_depth, QLatin1Char('\t')));
}

// Works on the UTF-8 bytes, not on the characters, so one character can give several escapes: "a
// é" becomes "a+%C3%A9".
QString MetadataWriter::encode(const QString &text)
{
    if (text.isNull())
        return QString();
    static const char hex[] = "0123456789ABCDEF";
    QString encoded;
    encoded.reserve(text.size());
    const QByteArray bytes = text.toUtf8();
    for (const char byte : bytes) {
        // Plain char may be signed; without the cast a byte such as 0xC3 could be negative and c
        // >> 4 would index outside the hex table.
        const auto c = static_cast<unsigned char>(byte);
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-'
            || c == '*' || c == '_') {
            encoded += QLatin1Char(char(c));
        } else if (c == ' ') {
            encoded += QLatin1Char('+');
        } else {
            encoded += QLatin1Char('%');
            encoded += QLatin1Char(hex[c >> 4]);
            encoded += QLatin1Char(hex[c & 0x0F]);
        }
    }
    return encoded;
}

bool MetadataWriter::renderMetadata(QIODevice *input)
{
    if (!input || !input->isReadable()) {
        Console::log(QStringLiteral(" COULD NOT COPY METADATA: the input cannot be read "));
        return false;
    }
    const QString document = QString::fromUtf8(input->readAll());
    input->close();
    // Line ends as a line reader sees them: LF, CR or CR LF; a last line without an end counts.
    qsizetype start = 0;
    const qsizetype length = document.size();
    for (qsizetype i = 0; i < length; ++i) {
        const QChar c = document.at(i);
        if (c != u'\n' && c != u'\r')
            continue;
        // Empty lines are kept, as two line ends in a row write an empty piece plus the separator.
        // "a\r\nb" comes out as "a\n" and "b\n".
        write(document.mid(start, i - start) + lineSeparator());
        if (c == u'\r' && i + 1 < length && document.at(i + 1) == u'\n')
            ++i;
        start = i + 1;
    }
    if (start < length)
        write(document.mid(start) + lineSeparator());
    // Also true for a failure from before this call, since m_error is kept for the writer's whole
    // life.
    if (!m_error.isNull()) {
        Console::log(QStringLiteral(" COULD NOT COPY METADATA: ") + m_error + QLatin1Char(' '));
        return false;
    }
    return true;
}

void MetadataWriter::renderNode(const pugi::xml_node &node)
{
    writeBytes(XmlDocumentWriter::toRawBytes(node));
}

IoStatus MetadataWriter::status() const
{
    return m_error.isNull() ? IoStatus::success() : IoStatus::failure(m_error);
}

IoStatus MetadataWriter::close()
{
    // A repeated close commits nothing again and returns the first outcome.
    if (m_closed)
        return status();
    m_closed = true;
    if (m_file) {
        if (!m_error.isNull()) {
            // After any earlier failure the partial output is discarded rather than committed, so
            // the target file keeps its old content.
            m_file->cancelWriting();
            return status();
        }
        if (!m_file->commit())
            m_error = IoStatus::describe(m_path, m_file->errorString());
    }
    return status();
}

void MetadataWriter::flush()
{
    // Only file devices have a buffer to flush here; for other streams the cast gives null and
    // nothing happens. An earlier error is not overwritten.
    if (auto *file = qobject_cast<QFileDevice *>(m_device); file && m_error.isNull() && !file->flush())
        m_error = QLatin1String("I/O error: ") + file->errorString();
}

void MetadataWriter::write(const QString &text)
{
    writeBytes(XmlCharacters::xmlCharacters(text).toUtf8());
}

void MetadataWriter::writeBytes(const QByteArray &bytes)
{
    if (!m_error.isNull() || m_closed || !m_device)
        return;
    // A short write counts as a failure too, not only a result of -1.
    if (m_device->write(bytes) != bytes.size())
        m_error = QLatin1String("I/O error: ") + m_device->errorString();
}

QString MetadataWriter::attributesText(const AttributeList &attributes) const
{
    QString text;
    for (const AttributeList::Attribute &attribute : attributes.attributes()) {
        // The local name is preferred; the qualified name serves only when the local one is empty.
        const QString &name = attribute.localName.isEmpty() ? attribute.qualifiedName : attribute.localName;
        text += QLatin1Char(' ') + name + QLatin1String("=\"") + XmlUtils::escapeAttribute(attribute.value)
                + QLatin1Char('"');
    }
    return text;
}

} // namespace orvella
