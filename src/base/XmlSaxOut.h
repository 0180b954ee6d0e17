#pragma once

#include "base/IoResult.h"
#include "base/XmlUtils.h"

#include <QList>
#include <QString>

#include <memory>

namespace orvella {

class SaveFile;

// Streams tags, text and line breaks to one file without building a tree. Text and attribute
// values are escaped here, so callers pass them raw; `emit` alone writes its text unescaped.
// Nothing is indented: line breaks appear only where the caller asks for them. Whatever is
// written, names and `emit` included, keeps only the text XML 1.0 can carry
// (XmlCharacters::xmlCharacters), so the file always reads back.
//
// The file is replaced only when `endDocument` succeeds; until then, or after any failure, the
// previous file stays as it was. One instance per file, used from one thread.
class XmlUtils::SaxOut
{
public:
    struct Attribute
    {
        QString localName;
        QString qualifiedName; // written when the local name is empty
        QString value;
    };
    using Attributes = QList<Attribute>;

    explicit SaxOut(const QString &path);
    ~SaxOut();

    void startDocument();
    void startElement(const QString &name, const Attributes &attributes = {});
    void endElement(const QString &name);
    void echoText(const QString &text); // nothing for null
    void emit(const QString &text);     // unescaped
    void nl();
    void writeNode(const QString &name, const Attributes &attributes, const QString &text);
    // Ends with a line break and replaces the file; the first failure of any write is reported
    // here as "I/O error: " and its reason.
    IoStatus endDocument();

    bool hasError() const { return !m_error.isNull(); }

private:
    void write(const QString &text);

    std::unique_ptr<SaveFile> m_file;
    QString m_error;
};

} // namespace orvella
