#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

namespace orvella {

// The bytes that installations exchange to read or write one file of another computer: one
// request from the client, one reply from the server, then the file's bytes unframed. The request
// imitates an object stream holding one file-path record; integers are big-endian, and a text is
// a 2-byte byte count followed by modified UTF-8 (U+0000 as C0 80, a character above U+FFFF as
// its two surrogate halves of three bytes each).
//
// This is the only writer and the only reader of these bytes, for the server and for every
// client. The reader accepts exactly what the writer makes: every fixed byte and the whole class
// description are compared with the expected bytes, field by field.
//
// Stateless and safe on any thread.
class LanWire
{
public:
    static constexpr qint32 READ_REQUEST = 1;
    static constexpr qint32 WRITE_REQUEST = 2;

    // What a request asks for. The append flag belongs to write requests only.
    struct Request
    {
        qint32 kind = 0;
        QString path;
        bool append = false;
    };

    // Gives up to maxSize bytes of the stream; how many it gave, or 0 when the stream ended or
    // failed (the source keeps why).
    using Source = std::function<qint64(char *data, qint64 maxSize)>;

    // Reads the values of the stream one by one; after the first failure every call fails.
    class Reader
    {
    public:
        explicit Reader(Source source) : m_source(std::move(source)) {}

        // False, with the failure, unless the next bytes are exactly these.
        bool expect(const QByteArray &bytes, const char *what);
        std::optional<quint8> byte(const char *what);
        std::optional<qint32> int32(const char *what);
        std::optional<qint64> int64(const char *what);
        std::optional<QString> text(const char *what);
        // Why the reading failed; null while it has not.
        const QString &failure() const { return m_failure; }

    private:
        bool readExactly(char *data, qint64 size, const char *what);
        void fail(const QString &reason);

        Source m_source;
        QString m_failure;
    };

    LanWire() = delete;

    // An 8-byte big-endian integer.
    static QByteArray encodeInt64(qint64 value);
    // A text in its wire form; none when it needs more than 65,535 bytes.
    static std::optional<QByteArray> encodeText(const QString &text);

    // The whole request; none when the path is too long for a text. Only a write request
    // (kind 2) carries the append flag.
    static std::optional<QByteArray> request(qint32 kind, const QString &path, bool append = false);
    // Reads one request as the writer makes it; none, with the reason, for anything else: a
    // byte that differs, a kind other than read or write, a path that is no valid text, a stream
    // that ends early.
    static std::optional<Request> readRequest(Reader &reader, QString *reason);

    static QByteArray acceptedReply();
    // The reason is cut to what a text can hold.
    static QByteArray refusedReply(const QString &reason);
    // Reads the reply: true when the request was accepted. False when it was refused (the
    // server's reason in the reason) or the reply could not be read (what went wrong).
    static bool readReply(Reader &reader, QString *reason);
};

} // namespace orvella
