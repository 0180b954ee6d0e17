#pragma once

#include "base/metadata/AttributeList.h"
#include "base/IoResult.h"

#include <QString>

#include <memory>

class QIODevice;

namespace pugi {
class xml_node;
}

namespace orvella {

class SaveFile;

// Writes the program's own XML files: a single-quoted UTF-8 declaration, one element per line,
// one TAB per level of nesting and LF line ends. Attribute values and element text are escaped
// (& < > " ', a carriage return, and a tab or line feed in an attribute, as references), so a
// reader gets them back as they were given; formats that store free text URL-encode it as well
// (encode), as their readers expect. Characters XML 1.0 cannot carry are dropped from everything
// written (XmlCharacters::xmlCharacters).
//
// A write failure is kept (the first one) and reported by status() and close(); later writes are
// skipped. One writer per document, used from one thread.
//
// Calling order: renderDocumentTop, for each block renderElementTop ... renderElementEnd with leaf
// elements between, renderDocumentEnd, then close.
class MetadataWriter
{
public:
    // Writes to the file through a temporary file; the file is replaced only when close succeeds.
    explicit MetadataWriter(const QString &path);
    // Writes to the open stream, which is not owned and is not closed.
    explicit MetadataWriter(QIODevice *stream);
    ~MetadataWriter();

    MetadataWriter(const MetadataWriter &) = delete;
    MetadataWriter &operator=(const MetadataWriter &) = delete;

    static QString lineSeparator();

    void renderDocumentTop();
    // A line separator, then the stream is flushed.
    void renderDocumentEnd();

    // The block's start tag on its own line; one level deeper.
    void renderElementTop(const QString &name, const AttributeList &attributes = AttributeList());
    // One level back, then the end tag on its own line.
    void renderElementEnd(const QString &name);
    // A leaf element with its text (trimmed) on one line; a null text gives the empty element.
    void renderElement(const QString &name, const QString &text, const AttributeList &attributes);
    // An empty element on one line.
    void renderElement(const QString &name, const AttributeList &attributes = AttributeList());

    // Indentation, "<", the name as given and the attributes, with no ">" and no line end: the caller
    // continues the line through renderData.
    void elementTop(const QString &name, const AttributeList &attributes);
    // "</", the trimmed name, ">", with no indentation and no line end.
    void elementEnd(const QString &name);
    // The text exactly as given; nothing for null.
    void renderData(const QString &text);
    void renderLine();
    void renderTabs();

    int depth() const { return m_depth; }

    // URL encoding as UTF-8: ASCII letters, digits and ". - * _" stay, a blank becomes "+", every
    // other character "%XX" for each of its UTF-8 bytes. Null for null.
    static QString encode(const QString &text);

    // Copies a UTF-8 text document into the output line by line, each line ended with the line
    // separator, then closes the input. False after a failure (logged) or for a null stream.
    bool renderMetadata(QIODevice *input);
    // Writes the node's markup as it is, without an XML declaration.
    void renderNode(const pugi::xml_node &node);

    // The first write failure, or success.
    IoStatus status() const;
    // Ends the document: for a file, replaces it with what was written (nothing changes after a
    // failure); for a stream, reports the status. Later writes are skipped.
    IoStatus close();

private:
    void write(const QString &text);
    void flush();
    void writeBytes(const QByteArray &bytes);
    QString attributesText(const AttributeList &attributes) const;

    std::unique_ptr<SaveFile> m_file;
    QIODevice *m_device = nullptr; // m_file's, or the caller's
    QString m_path;
    QString m_error;
    bool m_closed = false;
    int m_depth = 0;
};

} // namespace orvella
