/*
 * Turns a sequence of calls into XML text that goes straight to a SaveFile. The output methods all
 * go through write, which filters and encodes the text; the first failure, of opening the file
 * included, stays in m_error and makes later writes do nothing. The caller has to balance the
 * elements itself and finish with endDocument, which alone commits.
 */
#include "base/XmlSaxOut.h"

#include "base/XmlCharacters.h"
#include "base/SaveFile.h"

namespace orvella {

XmlUtils::SaxOut::SaxOut(const QString &path) : m_file(std::make_unique<SaveFile>(path))
{
    if (!m_file->open(QIODevice::WriteOnly))
        m_error = m_file->errorString();
}

XmlUtils::SaxOut::~SaxOut() = default;

void XmlUtils::SaxOut::startDocument()
{
    write(QStringLiteral("<?xml version='1.0' encoding='UTF-8'?>\n"));
}

void XmlUtils::SaxOut::startElement(const QString &name, const Attributes &attributes)
{
    QString tag = QLatin1Char('<') + name;
    for (const Attribute &attribute : attributes) {
        const QString &attributeName =
            attribute.localName.isEmpty() ? attribute.qualifiedName : attribute.localName;
        tag += QLatin1Char(' ') + attributeName + QStringLiteral("=\"")
               + XmlUtils::escapeAttribute(attribute.value) + QLatin1Char('"');
    }
    write(tag + QLatin1Char('>'));
}

void XmlUtils::SaxOut::endElement(const QString &name)
{
    write(QStringLiteral("</") + name + QLatin1Char('>'));
}

void XmlUtils::SaxOut::echoText(const QString &text)
{
    if (!text.isNull())
        write(XmlUtils::escape(text));
}

void XmlUtils::SaxOut::emit(const QString &text)
{
    write(text);
}

void XmlUtils::SaxOut::nl()
{
    write(QStringLiteral("\n"));
}

void XmlUtils::SaxOut::writeNode(const QString &name, const Attributes &attributes, const QString &text)
{
    startElement(name, attributes);
    echoText(text);
    endElement(name);
    nl();
}

IoStatus XmlUtils::SaxOut::endDocument()
{
    nl();
    // After a failed write the commit is skipped, so a half-written file cannot replace the
    // previous one.
    if (!hasError() && !m_file->commit())
        m_error = m_file->errorString();
    if (hasError())
        return IoStatus::failure(QStringLiteral("I/O error: ") + m_error);
    return IoStatus::success();
}

void XmlUtils::SaxOut::write(const QString &text)
{
    if (hasError())
        return;
    // Each call is filtered by itself: a surrogate pair split over two calls loses both halves.
    const QByteArray bytes = XmlCharacters::xmlCharacters(text).toUtf8();
    // A short write counts as a failure too.
    if (m_file->write(bytes) != bytes.size())
        m_error = m_file->errorString();
}

} // namespace orvella
