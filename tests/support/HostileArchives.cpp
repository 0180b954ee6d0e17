/*
 * Builds zip archives in memory from entries whose headers may disagree with their data. Entries
 * are made first, either stored as they are or deflated from one compressed piece repeated many
 * times, and rawZip then lays them out as local headers with data, central directory and end
 * records. It copies the declared values without checking them, which is how a false size gets
 * into an archive. Only writeArchive touches the disk.
 */
#include "support/HostileArchives.h"

#include <QFile>
#include <QtEndian>

#include <zlib.h>

namespace orvella::test {

namespace {

constexpr qint64 kMebibyte = qint64(1) << 20;
constexpr quint32 kLocalHeader = 0x04034b50;
constexpr quint32 kCentralHeader = 0x02014b50;
constexpr quint32 kEndRecord = 0x06054b50;
constexpr quint32 kZip64EndRecord = 0x06064b50;
constexpr quint32 kZip64Locator = 0x07064b50;
constexpr quint16 kVersion = 20;
constexpr quint16 kZip64Version = 45;
constexpr quint16 kUnixMadeBy = 3 << 8;
constexpr quint16 kDosDate = 0x21; // 1 January 1980

// Zip fields are little-endian and of fixed width, so callers name T explicitly; a deduced type
// could write the wrong number of bytes and shift every later field.
template<typename T> void put(QByteArray &out, T value)
{
    char bytes[sizeof(T)];
    qToLittleEndian(value, bytes);
    out.append(bytes, sizeof(T));
}

// The fields that the local and the central header share, from the version needed to the lengths.
void putCommon(QByteArray &out, const RawZipEntry &entry)
{
    put<quint16>(out, kVersion);
    put<quint16>(out, 0);
    put<quint16>(out, entry.deflated ? 8 : 0);
    put<quint16>(out, 0);
    put<quint16>(out, kDosDate);
    put<quint32>(out, entry.crc);
    // The compressed size is always that of the real data, so a reader can find the next entry
    // even when the uncompressed size below is false.
    put<quint32>(out, quint32(entry.data.size()));
    put<quint32>(out, quint32(entry.declaredSize));
    put<quint16>(out, quint16(entry.name.size()));
    put<quint16>(out, 0);
}

} // namespace

RawZipEntry storedZipEntry(const QByteArray &name, const QByteArray &bytes)
{
    RawZipEntry entry;
    entry.name = name;
    entry.data = bytes;
    entry.crc = quint32(crc32(0, reinterpret_cast<const Bytef *>(bytes.constData()), uInt(bytes.size())));
    entry.declaredSize = bytes.size();
    return entry;
}

namespace {

// The bytes deflated on their own: a full flush ends them byte-aligned with the compressor reset,
// so such pieces follow each other in one stream.
QByteArray hostileDeflatedPiece(const QByteArray &bytes)
{
    z_stream stream{};
    // Negative window bits give raw deflate without the zlib header and trailer, as zip entries
    // need.
    deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 9, Z_DEFAULT_STRATEGY);
    // The room beyond the bound leaves space for the flush marker, so that a single deflate call
    // can take all the input.
    QByteArray piece(int(deflateBound(&stream, uLong(bytes.size())) + 16), '\0');
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(bytes.constData()));
    stream.avail_in = uInt(bytes.size());
    stream.next_out = reinterpret_cast<Bytef *>(piece.data());
    stream.avail_out = uInt(piece.size());
    // Z_FINISH would mark the last block as final and a reader would stop after the first piece; a
    // flush leaves the stream open for the next one.
    deflate(&stream, Z_FULL_FLUSH);
    piece.truncate(piece.size() - qsizetype(stream.avail_out));
    deflateEnd(&stream);
    return piece;
}

uLong hostileCrc(const QByteArray &bytes)
{
    return crc32(0, reinterpret_cast<const Bytef *>(bytes.constData()), uInt(bytes.size()));
}

} // namespace

RawZipEntry zerosZipEntry(const QByteArray &name, qint64 zeroBytes, qint64 declaredSize)
{
    // The division drops a remainder: 3 MiB gives three chunks, 3.5 MiB also three. A negative
    // declaredSize passes through and is resolved by the callee.
    return repeatedZipEntry(name, QByteArray(), QByteArray(kMebibyte, '\0'), zeroBytes / kMebibyte, declaredSize);
}

RawZipEntry repeatedZipEntry(const QByteArray &name,
                             const QByteArray &head,
                             const QByteArray &chunk,
                             qint64 repeats,
                             qint64 declaredSize)
{
    // Every copy of the chunk deflates to the same bytes: it is compressed once, and repeated.
    RawZipEntry entry;
    entry.name = name;
    entry.deflated = true;
    entry.data = head.isEmpty() ? QByteArray() : hostileDeflatedPiece(head);
    entry.data.append(hostileDeflatedPiece(chunk).repeated(repeats));
    // No piece carries the final-block flag, so without these bytes the stream would have no end.
    entry.data.append("\x03\x00", 2); // an empty last block
    const uLong chunkCrc = hostileCrc(chunk);
    // An empty head has CRC 0, which leaves the first combination equal to the chunk's own CRC.
    uLong crc = hostileCrc(head);
    // Combining needs only the two CRCs and the chunk's length, so the repeated data is never laid
    // out in memory.
    for (qint64 i = 0; i < repeats; ++i)
        crc = crc32_combine(crc, chunkCrc, chunk.size());
    entry.crc = quint32(crc);
    const qint64 size = head.size() + repeats * chunk.size();
    // Only a negative value means the true size; 0 is declared as given. A head of 10 bytes and
    // three chunks of 4 give 22.
    entry.declaredSize = declaredSize < 0 ? size : declaredSize;
    return entry;
}

QByteArray rawZip(const std::vector<RawZipEntry> &entries)
{
    QByteArray out;
    std::vector<quint32> offsets;
    offsets.reserve(entries.size());
    for (const RawZipEntry &entry : entries) {
        // Taken before the header is written, since the central directory must point at the
        // entry's local header.
        offsets.push_back(quint32(out.size()));
        put<quint32>(out, kLocalHeader);
        putCommon(out, entry);
        out.append(entry.name);
        out.append(entry.data);
    }
    const qint64 centralStart = out.size();
    for (std::size_t i = 0; i < entries.size(); ++i) {
        put<quint32>(out, kCentralHeader);
        // The high byte names the system that made the entry; with unix there, readers take the
        // upper half of the external attributes as the file mode.
        put<quint16>(out, entries[i].unixMode ? quint16(kUnixMadeBy | kVersion) : kVersion);
        putCommon(out, entries[i]);
        put<quint16>(out, 0); // comment
        put<quint16>(out, 0); // disk
        put<quint16>(out, 0); // internal attributes
        put<quint32>(out, entries[i].unixMode << 16); // external attributes
        put<quint32>(out, offsets[i]);
        out.append(entries[i].name);
    }
    const qint64 centralSize = out.size() - centralStart;
    const qint64 count = qint64(entries.size());
    // The plain end record counts entries in 16 bits, so 65,536 is the first count that needs the
    // ZIP64 records.
    const bool zip64 = count > 0xffff;
    if (zip64) {
        const qint64 recordStart = out.size();
        put<quint32>(out, kZip64EndRecord);
        // The size of the record after this field: two 2-byte, two 4-byte and four 8-byte fields
        // make 44.
        put<quint64>(out, 44);
        put<quint16>(out, kZip64Version);
        put<quint16>(out, kZip64Version);
        put<quint32>(out, 0);
        put<quint32>(out, 0);
        put<quint64>(out, quint64(count));
        put<quint64>(out, quint64(count));
        put<quint64>(out, quint64(centralSize));
        put<quint64>(out, quint64(centralStart));
        put<quint32>(out, kZip64Locator);
        put<quint32>(out, 0);
        // Readers find the locator just before the plain end record and follow this offset back to
        // the ZIP64 record.
        put<quint64>(out, quint64(recordStart));
        put<quint32>(out, 1);
    }
    put<quint32>(out, kEndRecord);
    put<quint16>(out, 0);
    put<quint16>(out, 0);
    // With ZIP64, 0xffff in both counts sends the reader to the 64-bit ones; size and offset below
    // keep their 32-bit values.
    put<quint16>(out, zip64 ? 0xffff : quint16(count));
    put<quint16>(out, zip64 ? 0xffff : quint16(count));
    put<quint32>(out, quint32(centralSize));
    put<quint32>(out, quint32(centralStart));
    put<quint16>(out, 0);
    return out;
}

// The archive consists of headers and names alone: an entry with a one-digit name takes 31 bytes
// locally and 47 in the central directory.
QByteArray manyEntriesZip(qint64 entries)
{
    std::vector<RawZipEntry> empty;
    empty.reserve(std::size_t(entries));
    for (qint64 i = 0; i < entries; ++i)
        empty.push_back(storedZipEntry(QByteArray::number(i), QByteArray()));
    return rawZip(empty);
}

// An existing file is replaced, a missing folder is not created, and a short write counts as
// failure.
bool writeArchive(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace orvella::test
