#pragma once

#include "base/metadata/AttributeList.h"

#include <QColor>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

class QIODevice;

namespace orvella {

// The base of every reader of the program's own XML files: a subclass reacts to an element's start
// (handleNodeTop) and end (handleNodeEnd, with the element's trimmed text). Readers nest: a reader
// made with a parent takes the rest of the document's events over from that moment, and gives them
// back with loadMetadataParent when its own element closes, so the parent also sees that end.
//
// The text given at an element's end is all character data since the previous element end, trimmed
// of characters at or below U+0020: a leaf's text, or empty for an element with children. It is
// given raw; formats that store encoded free text pass it through decode.
//
// A reader, the readers nested into it and their parse belong to one thread. Entity references are
// the parser's own; external entities are never resolved.
class MetadataReader
{
public:
    class MetadataParser;

    // What loadMetadata reads: the characters when set, else the byte stream (decoded as its
    // declaration says), else the file named by the system id.
    struct InputSource
    {
        std::optional<QString> characters;
        QIODevice *byteStream = nullptr; // not owned
        QString systemId;
    };

    // A top reader: no parent.
    MetadataReader();
    // Takes the event stream of the parent's parse over at once. The parent is not owned and must
    // outlive this reader's part of the parse; see adoptNestedReader.
    explicit MetadataReader(MetadataReader *parent);
    virtual ~MetadataReader();

    MetadataReader(const MetadataReader &) = delete;
    MetadataReader &operator=(const MetadataReader &) = delete;

    virtual void handleNodeTop(const QString &name, const AttributeList &attributes) = 0;
    virtual void handleNodeEnd(const QString &name, const QString &text) = 0;

    // Parses a whole document from the stream (read to its end; not closed), decoded as UTF-8
    // whatever its declaration says. The load status is 0 at the start, -1 after a failure.
    // True when the parse completed; a null stream fails.
    bool loadMetadata(QIODevice *stream);
    // The same for a prepared source; a null source returns true without parsing. Leaves the load
    // status alone.
    bool loadMetadata(const InputSource *source);
    // Replays an element's start into this reader: handleNodeTop with the same arguments.
    void loadMetadata(const QString &name, const AttributeList &attributes);
    // Gives the event stream back to the parent, then calls the parent's handleNodeEnd with the same
    // arguments. Nothing without a parent.
    void loadMetadataParent(const QString &name, const QString &text);
    // The next reader shares this reader's parse and receives its events from now on.
    void setMetadataReader(MetadataReader *next);

    // Keeps a reader made with this one as parent alive as long as this reader, so that nested
    // readers need no owner of their own. Returns the reader.
    MetadataReader *adoptNestedReader(std::unique_ptr<MetadataReader> nested);

    // Ends the parse in progress as failed (a value that does not read as what the format expects);
    // loadMetadata then returns false. Nothing outside a parse.
    void failLoad(const QString &reason);

    // The innermost open element: the one being opened inside handleNodeTop, the one being closed
    // inside handleNodeEnd. Null outside a parse.
    QString node() const;

    int getLoadStatus() const { return m_loadStatus; }
    void setLoadStatus(int status) { m_loadStatus = status; }
    MetadataReader *getParentReader() const { return m_parent; }

    // URL decoding as UTF-8: "+" is a blank, "%" and two hexadecimal digits the byte they name. A
    // "%" not followed by two hexadecimal digits stays as it is. Null for null.
    static QString decode(const QString &text);

    // An attribute's value by qualified name, or the default when it is absent. The number variants
    // also give the default for a value that is not a number, and then set *ok to false (else true).
    static double attributeValue(const AttributeList &attributes,
                                 const QString &name,
                                 double defaultValue,
                                 bool *ok = nullptr);
    static int attributeValue(const AttributeList &attributes,
                              const QString &name,
                              int defaultValue,
                              bool *ok = nullptr);
    static qint64 attributeValue(const AttributeList &attributes,
                                 const QString &name,
                                 qint64 defaultValue,
                                 bool *ok = nullptr);
    // A decimal RGB integer, made opaque; the default for a value that is not a decimal integer.
    static QColor
    attributeValue(const AttributeList &attributes, const QString &name, const QColor &defaultValue);
    // Without this, a Qt::GlobalColor default would silently pick the int variant.
    static QColor
    attributeValue(const AttributeList &attributes, const QString &name, Qt::GlobalColor defaultValue);
    // URL-decoded like decode.
    static QString
    attributeValue(const AttributeList &attributes, const QString &name, const QString &defaultValue);

private:
    bool parseText(const QString &document);
    bool parseDevice(QIODevice *device);

    std::shared_ptr<MetadataParser> m_parser; // shared with the readers nested into this parse
    MetadataReader *m_parent = nullptr;       // not owned
    std::vector<std::unique_ptr<MetadataReader>> m_nested;
    int m_loadStatus = 0;
};

} // namespace orvella
