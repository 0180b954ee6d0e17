/*
 * Builds and parses the request and the reply that precede a file's bytes. The writing side joins
 * fixed byte strings with encoded values; the reading side pulls from a Reader in the same order
 * and compares each fixed part. Both walk one shared table for the class description, so a change
 * there changes what is sent and what is accepted together. A Reader keeps its first failure,
 * which is how the parsing functions can stop at any step and still report the original cause.
 */
#include "lan/LanWire.h"

#include <QtEndian>

#include <array>
#include <utility>

namespace orvella {

namespace {

// The protocol's constants, shared by both ends.
const char *const LanWireClassName = "orvella.lan.ServedPath";
constexpr qint64 LanWireClassVersion = 0x6F72766C616E3031; // "orvlan01"
const char *const LanWireFieldName = "path";
const char *const LanWireFieldType = "Lorvella/Text;";
constexpr quint16 LanWireSeparator = '/';

// The largest value the 2-byte count in front of a text can hold.
constexpr qsizetype LanWireTextLimit = 0xFFFF;

QByteArray lanWireBytes(std::initializer_list<quint8> bytes)
{
    QByteArray result;
    for (quint8 each : bytes)
        result.append(char(each));
    return result;
}

QByteArray lanWireInt16(quint16 value)
{
    QByteArray bytes(2, '\0');
    qToBigEndian(value, bytes.data());
    return bytes;
}

QByteArray lanWireInt32(qint32 value)
{
    QByteArray bytes(4, '\0');
    qToBigEndian(value, bytes.data());
    return bytes;
}

QByteArray lanWireInt64(qint64 value)
{
    QByteArray bytes(8, '\0');
    qToBigEndian(value, bytes.data());
    return bytes;
}

QByteArray lanWireHeader()
{
    return lanWireBytes({0xAC, 0xED, 0x00, 0x05});
}

// Dereferences without a check, so it is meant only for the short constants above, which stay far
// below the text limit.
QByteArray lanWireConstantText(const char *text)
{
    return *LanWire::encodeText(QString::fromLatin1(text));
}

// The class description of the file-path record, as the fields that follow one another.
struct LanWireField
{
    QByteArray bytes;
    // Names the field in the failure message when the peer's bytes differ.
    const char *what;
};

// The order of the entries is the order on the wire. The table is built once, at the first call,
// and that initialization is thread-safe, so server and client threads can share the reference.
const std::array<LanWireField, 11> &lanWireClassDescription()
{
    static const std::array<LanWireField, 11> fields = {{
        {lanWireBytes({0x73}), "object marker"},
        {lanWireBytes({0x72}), "class description marker"},
        {lanWireConstantText(LanWireClassName), "class name"},
        {lanWireInt64(LanWireClassVersion), "class version"},
        {lanWireBytes({0x03}), "class flags"},
        {lanWireInt16(1), "field count"},
        {lanWireBytes({0x4C}), "field type"},
        {lanWireConstantText(LanWireFieldName), "field name"},
        {lanWireBytes({0x74}) + lanWireConstantText(LanWireFieldType), "field type name"},
        {lanWireBytes({0x78}), "end of class annotations"},
        {lanWireBytes({0x70}), "parent class description"},
    }};
    return fields;
}

// Modified UTF-8 of the bytes; none when they are not such a text (a bare 00 included) or hold a
// surrogate half without its partner.
std::optional<QString> lanWireDecodeText(const QByteArray &bytes)
{
    QString text;
    text.reserve(bytes.size());
    // Checks the bound before the byte, so a sequence cut off at the end of the text is refused
    // instead of being read past the end.
    const auto continuation = [&bytes](qsizetype index) {
        return index < bytes.size() && (quint8(bytes.at(index)) & 0xC0) == 0x80;
    };
    for (qsizetype index = 0; index < bytes.size();) {
        const quint8 lead = quint8(bytes.at(index));
        if (lead >= 0x01 && lead < 0x80) {
            text.append(QChar(lead));
            index += 1;
        } else if ((lead & 0xE0) == 0xC0 && continuation(index + 1)) {
            // Five bits of the lead and six of the next byte: C3 A9 gives (0x03 << 6) | 0x29 =
            // 0xE9.
            const char16_t unit = char16_t(((lead & 0x1F) << 6) | (quint8(bytes.at(index + 1)) & 0x3F));
            // A value below 0x80 has a one-byte form, so two bytes for it are refused. Zero is the
            // exception, because C0 80 is its only accepted form.
            if (unit != 0 && unit < 0x80)
                return std::nullopt;
            text.append(QChar(unit));
            index += 2;
        } else if ((lead & 0xF0) == 0xE0 && continuation(index + 1) && continuation(index + 2)) {
            const char16_t unit = char16_t(((lead & 0x0F) << 12) | ((quint8(bytes.at(index + 1)) & 0x3F) << 6)
                                           | (quint8(bytes.at(index + 2)) & 0x3F));
            // Anything below 0x800 fits in a shorter form and is refused, which leaves one
            // accepted spelling for each unit.
            if (unit < 0x800)
                return std::nullopt;
            text.append(QChar(unit));
            index += 3;
        } else {
            return std::nullopt;
        }
    }
    // Surrogate halves arrive as separate three-byte sequences, so pairing can be checked only
    // once all units are decoded. A high half followed by a low one is skipped as a pair; any
    // other half makes the text invalid.
    for (qsizetype index = 0; index < text.size(); ++index) {
        const QChar unit = text.at(index);
        if (unit.isHighSurrogate() && index + 1 < text.size() && text.at(index + 1).isLowSurrogate())
            ++index;
        else if (unit.isSurrogate())
            return std::nullopt;
    }
    return text;
}

} // namespace

// The source may give fewer bytes than asked, so this loops until the size is reached. It never
// asks for more than the value needs, which leaves whatever follows in the stream for the next
// reader. A size of 0 succeeds without calling the source.
bool LanWire::Reader::readExactly(char *data, qint64 size, const char *what)
{
    if (!m_failure.isNull())
        return false;
    for (qint64 done = 0; done < size;) {
        const qint64 got = m_source(data + done, size - done);
        if (got <= 0) {
            fail(QStringLiteral("the stream ended before the %1").arg(QLatin1String(what)));
            return false;
        }
        done += got;
    }
    return true;
}

void LanWire::Reader::fail(const QString &reason)
{
    // Later failures are only consequences of the first, so the first reason stays.
    if (m_failure.isNull())
        m_failure = reason;
}

bool LanWire::Reader::expect(const QByteArray &bytes, const char *what)
{
    QByteArray read(bytes.size(), '\0');
    if (!readExactly(read.data(), read.size(), what))
        return false;
    if (read != bytes) {
        fail(QStringLiteral("unexpected %1").arg(QLatin1String(what)));
        return false;
    }
    return true;
}

std::optional<quint8> LanWire::Reader::byte(const char *what)
{
    char value = 0;
    if (!readExactly(&value, 1, what))
        return std::nullopt;
    return quint8(value);
}

std::optional<qint32> LanWire::Reader::int32(const char *what)
{
    char bytes[4];
    if (!readExactly(bytes, 4, what))
        return std::nullopt;
    return qFromBigEndian<qint32>(bytes);
}

std::optional<qint64> LanWire::Reader::int64(const char *what)
{
    char bytes[8];
    if (!readExactly(bytes, 8, what))
        return std::nullopt;
    return qFromBigEndian<qint64>(bytes);
}

std::optional<QString> LanWire::Reader::text(const char *what)
{
    char count[2];
    if (!readExactly(count, 2, what))
        return std::nullopt;
    QByteArray bytes(qFromBigEndian<quint16>(count), '\0');
    if (!readExactly(bytes.data(), bytes.size(), what))
        return std::nullopt;
    std::optional<QString> text = lanWireDecodeText(bytes);
    if (!text)
        fail(QStringLiteral("the %1 is not a valid text").arg(QLatin1String(what)));
    return text;
}

QByteArray LanWire::encodeInt64(qint64 value)
{
    return lanWireInt64(value);
}

// Reserves two bytes for the count and fills them in at the end, when the encoded length is known.
// The count is in bytes, not characters: "é" becomes 00 02 C3 A9.
std::optional<QByteArray> LanWire::encodeText(const QString &text)
{
    QByteArray bytes;
    bytes.reserve(text.size() + 2);
    bytes.append(2, '\0');
    for (const QChar unit : text) {
        const char16_t value = unit.unicode();
        // Zero is kept out of the one-byte form and falls to the next branch, which writes it as
        // C0 80.
        if (value != 0 && value < 0x80) {
            bytes.append(char(value));
        } else if (value < 0x800) {
            bytes.append(char(0xC0 | (value >> 6)));
            bytes.append(char(0x80 | (value & 0x3F)));
        } else {
            bytes.append(char(0xE0 | (value >> 12)));
            bytes.append(char(0x80 | ((value >> 6) & 0x3F)));
            bytes.append(char(0x80 | (value & 0x3F)));
        }
    }
    const qsizetype count = bytes.size() - 2;
    if (count > LanWireTextLimit)
        return std::nullopt;
    qToBigEndian(quint16(count), bytes.data());
    return bytes;
}

std::optional<QByteArray> LanWire::request(qint32 kind, const QString &path, bool append)
{
    const std::optional<QByteArray> pathText = encodeText(path);
    if (!pathText)
        return std::nullopt;
    // 0x77 opens a block of raw bytes and the byte after it is the block's length, so a length
    // must change with its content. Kind 2 gives 77 04 00 00 00 02.
    QByteArray bytes = lanWireHeader() + lanWireBytes({0x77, 0x04}) + lanWireInt32(kind);
    for (const LanWireField &field : lanWireClassDescription())
        bytes += field.bytes;
    bytes += lanWireBytes({0x74}) + *pathText;
    bytes += lanWireBytes({0x77, 0x02}) + lanWireInt16(LanWireSeparator) + lanWireBytes({0x78});
    // The reader looks for this block only after a write kind; sent with a read request, it would
    // stay unread in the stream.
    if (kind == WRITE_REQUEST)
        bytes += lanWireBytes({0x77, 0x01, quint8(append ? 0x01 : 0x00)});
    return bytes;
}

std::optional<LanWire::Request> LanWire::readRequest(Reader &reader, QString *reason)
{
    // Serves the steps where the reader itself failed. Where the bytes were read but their value
    // is not acceptable, the reader holds no failure, so those branches set their own reason.
    const auto refused = [&reader, reason]() -> std::optional<Request> {
        if (reason)
            *reason = reader.failure();
        return std::nullopt;
    };
    Request request;
    if (!reader.expect(lanWireHeader(), "stream header") || !reader.expect(lanWireBytes({0x77, 0x04}), "request block"))
        return refused();
    const std::optional<qint32> kind = reader.int32("request kind");
    if (!kind)
        return refused();
    if (*kind != READ_REQUEST && *kind != WRITE_REQUEST) {
        if (reason)
            *reason = QStringLiteral("unknown request kind %1").arg(*kind);
        return std::nullopt;
    }
    request.kind = *kind;
    for (const LanWireField &field : lanWireClassDescription()) {
        if (!reader.expect(field.bytes, field.what))
            return refused();
    }
    if (!reader.expect(lanWireBytes({0x74}), "path marker"))
        return refused();
    std::optional<QString> path = reader.text("path");
    if (!path)
        return refused();
    request.path = *path;
    // The separator tells the client's platform; the path is already in the serving computer's form.
    if (!reader.expect(lanWireBytes({0x77, 0x02}), "separator block") || !reader.byte("separator")
        || !reader.byte("separator") || !reader.expect(lanWireBytes({0x78}), "end of the path record"))
        return refused();
    if (request.kind == WRITE_REQUEST) {
        if (!reader.expect(lanWireBytes({0x77, 0x01}), "append block"))
            return refused();
        const std::optional<quint8> flag = reader.byte("append flag");
        if (!flag)
            return refused();
        if (*flag > 1) {
            if (reason)
                *reason = QStringLiteral("unexpected append flag");
            return std::nullopt;
        }
        request.append = *flag == 1;
    }
    return request;
}

// Nothing follows the status byte, so the file's bytes can come directly after it.
QByteArray LanWire::acceptedReply()
{
    return lanWireHeader() + lanWireBytes({0x77, 0x01, 0x01});
}

QByteArray LanWire::refusedReply(const QString &reason)
{
    QString cut = reason;
    std::optional<QByteArray> text = encodeText(cut);
    while (!text) {
        // Drops an eighth each round until the text fits: 70,000 ASCII characters lose 8,750 and
        // the remaining 61,250 fit. Taking at least one character guarantees that the loop ends.
        cut.chop(qMax<qsizetype>(1, cut.size() / 8));
        // The cut may fall inside a surrogate pair, and a lone half would make the receiving side
        // reject the whole reason.
        if (!cut.isEmpty() && cut.back().isHighSurrogate())
            cut.chop(1);
        text = encodeText(cut);
    }
    return lanWireHeader() + lanWireBytes({0x77, 0x01, 0x00, 0x74}) + *text;
}

bool LanWire::readReply(Reader &reader, QString *reason)
{
    const auto failed = [&reader, reason] {
        if (reason)
            *reason = reader.failure();
        return false;
    };
    if (!reader.expect(lanWireHeader(), "reply header") || !reader.expect(lanWireBytes({0x77, 0x01}), "status block"))
        return failed();
    const std::optional<quint8> status = reader.byte("status");
    if (!status)
        return failed();
    // Returns with the reason untouched and the stream standing at the first byte after the reply.
    if (*status == 0x01)
        return true;
    if (*status != 0x00) {
        if (reason)
            *reason = QStringLiteral("unexpected status %1").arg(*status);
        return false;
    }
    if (!reader.expect(lanWireBytes({0x74}), "reason marker"))
        return failed();
    const std::optional<QString> text = reader.text("reason");
    if (!text)
        return failed();
    if (reason)
        *reason = *text;
    return false;
}

} // namespace orvella
