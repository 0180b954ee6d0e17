/*
 * Writes a PSD file byte by byte, so that a test can choose its header, layers, compression and
 * merged picture. The setters only store values; bytes() then lays out the whole file in order,
 * with extraData() for each layer's trailing block and channelData() and plane() for the pixels.
 * On the way it records in m_offsets where named fields begin, counted from the start of the file.
 */
#include "support/PsdBuilder.h"

#include <QFile>

#include <algorithm>

namespace orvella::test {

namespace {

// Big-endian, as PSD numbers are. Negative channel ids come out in two's complement: -1 is written
// as ff ff and -2 as ff fe.
void add16(QByteArray &bytes, int value)
{
    bytes.append(char((value >> 8) & 0xff));
    bytes.append(char(value & 0xff));
}

void add32(QByteArray &bytes, qint64 value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        bytes.append(char((value >> shift) & 0xff));
}

void addRect(QByteArray &bytes, const QRect &rect)
{
    add32(bytes, rect.top());
    add32(bytes, rect.left());
    // The bottom and right edges lie just past the last pixel, while QRect::bottom() would give
    // one less: top 10 and height 5 write 15, not 14.
    add32(bytes, rect.top() + rect.height());
    add32(bytes, rect.left() + rect.width());
}

// One component of a pixel by channel id: 0 red, 1 green, 2 blue, -1 transparency.
uchar component(QRgb pixel, int id)
{
    switch (id) {
    case 0:
        return uchar(qRed(pixel));
    case 1:
        return uchar(qGreen(pixel));
    case 2:
        return uchar(qBlue(pixel));
    default:
        return uchar(qAlpha(pixel));
    }
}

// The rows of a plane, raw (compression 0) or in PackBits with their counts (compression 1).
QByteArray plane(const QImage &picture, int id, bool rle, qsizetype &rowsAt)
{
    QByteArray out;
    add16(out, rle ? 1 : 0);
    rowsAt = rle ? 2 : -1;
    std::vector<QByteArray> rows;
    for (int y = 0; y < picture.height(); ++y) {
        QByteArray row;
        const QRgb *line = reinterpret_cast<const QRgb *>(picture.constScanLine(y));
        for (int x = 0; x < picture.width(); ++x)
            row.append(char(component(line[x], id)));
        rows.push_back(rle ? PsdBuilder::packBits(row) : row);
    }
    if (rle) {
        for (const QByteArray &row : rows)
            add16(out, int(row.size()));
    }
    for (const QByteArray &row : rows)
        out.append(row);
    return out;
}

QImage pictureOf(const PsdLayer &layer)
{
    if (!layer.pixels.isNull())
        return layer.pixels.convertToFormat(QImage::Format_ARGB32);
    QImage grey(layer.rect.size(), QImage::Format_ARGB32);
    grey.fill(QColor(128, 128, 128));
    return grey;
}

} // namespace

PsdBuilder::PsdBuilder(const QSize &size)
    : m_size(size)
{}

PsdBuilder &PsdBuilder::setVersion(int version)
{
    m_version = version;
    return *this;
}

PsdBuilder &PsdBuilder::setDepth(int depth)
{
    m_depth = depth;
    return *this;
}

PsdBuilder &PsdBuilder::setColorMode(int mode)
{
    m_mode = mode;
    return *this;
}

// Besides the header field this decides how many planes the merged image gets; the layers'
// channels do not depend on it.
PsdBuilder &PsdBuilder::setChannels(int channels)
{
    m_channels = channels;
    return *this;
}

PsdBuilder &PsdBuilder::addLayer(const PsdLayer &layer)
{
    m_layers.push_back(layer);
    return *this;
}

PsdBuilder &PsdBuilder::setMergedImage(const QImage &picture, bool rle)
{
    m_merged = picture;
    m_mergedRle = rle;
    return *this;
}

PsdBuilder &PsdBuilder::setZeroLayerInfo(bool zeroLayerInfo)
{
    m_zeroLayerInfo = zeroLayerInfo;
    return *this;
}

void PsdBuilder::put16(QByteArray &bytes, qsizetype at, int value)
{
    bytes[at] = char((value >> 8) & 0xff);
    bytes[at + 1] = char(value & 0xff);
}

void PsdBuilder::put32(QByteArray &bytes, qsizetype at, qint64 value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = char((value >> (24 - 8 * i)) & 0xff);
}

// Encodes one row on its own, as runs and literals. "AAABC" becomes fe 41, a run of three, then 01
// 42 43, two literal bytes. An empty row gives no bytes.
QByteArray PsdBuilder::packBits(const QByteArray &row)
{
    QByteArray out;
    qsizetype i = 0;
    while (i < row.size()) {
        qsizetype run = 1;
        while (i + run < row.size() && run < 128 && row[i + run] == row[i])
            ++run;
        if (run > 1) {
            out.append(char(1 - run));
            out.append(row[i]);
            i += run;
            continue;
        }
        qsizetype literal = 1;
        // The literal stops just before two equal bytes, so that they start a run of their own: in
        // "ABB" only A is literal.
        while (i + literal < row.size() && literal < 128
               && !(i + literal + 1 < row.size() && row[i + literal] == row[i + literal + 1]))
            ++literal;
        out.append(char(literal - 1));
        out.append(row.mid(i, literal));
        i += literal;
    }
    return out;
}

QByteArray PsdBuilder::channelData(const PsdLayer &layer, int id, bool rle, qsizetype &rowsAt) const
{
    if (id == -2) {
        // The mask is sized by maskRect, not by the layer's rect. Its pixels are opaque, so
        // reading their transparency component gives 255 throughout.
        QImage mask(layer.maskRect.size(), QImage::Format_ARGB32);
        mask.fill(QColor(255, 255, 255, 255));
        return plane(mask, -1, rle, rowsAt);
    }
    return plane(pictureOf(layer), id, rle, rowsAt);
}

// start is the place in the file where the first byte of this block will lie, which makes the
// recorded mask offset absolute.
QByteArray PsdBuilder::extraData(const PsdLayer &layer, int index, qsizetype start)
{
    QByteArray extra;
    m_offsets.insert(QStringLiteral("layer%1.mask").arg(index), start + extra.size());
    add32(extra, layer.maskBytes);
    if (layer.maskBytes != 0) {
        addRect(extra, layer.maskRect);
        extra.append(char(0));
        extra.append(char(0));
        // The rectangle, two single bytes and two of padding make 20. The other form holds 16 + 2
        // + 2 + 16 = 36 bytes, so maskBytes has to be 36 there for the length written above to be
        // true.
        if (layer.maskBytes == 20) {
            add16(extra, 0);
        } else {
            extra.append(char(0));
            extra.append(char(0));
            addRect(extra, layer.maskRect);
        }
    }
    add32(extra, 40);
    for (int i = 0; i < 10; ++i)
        add32(extra, 0x0000ffff);
    const QByteArray name = QStringLiteral("Layer %1").arg(index).toLatin1();
    QByteArray pascal;
    pascal.append(char(name.size()));
    pascal.append(name);
    // The length byte counts towards the multiple of four but not towards the length itself:
    // "Layer 0" takes 8 bytes without padding, "Layer 10" 9 bytes and three zeros.
    while (pascal.size() % 4 != 0)
        pascal.append(char(0));
    extra.append(pascal);

    // No padding is added here, so the data must have an even size: the blocks below come to 28,
    // 86 and 26 bytes.
    auto block = [&extra](const char *key, const QByteArray &data) {
        extra.append("8BIM");
        extra.append(key);
        add32(extra, data.size());
        extra.append(data);
    };
    if (layer.soco) {
        QByteArray soco;
        add32(soco, 16);
        soco.append(QByteArray(24, char(7)));
        block("SoCo", soco);
    }
    if (layer.shadow) {
        QByteArray fx;
        add16(fx, 0);
        // The count covers the common state and the drop shadow. Each size leaves out the key and
        // itself: 4 + 1 + 2 = 7 for the first, 20 + 10 + 8 + 3 + 10 = 51 for the second.
        add16(fx, 2);
        fx.append("8BIMcmnS");
        add32(fx, 7);
        add32(fx, 0);
        fx.append(char(1));
        add16(fx, 0);
        fx.append("8BIMdsdw");
        add32(fx, 51);
        add32(fx, 2);
        add32(fx, layer.shadow->blur);
        add32(fx, 75);
        add32(fx, layer.shadow->angle);
        add32(fx, layer.shadow->distance);
        fx.append(QByteArray(10, char(0)));
        fx.append("8BIMmul ");
        fx.append(char(layer.shadow->enabled ? 1 : 0));
        fx.append(char(1));
        fx.append(char(layer.shadow->opacity));
        fx.append(QByteArray(10, char(0)));
        block("lrFX", fx);
    }
    if (layer.lfx2) {
        QByteArray descriptor;
        add32(descriptor, 0);
        add32(descriptor, 16);
        add32(descriptor, 0);
        add16(descriptor, 0);
        add32(descriptor, 0);
        descriptor.append("null");
        add32(descriptor, 0);
        block("lfx2", descriptor);
    }
    return extra;
}

QByteArray PsdBuilder::bytes()
{
    // The offsets are rebuilt on each call, so they describe the bytes returned last.
    m_offsets.clear();
    QByteArray out;
    out.append("8BPS");
    add16(out, m_version);
    out.append(QByteArray(6, char(0)));
    add16(out, m_channels);
    m_offsets.insert(QStringLiteral("rows"), out.size());
    add32(out, m_size.height());
    m_offsets.insert(QStringLiteral("columns"), out.size());
    add32(out, m_size.width());
    add16(out, m_depth);
    add16(out, m_mode);
    m_offsets.insert(QStringLiteral("colourData"), out.size());
    add32(out, 0);

    // One resolution resource, which the reader skips.
    m_offsets.insert(QStringLiteral("resources"), out.size());
    QByteArray resources;
    resources.append("8BIM");
    add16(resources, 0x03ed);
    add16(resources, 0);
    add32(resources, 16);
    for (int i = 0; i < 2; ++i) {
        add32(resources, 72 << 16);
        add16(resources, 1);
        add16(resources, 1);
    }
    add32(out, resources.size());
    out.append(resources);

    m_offsets.insert(QStringLiteral("layerSection"), out.size());
    if (m_layers.empty() && !m_zeroLayerInfo) {
        add32(out, 8);
        add32(out, 0);
        add32(out, 0);
    } else if (m_layers.empty()) {
        add32(out, 8);
        m_offsets.insert(QStringLiteral("layerInfo"), out.size());
        add32(out, 0);
        add32(out, 0);
    } else {
        const qsizetype sectionAt = out.size();
        add32(out, 0);
        m_offsets.insert(QStringLiteral("layerInfo"), out.size());
        add32(out, 0);
        m_offsets.insert(QStringLiteral("layerCount"), out.size());
        add16(out, int(m_layers.size()));
        // The records of all layers come before the pixels of any, yet each record states its
        // channels' sizes. The channels are therefore built in the first loop and kept for the
        // second.
        std::vector<std::vector<QByteArray>> data(m_layers.size());
        std::vector<std::vector<qsizetype>> rowsAt(m_layers.size());
        for (size_t i = 0; i < m_layers.size(); ++i) {
            const PsdLayer &layer = m_layers[i];
            const QString prefix = QStringLiteral("layer%1.").arg(i);
            std::vector<int> ids;
            if (layer.transparency)
                ids.push_back(-1);
            // This order is also the index into channelBytes: with transparency, entry 0 replaces
            // the transparency plane and entry 1 the red one; without it, entry 0 is red.
            ids.insert(ids.end(), {0, 1, 2});
            if (layer.maskBytes != 0)
                ids.push_back(-2);
            m_offsets.insert(prefix + QStringLiteral("rect"), out.size());
            addRect(out, layer.rect);
            m_offsets.insert(prefix + QStringLiteral("channels"), out.size());
            add16(out, int(ids.size()));
            for (size_t c = 0; c < ids.size(); ++c) {
                const int id = ids[c];
                qsizetype rows = -1;
                data[i].push_back(c < layer.channelBytes.size() ? layer.channelBytes[c]
                                                                : channelData(layer, id, layer.rle, rows));
                rowsAt[i].push_back(rows);
                add16(out, id);
                add32(out, data[i].back().size());
            }
            out.append("8BIMnorm");
            out.append(char(layer.opacity));
            out.append(char(0));
            out.append(char(0));
            out.append(char(0));
            m_offsets.insert(prefix + QStringLiteral("extra"), out.size());
            // The block begins after its own four-byte length, which can be written only once the
            // block is built.
            const QByteArray extra = extraData(layer, int(i), out.size() + 4);
            add32(out, extra.size());
            out.append(extra);
        }
        for (size_t i = 0; i < m_layers.size(); ++i) {
            const QString prefix = QStringLiteral("layer%1.").arg(i);
            m_offsets.insert(prefix + QStringLiteral("data"), out.size());
            // Only the first channel's row counts are recorded. Raw data and bytes supplied by the
            // layer leave -1 here, and the key is then absent.
            if (!rowsAt[i].empty() && rowsAt[i].front() >= 0)
                m_offsets.insert(prefix + QStringLiteral("rows"), out.size() + rowsAt[i].front());
            for (const QByteArray &channel : data[i])
                out.append(channel);
        }
        // The layer info must have an even length. The padding is added before the length is
        // computed and so counts in it.
        if ((out.size() - sectionAt - 8) % 2 != 0)
            out.append(char(0));
        put32(out, sectionAt + 4, out.size() - sectionAt - 8);
        add32(out, 0); // global layer mask info
        // Done last, since the section length also covers the layer info's length word and the
        // global mask word.
        put32(out, sectionAt, out.size() - sectionAt - 4);
    }

    m_offsets.insert(QStringLiteral("merged"), out.size());
    QImage merged = m_merged.isNull() ? QImage(m_size, QImage::Format_ARGB32) : m_merged;
    if (m_merged.isNull())
        merged.fill(Qt::white);
    merged = merged.convertToFormat(QImage::Format_ARGB32);
    add16(out, m_mergedRle ? 1 : 0);
    const int ids[4] = {0, 1, 2, -1};
    std::vector<QByteArray> planes;
    for (int k = 0; k < m_channels; ++k) {
        qsizetype rows = -1;
        QByteArray channel = plane(merged, ids[std::min(k, 3)], m_mergedRle, rows);
        // The merged image has one compression word for all its planes, written above, so each
        // plane's own is cut off.
        planes.push_back(channel.mid(2));
    }
    if (m_mergedRle) {
        // The counts of every channel's rows come first, then the rows.
        for (const QByteArray &channel : planes)
            out.append(channel.left(2 * qsizetype(m_size.height())));
        // The counts take two bytes a row, so with 4 rows the cut falls at byte 8. A merged
        // picture must be as high as m_size for the cut to fall between counts and rows.
        for (const QByteArray &channel : planes)
            out.append(channel.mid(2 * qsizetype(m_size.height())));
    } else {
        for (const QByteArray &channel : planes)
            out.append(channel);
    }
    return out;
}

bool PsdBuilder::write(const QString &path)
{
    QFile file(path);
    // Built before the file is opened, so the offsets are refreshed even when this returns false.
    const QByteArray content = bytes();
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

} // namespace orvella::test
