/*
 * Parses a layered Photoshop file held in memory, and separately an effects block, into plain
 * values a test can compare. Bytes are taken through a bounds-checked cursor that remembers its
 * first failure, so the parsers read straight on and look at its state in loop conditions and at
 * the end. Stored section lengths are compared with where the parts really end, and a mismatch
 * refuses the file. The effects walk recurses through nested descriptors and flattens them into
 * one map keyed by path.
 */
#include "support/PsdWalker.h"

#include <QtEndian>

#include <cstring>

namespace orvella::test {

namespace {

// A cursor over bytes that stops at their end.
class Cursor
{
public:
    explicit Cursor(const QByteArray &bytes, qsizetype at = 0)
        : m_bytes(bytes)
        , m_at(at)
    {}

    bool ok() const { return m_ok; }
    qsizetype at() const { return m_at; }
    // Big-endian. Widths 2 and 4 are sign-extended, so the bytes ff fe read as -2, which channel
    // ids and the layer count rely on; a single byte stays 0 to 255. A failed read gives 0 and
    // does not advance.
    qint64 number(int width)
    {
        if (!need(width))
            return 0;
        qint64 value = 0;
        for (int i = 0; i < width; ++i)
            value = (value << 8) | uchar(m_bytes[m_at + i]);
        m_at += width;
        if (width == 2)
            return qint16(value);
        if (width == 4)
            return qint32(value);
        return value;
    }
    QByteArray bytes(qint64 n)
    {
        if (!need(n))
            return QByteArray();
        const QByteArray out = m_bytes.mid(m_at, n);
        m_at += n;
        return out;
    }
    QString text(qint64 n) { return QString::fromLatin1(bytes(n)); }
    QString key()
    {
        const qint64 length = number(4);
        return text(length == 0 ? 4 : length);
    }
    QString unicode()
    {
        const qint64 count = number(4);
        QString out;
        for (qint64 i = 0; i < count && m_ok; ++i)
            out.append(QChar(ushort(number(2))));
        return out;
    }
    double real()
    {
        const quint64 bits = quint64(number(4)) << 32 | quint32(number(4));
        double value = 0;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }

private:
    // Failure is sticky: after one refused read every later one is refused too, even if it would
    // fit, so a caller may check ok() once after a run of reads.
    bool need(qint64 n)
    {
        if (n < 0 || m_at + n > m_bytes.size())
            m_ok = false;
        return m_ok;
    }

    // A reference, so the byte array must outlive the cursor.
    const QByteArray &m_bytes;
    qsizetype m_at;
    bool m_ok = true;
};

QRect rectangle(Cursor &c)
{
    // The file order is top, left, bottom, right: 10, 20, 110, 220 becomes x 20, y 10, width 200,
    // height 100.
    const int top = int(c.number(4));
    const int left = int(c.number(4));
    const int bottom = int(c.number(4));
    const int right = int(c.number(4));
    return QRect(left, top, right - left, bottom - top);
}

void walkValue(Cursor &c, const QString &path, const QString &type, QMap<QString, QVariant> &values);

void walkDescriptor(Cursor &c, const QString &path, QMap<QString, QVariant> &values, int *count = nullptr)
{
    c.unicode();
    c.key();
    const qint64 items = c.number(4);
    // Nested descriptors pass no count, so only the top descriptor's items are reported.
    if (count)
        *count = int(items);
    for (qint64 i = 0; i < items && c.ok(); ++i) {
        const QString key = c.key();
        const QString type = c.text(4);
        walkValue(c, path.isEmpty() ? key : path + QLatin1Char('/') + key, type, values);
    }
}

void walkValue(Cursor &c, const QString &path, const QString &type, QMap<QString, QVariant> &values)
{
    if (type == QLatin1String("bool")) {
        values.insert(path, c.number(1) != 0);
    } else if (type == QLatin1String("doub")) {
        values.insert(path, c.real());
    } else if (type == QLatin1String("UntF")) {
        c.text(4);
        values.insert(path, c.real());
    } else if (type == QLatin1String("enum")) {
        c.key();
        values.insert(path, c.key());
    } else if (type == QLatin1String("TEXT")) {
        values.insert(path, c.unicode());
    } else if (type == QLatin1String("Objc")) {
        walkDescriptor(c, path, values);
    } else if (type == QLatin1String("VlLs")) {
        const qint64 count = c.number(4);
        for (qint64 i = 0; i < count && c.ok(); ++i)
            walkValue(c, path + QLatin1Char('/') + QString::number(i), c.text(4), values);
    } else {
        // An unknown type has no known length, so nothing after it could be read in step. The
        // negative length fails the cursor, which ends the enclosing loops.
        c.bytes(-1);
    }
}

} // namespace

PsdWalker::Effects PsdWalker::walkEffects(const QByteArray &block)
{
    Effects effects;
    Cursor c(block);
    if (c.number(4) != 0 || c.number(4) != 16)
        return effects;
    walkDescriptor(c, QString(), effects.values, &effects.count);
    // Leftover bytes make the block inexact, even if they are padding.
    effects.exact = c.ok() && c.at() == block.size();
    return effects;
}

std::optional<PsdWalker> PsdWalker::read(const QByteArray &file)
{
    PsdWalker walker;
    Cursor c(file);
    if (c.text(4) != QLatin1String("8BPS") || c.number(2) != 1)
        return std::nullopt;
    c.bytes(6);
    const int channels = int(c.number(2));
    walker.rows = int(c.number(4));
    walker.columns = int(c.number(4));
    c.bytes(4);
    c.bytes(c.number(4));
    const qint64 resources = c.number(4);
    const qsizetype resourcesEnd = c.at() + resources;
    while (c.ok() && c.at() < resourcesEnd) {
        c.bytes(4);
        const qint64 id = c.number(2);
        const qint64 name = c.number(1);
        // The length byte and the name together fill an even number of bytes: length 3 takes 3
        // more, length 4 takes 5.
        c.bytes(name % 2 == 1 ? name : name + 1);
        const qint64 size = c.number(4);
        const QByteArray data = c.bytes(size + size % 2);
        // 16.16 fixed point: 0x00480000 gives 72.
        if (id == 0x03ed && data.size() >= 4)
            walker.resolution = qFromBigEndian<qint32>(data.constData()) >> 16;
    }
    const qint64 section = c.number(4);
    const qsizetype sectionEnd = c.at() + section;
    const qint64 info = c.number(4);
    const qsizetype infoEnd = c.at() + info;
    walker.layerCount = int(c.number(2));
    // A negative count still gives the number of records by its magnitude: -3 reads three, and
    // layerCount keeps the sign.
    for (int i = 0; i < std::abs(walker.layerCount) && c.ok(); ++i) {
        Record record;
        record.rect = rectangle(c);
        const qint64 count = c.number(2);
        for (qint64 k = 0; k < count && c.ok(); ++k) {
            const int id = int(c.number(2));
            record.channels.emplace_back(id, c.number(4));
        }
        c.bytes(8);
        record.opacity = int(c.number(1) & 0xff);
        c.bytes(1);
        record.flags = int(c.number(1) & 0xff);
        c.bytes(1);
        record.extraLength = c.number(4);
        const qsizetype extraEnd = c.at() + record.extraLength;
        record.maskLength = c.number(4);
        // Named because the cursor below only refers to it, and a temporary would be gone.
        const QByteArray mask = c.bytes(record.maskLength);
        if (mask.size() >= 16) {
            Cursor m(mask);
            record.maskRect = rectangle(m);
        }
        record.blendingLength = c.number(4);
        c.bytes(record.blendingLength);
        const qint64 name = c.number(1) & 0xff;
        record.name = c.text(name);
        // Length byte, name and padding add up to a multiple of 4: a name of 5 takes 1 + 5 + 2 = 8
        // bytes.
        c.bytes(3 - name % 4);
        while (c.ok() && c.at() + 12 <= extraEnd) {
            c.bytes(4);
            const QString key = c.text(4);
            record.blocks.emplace_back(key, c.bytes(c.number(4)));
        }
        // A tail too short for a block's 12-byte header, or a block that runs past the extra data,
        // refuses the file.
        if (c.at() != extraEnd)
            return std::nullopt;
        walker.records.push_back(record);
    }
    // The channel data of all layers follows the last record, in record order, hence a second
    // pass. Each stored length includes the two-byte compression field skipped here.
    for (Record &record : walker.records) {
        for (const auto &[id, length] : record.channels) {
            Q_UNUSED(id);
            c.bytes(2);
            record.channelData.push_back(c.bytes(length - 2));
        }
    }
    if (!c.ok() || c.at() != infoEnd)
        return std::nullopt;
    walker.globalMaskInfo = c.number(4) == 16;
    c.bytes(16);
    if (c.at() != sectionEnd)
        return std::nullopt;
    c.bytes(2);
    // Read as uncompressed planes of one byte a sample, whatever the skipped field holds. Widening
    // first keeps the product out of int range limits.
    walker.merged = c.bytes(qint64(channels) * walker.rows * walker.columns);
    if (!c.ok())
        return std::nullopt;
    return walker;
}

} // namespace orvella::test
