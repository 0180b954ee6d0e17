/*
 * Builds picture files in memory for decoder tests: tiny JPEG, TIFF and PNG files that claim a far
 * larger picture, and flat or many-scan ones that are what they say. JPEGs come from one libjpeg
 * routine steered by two callbacks, TIFFs from one libtiff routine that goes through a temporary
 * file, and the PNG from QImage. The false size is patched into finished bytes or, for TIFF,
 * declared in tags above a short raw strip. A failed step answers an empty array, which the later
 * helpers pass on as empty.
 */
#include "HostileImages.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <limits>
#include <vector>

#include <jpeglib.h>
#include <tiffio.h>

namespace orvella::test {

namespace {

constexpr int kSmallSide = 16;
constexpr JSAMPLE kFlatGrey = 128;

// libjpeg's own error handling ends the process, which only a broken libjpeg could make it do
// on these fixed inputs. Each row comes from the callback; the settings from the other.
QByteArray compressJpeg(QSize size,
                        bool grey,
                        const std::function<void(int y, std::vector<JSAMPLE> &row)> &rowAt,
                        const std::function<void(jpeg_compress_struct &)> &configure)
{
    jpeg_compress_struct info;
    jpeg_error_mgr errors;
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char *buffer = nullptr;
    unsigned long bytes = 0;
    // libjpeg allocates and grows this buffer; pointer and byte count are final only after
    // jpeg_finish_compress.
    jpeg_mem_dest(&info, &buffer, &bytes);
    info.image_width = JDIMENSION(size.width());
    info.image_height = JDIMENSION(size.height());
    info.input_components = grey ? 1 : 3;
    info.in_color_space = grey ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_set_defaults(&info);
    // Runs after the defaults, which would overwrite its settings, and before the start, which
    // fixes them for the picture.
    configure(info);
    jpeg_start_compress(&info, TRUE);
    std::vector<JSAMPLE> row(size_t(size.width()) * size_t(info.input_components));
    while (info.next_scanline < info.image_height) {
        rowAt(int(info.next_scanline), row);
        JSAMPROW rows = row.data();
        jpeg_write_scanlines(&info, &rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    // Copied before the free, since the buffer is the caller's to release.
    const QByteArray jpeg(reinterpret_cast<const char *>(buffer), qsizetype(bytes));
    std::free(buffer);
    return jpeg;
}

// A 16 x 16 colour picture of changing pixels.
QByteArray smallJpeg(bool progressive)
{
    return compressJpeg(
        QSize(kSmallSide, kSmallSide),
        false,
        [](int y, std::vector<JSAMPLE> &row) {
            for (int x = 0; x < kSmallSide; ++x) {
                // Runs from 0 to 255, so only the third channel wraps: x = 1, y = 2 gives i = 33
                // and the samples 33, 222 and 231.
                const int i = y * kSmallSide + x;
                row[size_t(x) * 3] = JSAMPLE(i % 256);
                row[size_t(x) * 3 + 1] = JSAMPLE(255 - i % 256);
                row[size_t(x) * 3 + 2] = JSAMPLE((i * 7) % 256);
            }
        },
        [progressive](jpeg_compress_struct &info) {
            jpeg_set_quality(&info, 50, TRUE);
            // Decides the frame marker, FF C2 with the progression and FF C0 without, so callers
            // must give withFrameSize the matching one.
            if (progressive)
                jpeg_simple_progression(&info);
            else
                info.optimize_coding = TRUE;
        });
}

// 30000 is 0x7530 and becomes 75 30. Values above 65535 lose their upper bits, and both bytes must
// already exist.
void putBigEndian16(QByteArray &bytes, qsizetype at, int value)
{
    bytes[at] = char((value >> 8) & 0xFF);
    bytes[at + 1] = char(value & 0xFF);
}

void putBigEndian32(QByteArray &bytes, qsizetype at, quint32 value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = char((value >> (24 - 8 * i)) & 0xFF);
}

// Walks the segments to the frame header of that marker (FF C0 baseline, FF C2 progressive):
// FF Cn, length, precision, height, width.
QByteArray withFrameSize(QByteArray jpeg, int marker, QSize declared)
{
    // Skips the start-of-image marker, which has no length field.
    qsizetype at = 2;
    // Nine bytes reach from the marker to the end of the width, so every access below stays inside
    // the array.
    while (at + 9 <= jpeg.size() && quint8(jpeg.at(at)) == 0xFF) {
        if (quint8(jpeg.at(at + 1)) == marker) {
            putBigEndian16(jpeg, at + 5, declared.height());
            putBigEndian16(jpeg, at + 7, declared.width());
            return jpeg;
        }
        // The stored length counts its own two bytes but not the marker's: a segment of length 16
        // at offset 2 leads to offset 20.
        at += 2 + (quint8(jpeg.at(at + 2)) << 8 | quint8(jpeg.at(at + 3)));
    }
    return QByteArray();
}

// The bytes of a TIFF file that libtiff writes through the callback; empty when it fails.
QByteArray writtenTiff(const std::function<bool(TIFF *)> &write)
{
    // Deletes the folder and its file on return, once the bytes are in memory.
    QTemporaryDir folder;
    if (!folder.isValid())
        return QByteArray();
    const QString path = folder.filePath(QStringLiteral("image.tif"));
    TIFF *tiff = TIFFOpen(QFile::encodeName(path).constData(), "w");
    if (!tiff)
        return QByteArray();
    const bool written = write(tiff);
    // Closing writes the directory, so it must precede the reading; it also releases the handle
    // after a failed write.
    TIFFClose(tiff);
    if (!written)
        return QByteArray();
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

quint16 littleEndian16(const QByteArray &bytes, qsizetype at)
{
    return quint16(quint8(bytes.at(at)) | quint8(bytes.at(at + 1)) << 8);
}

quint32 littleEndian32(const QByteArray &bytes, qsizetype at)
{
    return quint32(littleEndian16(bytes, at)) | quint32(littleEndian16(bytes, at + 2)) << 16;
}

// The first directory's one strip byte count of a little-endian classic TIFF, set to a long.
QByteArray withStripByteCount(QByteArray tiff, quint32 count)
{
    if (tiff.size() < 8)
        return QByteArray();
    // Bytes 4 to 7 give the offset of the first directory: a two-byte entry count, then
    // twelve-byte entries of tag, type, count and value.
    const qsizetype directory = littleEndian32(tiff, 4);
    if (directory + 2 > tiff.size())
        return QByteArray();
    const int entries = littleEndian16(tiff, directory);
    for (int i = 0; i < entries && directory + 2 + 12 * (i + 1) <= tiff.size(); ++i) {
        const qsizetype entry = directory + 2 + 12 * i;
        // With a count of 1 the value sits in the entry itself; with more strips the field would
        // be an offset to a table.
        if (littleEndian16(tiff, entry) != TIFFTAG_STRIPBYTECOUNTS || littleEndian32(tiff, entry + 4) != 1)
            continue;
        // A short could not hold the claim: 2,700,000,000 is 0xA0EEBB00, stored as 00 BB EE A0.
        tiff[entry + 2] = char(TIFF_LONG);
        tiff[entry + 3] = 0;
        for (int b = 0; b < 4; ++b)
            tiff[entry + 8 + b] = char((count >> (8 * b)) & 0xFF);
        return tiff;
    }
    return QByteArray();
}

// TIFFSetField is variadic, so the casts supply the types its tags expect. Rows per strip equal to
// the height put the whole picture in strip 0, the one the raw writers fill.
void setRgbTiffFields(TIFF *tiff, QSize size, int bitsPerSample, int compression)
{
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, uint32_t(size.width()));
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, uint32_t(size.height()));
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, uint16_t(bitsPerSample));
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, uint16_t(3));
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, uint16_t(compression));
    TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, uint32_t(size.height()));
}

// PNG's chunk check value: CRC-32 of the chunk's type and data.
quint32 pngCrc(const QByteArray &typeAndData)
{
    quint32 crc = 0xFFFFFFFFu;
    for (const char c : typeAndData) {
        crc ^= quint8(c);
        // Subtracting the low bit from 0 gives all ones or zero, so the polynomial is applied only
        // when a 1 is shifted out.
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

} // namespace

QByteArray hostileBaselineJpeg(QSize declared)
{
    return withFrameSize(smallJpeg(false), 0xC0, declared);
}

QByteArray hostileProgressiveJpeg(QSize declared)
{
    return withFrameSize(smallJpeg(true), 0xC2, declared);
}

// Clear is 256 and End of Information 257, so 100000000 100000001 and six padding zeros make 80 40
// 40. At 30000 x 30000 the tags promise 5,400,000,000 bytes of samples from these three.
QByteArray hostileLzwTiff(QSize declared)
{
    return writtenTiff([declared](TIFF *tiff) {
        setRgbTiffFields(tiff, declared, 16, COMPRESSION_LZW);
        // Written raw, so no strip of the declared size is ever held: the LZW codes Clear and
        // End of Information, nine bits each, most significant bit first.
        unsigned char strip[] = {0x80, 0x40, 0x40};
        return TIFFWriteRawStrip(tiff, 0, strip, tmsize_t(sizeof strip)) == tmsize_t(sizeof strip);
    });
}

QByteArray hostileRgbTiff(QSize declared)
{
    // libtiff records the true strip length, 48 bytes, so the false one is patched in after the
    // file is closed.
    const QByteArray written = writtenTiff([declared](TIFF *tiff) {
        setRgbTiffFields(tiff, declared, 8, COMPRESSION_NONE);
        std::vector<unsigned char> strip(size_t(kSmallSide) * 3, 200);
        return TIFFWriteRawStrip(tiff, 0, strip.data(), tmsize_t(strip.size())) == tmsize_t(strip.size());
    });
    // Needs 64 bits: 30000 x 30000 x 3 is 2,700,000,000, too much for an int. 40000 x 40000 would
    // claim 4,800,000,000 and is held at 4,294,967,295.
    const qint64 claimed = qint64(declared.width()) * declared.height() * 3;
    return withStripByteCount(written,
                              quint32(std::min<qint64>(claimed, std::numeric_limits<quint32>::max())));
}

QByteArray hostileJpegTiff(QSize declared)
{
    const QByteArray jpeg = hostileBaselineJpeg(declared);
    return writtenTiff([declared, &jpeg](TIFF *tiff) {
        TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, uint32_t(declared.width()));
        TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, uint32_t(declared.height()));
        TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, uint16_t(8));
        TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, uint16_t(3));
        TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_YCBCR);
        // Matches the 2 x 2 subsampling that jpeg_set_defaults chose for the embedded JPEG.
        TIFFSetField(tiff, TIFFTAG_YCBCRSUBSAMPLING, uint16_t(2), uint16_t(2));
        TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
        TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_JPEG);
        TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, uint32_t(declared.height()));
        auto *strip = reinterpret_cast<unsigned char *>(const_cast<char *>(jpeg.constData()));
        // An empty JPEG means the size patch failed; answering false makes the whole result empty.
        return !jpeg.isEmpty()
               && TIFFWriteRawStrip(tiff, 0, strip, tmsize_t(jpeg.size())) == tmsize_t(jpeg.size());
    });
}

QByteArray hostilePng(QSize declared)
{
    QImage small(kSmallSide, kSmallSide, QImage::Format_RGB888);
    for (int y = 0; y < kSmallSide; ++y)
        for (int x = 0; x < kSmallSide; ++x)
            small.setPixel(x, y, qRgb(x * 16, y * 16, (x * y) % 256));
    QByteArray png;
    QBuffer buffer(&png);
    if (!buffer.open(QIODevice::WriteOnly) || !small.save(&buffer, "PNG"))
        return QByteArray();
    // The header chunk follows the 8-byte signature: length, "IHDR", width, height, ... and its CRC.
    constexpr qsizetype header = 8 + 8;
    // The 13 header data bytes and 4 check bytes after offset 16 require at least 33 bytes.
    if (png.size() < header + 17 || png.mid(12, 4) != "IHDR")
        return QByteArray();
    putBigEndian32(png, header, quint32(declared.width()));
    putBigEndian32(png, header + 4, quint32(declared.height()));
    // Must follow both patches, because the check value covers offsets 12 to 28; it is stored at
    // 29.
    putBigEndian32(png, header + 13, pngCrc(png.mid(12, 4 + 13)));
    return png;
}

// A maker that failed keeps its entry, with empty bytes.
std::vector<HostileImage> hostileImages(QSize declared)
{
    return {
        {"baseline.jpg", hostileBaselineJpeg(declared)},
        {"progressive.jpg", hostileProgressiveJpeg(declared)},
        {"lzw.tif", hostileLzwTiff(declared)},
        {"rgb.tif", hostileRgbTiff(declared)},
        {"jpeg.tif", hostileJpegTiff(declared)},
        {"rgb.png", hostilePng(declared)},
    };
}

QByteArray halfJpegWithEndMarker(const QByteArray &jpeg)
{
    return jpeg.left(jpeg.size() / 2) + QByteArray("\xFF\xD9", 2);
}

QByteArray manyScanJpeg(int scans)
{
    constexpr int side = 64;
    constexpr int coefficients = 63;
    // One DC scan and two passes over 63 AC coefficients make 127, the most this script can
    // describe.
    if (scans < 2 || scans > 1 + 2 * coefficients)
        return QByteArray();
    // libjpeg reads the script while it compresses.
    std::vector<jpeg_scan_info> script(size_t(scans), jpeg_scan_info{});
    for (int i = 0; i < scans; ++i) {
        jpeg_scan_info &scan = script[size_t(i)];
        // The zeroed fields already select component 0 and, in scan 0, the DC coefficient at full
        // precision.
        scan.comps_in_scan = 1;
        if (i == 0)
            continue;
        // Scans 1 to 63 send their coefficient without its lowest bit (Al 1); later ones add that
        // bit (Ah 1, Al 0). Scan 64 refines coefficient 1 and scan 126 coefficient 63, each after
        // its first pass.
        const bool first = i <= coefficients;
        scan.Ss = scan.Se = first ? i : i - coefficients;
        scan.Ah = first ? 0 : 1;
        scan.Al = first ? 1 : 0;
    }
    return compressJpeg(
        QSize(side, side),
        true,
        [](int y, std::vector<JSAMPLE> &row) {
            for (int x = 0; x < side; ++x)
                row[size_t(x)] = JSAMPLE((x * 4 + y * 3) % 256);
        },
        [&script](jpeg_compress_struct &info) {
            info.scan_info = script.data();
            info.num_scans = int(script.size());
        });
}

QByteArray flatJpeg(QSize size, FlatJpegColour colour, bool progressive)
{
    return compressJpeg(
        size,
        colour == FlatJpegColour::Grey,
        [](int, std::vector<JSAMPLE> &row) { std::fill(row.begin(), row.end(), kFlatGrey); },
        [colour, progressive](jpeg_compress_struct &info) {
            info.optimize_coding = TRUE;
            // The defaults sample luma 2 x 2 against 1 x 1 chroma; lowering luma to 1 x 1 keeps
            // all three at full resolution.
            if (colour == FlatJpegColour::Full) {
                info.comp_info[0].h_samp_factor = 1;
                info.comp_info[0].v_samp_factor = 1;
            }
            if (progressive)
                jpeg_simple_progression(&info);
        });
}

QByteArray flatTiff(QSize size, int bitsPerSample, int compression)
{
    return writtenTiff([=](TIFF *tiff) {
        setRgbTiffFields(tiff, size, bitsPerSample, compression);
        // The quality tag belongs to the deflate codec, so libtiff accepts it only once the
        // compression is set.
        if (compression == COMPRESSION_ADOBE_DEFLATE)
            TIFFSetField(tiff, TIFFTAG_ZIPQUALITY, 9);
        // Mid grey in either depth.
        std::vector<unsigned char> row(size_t(size.width()) * 3 * size_t(bitsPerSample / 8), 0x80);
        for (int y = 0; y < size.height(); ++y) {
            // libtiff answers 1 for a written row; anything else ends the write, and the caller
            // gets an empty array.
            if (TIFFWriteScanline(tiff, row.data(), uint32_t(y), 0) != 1)
                return false;
        }
        return true;
    });
}

} // namespace orvella::test
