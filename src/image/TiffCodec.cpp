/*
 * Decodes, measures and encodes TIFF pictures through libtiff. For decoding and encoding, a
 * MemoryFile stands in for the file, and the callbacks below turn libtiff's reads, writes and
 * seeks into work on a QByteArray. readSize, decode, decodeThumbnail and encode each open a handle
 * that reports into a TiffErrors record of their own, and on the reading side corrupt() turns that
 * record into the failure returned. Both decoding calls end in decodeDirectory, which weighs the
 * current directory from its tags, then reads plain rows or libtiff's RGBA raster. The MemoryFile
 * and the record must outlive the handle, so they are declared before it.
 */
#include "image/TiffCodec.h"

#include "image/CodingFloor.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <tiffio.h>

#include <algorithm>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

namespace orvella {

namespace {

// libtiff packs a raster pixel into a 32-bit word with red in the lowest byte. Only on a
// little-endian machine does that word lie in memory as R, G, B, A, the byte order of the QImage
// raster that decodeDirectory hands to libtiff.
static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN, "libtiff's packed RGBA pixels are read as RGBA8888 bytes");

// A TIFF file in memory: read from the input bytes, or written into a growing output buffer.
struct MemoryFile
{
    // One of the two pointers is set, never both: input for decoding, output for encoding. Neither
    // array is owned, so the caller's array must stay alive while the handle is open.
    const QByteArray *input = nullptr;
    QByteArray *output = nullptr;
    // Shared by reading, writing and seeking. After a seek it may lie beyond the end.
    qint64 position = 0;

    qint64 size() const { return input ? input->size() : output->size(); }
};

// Copies from the position and advances it by what was copied, so a request that crosses the end
// is cut short: at position 90 of 100 bytes, a request for 20 gives 10 and the next one gives 0.
tmsize_t readMemory(thandle_t handle, void *buffer, tmsize_t count)
{
    auto *file = static_cast<MemoryFile *>(handle);
    if (!file->input || count < 0)
        return -1;
    // The position can be past the end after a seek; without the lower bound of 0 the length
    // handed to memcpy would be negative and turn huge as a size_t.
    const qint64 available = qMax<qint64>(0, file->input->size() - file->position);
    const qint64 n = qMin<qint64>(count, available);
    std::memcpy(buffer, file->input->constData() + file->position, size_t(n));
    file->position += n;
    return tmsize_t(n);
}

// Overwrites at the position and lengthens the buffer only when the write passes its end. libtiff
// goes back to fill in offsets near the start, and what lies behind such a write has to stay.
tmsize_t writeMemory(thandle_t handle, void *buffer, tmsize_t count)
{
    auto *file = static_cast<MemoryFile *>(handle);
    if (!file->output || count < 0)
        return -1;
    const qint64 end = file->position + count;
    if (end > file->output->size())
        file->output->resize(end);
    std::memcpy(file->output->data() + file->position, buffer, size_t(count));
    file->position = end;
    return count;
}

// Only SEEK_CUR and SEEK_END move the base; otherwise the offset counts from the start. The offset
// arrives unsigned, and the signed cast restores a backward step: toff_t(-4) with SEEK_CUR at
// position 10 leads to 6.
toff_t seekMemory(thandle_t handle, toff_t offset, int whence)
{
    auto *file = static_cast<MemoryFile *>(handle);
    qint64 base = 0;
    if (whence == SEEK_CUR)
        base = file->position;
    else if (whence == SEEK_END)
        base = file->size();
    const qint64 target = base + qint64(offset);
    // A target before the start is refused and leaves the position as it was.
    if (target < 0)
        return toff_t(-1);
    file->position = target;
    return toff_t(target);
}

int closeMemory(thandle_t)
{
    // There is nothing to release, as the byte array belongs to the caller.
    return 0;
}

toff_t sizeOfMemory(thandle_t handle)
{
    return toff_t(static_cast<MemoryFile *>(handle)->size());
}

// What libtiff reported while a file was open.
struct TiffErrors
{
    QString first;
    // libtiff refused an allocation above the open options' limit.
    bool beyondBudget = false;
};

// Runs for each error on a handle opened with these options. Returning 1 tells libtiff that the
// message has been dealt with, so its global handler does not print it as well.
int keepFirstError(TIFF *, void *userData, const char *, const char *format, va_list arguments)
{
    auto *errors = static_cast<TiffErrors *>(userData);
    char text[512];
    // A longer message is cut at 511 characters but still terminated, which the search below
    // relies on.
    std::vsnprintf(text, sizeof text, format, arguments);
    // libtiff's own wording for the allocations that its open options' limit refuses.
    if (std::strstr(text, "byte limit defined in open options"))
        errors->beyondBudget = true;
    // Later messages are often mere consequences of the first, so they do not replace it. The
    // budget flag above is set by a matching message wherever it comes in the sequence.
    if (errors->first.isEmpty())
        errors->first = QString::fromLocal8Bit(text);
    return 1;
}

int ignoreWarning(TIFF *, void *, const char *, const char *, va_list)
{
    return 1;
}

using TiffHandle = std::unique_ptr<TIFF, decltype(&TIFFClose)>;

using OpenOptions = std::unique_ptr<TIFFOpenOptions, decltype(&TIFFOpenOptionsFree)>;

// Errors go to the record; with a budget, no single allocation may exceed its memory.
OpenOptions openOptions(TiffErrors &errors, const DecodeBudget *budget)
{
    OpenOptions options(TIFFOpenOptionsAlloc(), &TIFFOpenOptionsFree);
    // libtiff keeps the address of the record and writes to it until the handle is closed.
    TIFFOpenOptionsSetErrorHandlerExtR(options.get(), keepFirstError, &errors);
    TIFFOpenOptionsSetWarningHandlerExtR(options.get(), ignoreWarning, nullptr);
    // Encoding passes no budget, so its allocations keep libtiff's default of no limit.
    if (budget)
        TIFFOpenOptionsSetMaxSingleMemAlloc(options.get(), tmsize_t(budget->maxMemoryBytes()));
    return options;
}

TiffHandle openMemory(MemoryFile &file, const char *mode, TiffErrors &errors, const DecodeBudget *budget)
{
    // The options are needed only during the open, since libtiff copies their values into the
    // handle; they can be freed when this function returns.
    const OpenOptions options = openOptions(errors, budget);
    // The two null pointers take the place of the map and unmap callbacks, so the data passes
    // through readMemory. When the open fails the result is a null handle, for which unique_ptr
    // does not call TIFFClose.
    return TiffHandle(TIFFClientOpenExt("memory",
                                        mode,
                                        &file,
                                        readMemory,
                                        writeMemory,
                                        seekMemory,
                                        closeMemory,
                                        sizeOfMemory,
                                        nullptr,
                                        nullptr,
                                        options.get()),
                      &TIFFClose);
}

// Corrupt, unless libtiff refused an allocation above the budget.
ImageFailure corrupt(const TiffErrors &errors, const char *fallback)
{
    // libtiff can fail without having reported anything; the fallback then gives the failure its
    // text.
    const QString text = errors.first.isEmpty() ? QString::fromLatin1(fallback) : errors.first;
    if (errors.beyondBudget)
        return ImageFailure::tooBig(QStringLiteral("more memory than the decode budget: ") + text);
    return ImageFailure::corrupt(text);
}

// QSize stores its sides as int, so a larger unsigned side would turn negative in the cast.
constexpr uint32_t kLargestTiffSide = std::numeric_limits<int>::max();

// Gives a size whose sides both lie between 1 and kLargestTiffSide, or nothing. The arithmetic
// further down relies on sides that are neither zero nor negative.
std::optional<QSize> directorySize(TIFF *tiff)
{
    uint32_t width = 0;
    uint32_t height = 0;
    if (TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &width) != 1
        || TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &height) != 1 || width == 0 || height == 0
        || width > kLargestTiffSide || height > kLargestTiffSide)
        return std::nullopt;
    return QSize(int(width), int(height));
}

// What the current directory's pixels take to decode, read from its tags.
struct DirectoryLayout
{
    QSize size;
    uint16_t samples = 1;
    uint16_t bits = 1;
    uint16_t photometric = PHOTOMETRIC_MINISBLACK;
    uint16_t planar = PLANARCONFIG_CONTIG;
    uint16_t compression = COMPRESSION_NONE;
    uint16_t extraCount = 0;
    bool unassociatedAlpha = false;
    bool tiled = false;
    // The rows and columns of one strip or tile.
    QSize strile;

    // Any extra sample counts as alpha here, whatever type the file gives it.
    bool hasAlpha() const { return extraCount > 0; }
    bool grey() const
    {
        // Extra samples are taken off first, so grey with alpha is grey too: 2 samples less 1
        // extra leaves 1.
        return (photometric == PHOTOMETRIC_MINISBLACK || photometric == PHOTOMETRIC_MINISWHITE)
               && samples - extraCount == 1;
    }
    // Plain 8-bit pixels in strips are read a row at a time as stored, so unassociated alpha
    // survives exactly; libtiff's RGBA interface premultiplies it.
    bool readByRows() const
    {
        // These are the layouts whose stored bytes are already the values wanted. White-is-zero
        // grey is left to the RGBA interface, because its stored values run the other way, and so
        // are tiles, separate planes and other bit depths.
        return bits == 8 && planar == PLANARCONFIG_CONTIG && !tiled
               && ((photometric == PHOTOMETRIC_RGB && (samples == 3 || (samples == 4 && unassociatedAlpha)))
                   || (photometric == PHOTOMETRIC_MINISBLACK && samples == 1));
    }
};

DirectoryLayout directoryLayout(TIFF *tiff, const QSize &size)
{
    DirectoryLayout layout;
    layout.size = size;
    uint16_t *extraTypes = nullptr;
    TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLESPERPIXEL, &layout.samples);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_EXTRASAMPLES, &layout.extraCount, &extraTypes);
    // libtiff has no default for this tag, so when the file lacks it the struct's black-is-zero
    // value stays.
    TIFFGetField(tiff, TIFFTAG_PHOTOMETRIC, &layout.photometric);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_BITSPERSAMPLE, &layout.bits);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_PLANARCONFIG, &layout.planar);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_COMPRESSION, &layout.compression);
    // The count is tested first because extraTypes may still be null when there are no extra
    // samples. A single extra sample of unspecified type is treated as unassociated alpha too.
    layout.unassociatedAlpha = layout.extraCount == 1 && extraTypes[0] != EXTRASAMPLE_ASSOCALPHA;
    layout.tiled = TIFFIsTiled(tiff);
    if (layout.tiled) {
        uint32_t width = 0;
        uint32_t height = 0;
        TIFFGetField(tiff, TIFFTAG_TILEWIDTH, &width);
        TIFFGetField(tiff, TIFFTAG_TILELENGTH, &height);
        // Both sides are cut to what an int holds, so that an absurd tile size stays a large
        // positive number for decodeMemory to weigh.
        layout.strile = QSize(int(std::min<uint32_t>(width, kLargestTiffSide)),
                              int(std::min<uint32_t>(height, kLargestTiffSide)));
    } else {
        uint32_t rows = 0;
        TIFFGetFieldDefaulted(tiff, TIFFTAG_ROWSPERSTRIP, &rows);
        // Without the tag, libtiff's default is the largest 32-bit number, meaning one strip for
        // the whole picture. Cutting it to the height makes a 100 x 50 picture without the tag one
        // strip of 100 x 50.
        layout.strile = QSize(size.width(), int(std::min<uint32_t>(rows, uint32_t(size.height()))));
    }
    return layout;
}

// The bytes of the current directory's strips or tiles that the file holds, each counted up to
// the end of the file whatever its byte count claims, and the most one of them holds.
struct StoredStriles
{
    qint64 total = 0;
    qint64 largest = 0;
};

StoredStriles storedStriles(TIFF *tiff, const DirectoryLayout &layout, qint64 fileSize)
{
    StoredStriles stored;
    const uint32_t count = layout.tiled ? TIFFNumberOfTiles(tiff) : TIFFNumberOfStrips(tiff);
    for (uint32_t strile = 0; strile < count; ++strile) {
        // The offset is cut to the file size first, so the subtraction below cannot wrap around.
        // In a file of 1000 bytes, a strip at 900 claiming 500 bytes counts as 100, and one at
        // 2000 counts as 0.
        const uint64_t offset = std::min<uint64_t>(TIFFGetStrileOffset(tiff, strile), uint64_t(fileSize));
        const qint64 held
            = qint64(std::min<uint64_t>(TIFFGetStrileByteCount(tiff, strile), uint64_t(fileSize) - offset));
        stored.total += held;
        stored.largest = std::max(stored.largest, held);
    }
    return stored;
}

// The bytes the strips or tiles decode to.
qint64 decodedBytes(TIFF *tiff, const DirectoryLayout &layout)
{
    // Tiles at the right and bottom edges decode to their full size: a 100 x 100 picture of 8-bit
    // grey in 64 x 64 tiles comes to 4 x 4096 = 16384 bytes, not 10000.
    if (layout.tiled)
        return qint64(TIFFTileSize64(tiff)) * TIFFNumberOfTiles(tiff);
    // With separate planes a libtiff scanline covers one sample only, so the planes have to be
    // multiplied in. With interleaved samples it already covers them all.
    const qint64 planes = layout.planar == PLANARCONFIG_SEPARATE ? layout.samples : 1;
    return qint64(TIFFScanlineSize64(tiff)) * layout.size.height() * planes;
}

// What the decode holds at once: the picture it returns (and, through libtiff's RGBA interface,
// the RGBA raster it is made from), the decoded samples of one strip or tile, and the stored
// bytes of one.
qint64 decodeMemory(const DirectoryLayout &layout, const StoredStriles &stored)
{
    const qint64 pixels = qint64(layout.size.width()) * layout.size.height();
    // QImage pads each 8-bit grey row to a multiple of four bytes: a width of 101 takes 104.
    const qint64 greyRows = qint64((layout.size.width() + 3) / 4 * 4) * layout.size.height();
    if (layout.readByRows())
        return (layout.samples == 1 ? greyRows : pixels * 4) + qint64(layout.size.width()) * layout.samples
               + stored.largest;
    // Bits are rounded up to whole bytes for each sample, so 12 bits count as 2 bytes and 1 bit
    // counts as 1.
    const qint64 strileSamples
        = qint64(layout.strile.width()) * layout.strile.height() * layout.samples * ((layout.bits + 7) / 8);
    // For a 100 x 50 picture of 16-bit grey in one strip this is 20000 for the raster, 5000 for
    // the grey copy and 10000 for the samples, plus the largest stored strip.
    return pixels * 4 + (layout.grey() && !layout.hasAlpha() ? greyRows : 0) + strileSamples + stored.largest;
}

ImageFailure noPictureMemory(const QSize &size)
{
    return ImageFailure::outOfMemory(
        QStringLiteral("no memory for a %1 x %2 picture").arg(size.width()).arg(size.height()));
}

// The current directory's pixels. Before anything is allocated for them, the directory is
// weighed: its declared size against the pixel limit, the bytes its strips or tiles hold in the
// file against the least its coding gives that picture from, and what the decode holds at once
// against the memory budget.
ImageResult<QImage>
decodeDirectory(TIFF *tiff, const TiffErrors &errors, const DecodeBudget &budget, qint64 fileSize)
{
    // Works on whichever directory is current in the handle, so decodeThumbnail can select a
    // sub-directory before calling it.
    const std::optional<QSize> size = directorySize(tiff);
    if (!size)
        return corrupt(errors, "no image size in the TIFF directory");
    if (!budget.allows(*size))
        return budget.refusal(*size);
    const DirectoryLayout layout = directoryLayout(tiff, *size);
    const StoredStriles stored = storedStriles(tiff, layout, fileSize);
    // When CodingFloor gives no floor, this check is skipped and the memory check alone decides.
    if (const std::optional<qint64> floor
        = CodingFloor::tiff(layout.compression, decodedBytes(tiff, layout), *size);
        floor && stored.total < *floor)
        return CodingFloor::shortfall("TIFF", stored.total, *size, *floor);
    if (const qint64 needed = decodeMemory(layout, stored); !budget.holds(needed))
        return budget.memoryRefusal(*size, needed);

    if (layout.readByRows()) {
        if (layout.samples == 3) {
            QImage image(*size, QImage::Format_RGB32);
            if (image.isNull())
                return noPictureMemory(*size);
            // A stored pixel has three bytes and an RGB32 pixel four, so rows cannot be read
            // straight into the image. The buffer is at least three bytes for each column, because
            // the inner loop reads that many whatever scanline size libtiff reports.
            std::vector<uchar> row(
                std::max<size_t>(size_t(TIFFScanlineSize64(tiff)), size_t(size->width()) * 3));
            // Rows are asked for from the top down, the order in which a compressed strip can be
            // decoded without starting it again.
            for (int y = 0; y < size->height(); ++y) {
                if (TIFFReadScanline(tiff, row.data(), uint32_t(y), 0) != 1)
                    return corrupt(errors, "unreadable TIFF pixels");
                auto *out = reinterpret_cast<QRgb *>(image.scanLine(y));
                for (int x = 0; x < size->width(); ++x)
                    out[x] = qRgb(row[size_t(x) * 3], row[size_t(x) * 3 + 1], row[size_t(x) * 3 + 2]);
            }
            return image;
        }
        // Here a stored pixel is as wide as one in the image, one byte for grey and four for RGBA,
        // so libtiff writes each row directly into the scan line.
        QImage image(*size, layout.samples == 1 ? QImage::Format_Grayscale8 : QImage::Format_RGBA8888);
        if (image.isNull())
            return noPictureMemory(*size);
        for (int y = 0; y < size->height(); ++y) {
            if (TIFFReadScanline(tiff, image.scanLine(y), uint32_t(y), 0) != 1)
                return corrupt(errors, "unreadable TIFF pixels");
        }
        if (layout.samples == 1)
            return image;
        // Converted where it lies: both layouts take four bytes a pixel.
        return std::move(image).convertToFormat(QImage::Format_ARGB32);
    }

    // libtiff reads the picture a strip or tile at a time into the raster.
    QImage rgba(*size, QImage::Format_RGBA8888_Premultiplied);
    if (rgba.isNull())
        return noPictureMemory(*size);
    // The top-left orientation makes the raster's first row the top of the picture, as in QImage;
    // libtiff would otherwise start at the bottom. The last argument stops at the first error, so
    // a damaged file fails instead of giving a partly filled picture.
    if (!TIFFReadRGBAImageOriented(tiff,
                                   uint32_t(size->width()),
                                   uint32_t(size->height()),
                                   reinterpret_cast<uint32_t *>(rgba.bits()),
                                   ORIENTATION_TOPLEFT,
                                   1))
        return corrupt(errors, "unreadable TIFF pixels");
    // The raster is still held while the grey copy is made, which is why decodeMemory counts both.
    if (layout.grey() && !layout.hasAlpha())
        return rgba.convertToFormat(QImage::Format_Grayscale8);
    // ARGB32 holds straight alpha, so the conversion divides out the premultiplication of the
    // raster. Without extra samples the alpha carries nothing and is dropped.
    return std::move(rgba).convertToFormat(layout.hasAlpha() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
}

} // namespace

bool TiffCodec::looksLikeTiff(const QByteArray &bytes)
{
    return bytes.startsWith("II*\0") || bytes.startsWith("MM\0*") || bytes.startsWith("II+\0")
           || bytes.startsWith("MM\0+");
}

ImageResult<QSize> TiffCodec::readSize(const QString &path, const DecodeBudget &budget)
{
    // Opened only to learn whether the file can be read at all: QFile gives the system's reason,
    // and a missing or locked file is then reported as an input error, not as a corrupt picture.
    QFile probe(path);
    if (!probe.open(QIODevice::ReadOnly))
        return ImageFailure::inputOutput(probe.errorString());
    probe.close();

    TiffErrors errors;
    const OpenOptions options = openOptions(errors, &budget);
    // "m": no memory mapping; a mapped file cut short under us would end the process.
    const TiffHandle tiff(TIFFOpenExt(QFile::encodeName(path).constData(), "rm", options.get()), &TIFFClose);
    if (!tiff)
        return corrupt(errors, "not a TIFF file");
    // The size is returned without being held against the pixel limit; here the budget only bounds
    // libtiff's single allocations.
    const std::optional<QSize> size = directorySize(tiff.get());
    if (!size)
        return corrupt(errors, "no image size in the TIFF directory");
    return *size;
}

ImageResult<QImage> TiffCodec::decode(const QByteArray &bytes, const DecodeBudget &budget)
{
    MemoryFile file;
    file.input = &bytes;
    TiffErrors errors;
    const TiffHandle tiff = openMemory(file, "rm", errors, &budget);
    if (!tiff)
        return corrupt(errors, "not a TIFF file");
    return decodeDirectory(tiff.get(), errors, budget, bytes.size());
}

ImageResult<QImage> TiffCodec::decodeThumbnail(const QByteArray &bytes, const DecodeBudget &budget)
{
    MemoryFile file;
    file.input = &bytes;
    TiffErrors errors;
    const TiffHandle tiff = openMemory(file, "rm", errors, &budget);
    if (!tiff)
        return corrupt(errors, "not a TIFF file");
    // The tag is a set of bits, so the reduced-image bit is tested by itself and the others may be
    // set as well.
    uint32_t subfileType = 0;
    if (TIFFGetField(tiff.get(), TIFFTAG_SUBFILETYPE, &subfileType) == 1
        && (subfileType & FILETYPE_REDUCEDIMAGE))
        return decodeDirectory(tiff.get(), errors, budget, bytes.size());
    uint16_t childCount = 0;
    toff_t *children = nullptr;
    // The array of offsets belongs to libtiff and must not be freed here. A file without
    // sub-directories is no failure, hence the null picture.
    if (TIFFGetField(tiff.get(), TIFFTAG_SUBIFD, &childCount, &children) != 1 || childCount == 0)
        return QImage();
    // On success the child becomes the current directory, the one decodeDirectory reads. A child
    // that cannot be opened or has no usable size counts as no thumbnail, whereas damaged pixels
    // further on are a failure.
    if (!TIFFSetSubDirectory(tiff.get(), children[0]) || !directorySize(tiff.get()))
        return QImage();
    return decodeDirectory(tiff.get(), errors, budget, bytes.size());
}

ImageResult<QByteArray> TiffCodec::encode(const QImage &image)
{
    if (image.isNull())
        return ImageFailure::invalidArgument(QStringLiteral("no picture to encode"));
    // An indexed or one-bit picture whose colours are all grey is stored as grey. A 32-bit picture
    // that merely looks grey fails the depth test and is stored as RGB.
    const bool grey = image.format() == QImage::Format_Grayscale8
                      || (image.isGrayscale() && !image.hasAlphaChannel() && image.depth() <= 8);
    const bool alpha = !grey && image.hasAlphaChannel();
    const QImage pixels = image.convertToFormat(grey    ? QImage::Format_Grayscale8
                                                : alpha ? QImage::Format_RGBA8888
                                                        : QImage::Format_RGB888);
    if (pixels.isNull())
        return ImageFailure::outOfMemory(QStringLiteral("no memory to convert the picture"));

    QByteArray bytes;
    MemoryFile file;
    file.output = &bytes;
    TiffErrors errors;
    // A reference, not a copy, so it shows messages that libtiff reports later on.
    const QString &error = errors.first;
    {
        // The inner block closes the handle before the bytes are returned, so anything libtiff
        // still writes while closing reaches the buffer first.
        const TiffHandle tiff = openMemory(file, "w", errors, nullptr);
        if (!tiff)
            return ImageFailure::inputOutput(error);
        const uint16_t samples = grey ? 1 : alpha ? 4 : 3;
        // TIFFSetField takes variable arguments and cannot convert them, so each value is given in
        // the type its tag expects.
        TIFFSetField(tiff.get(), TIFFTAG_IMAGEWIDTH, uint32_t(pixels.width()));
        TIFFSetField(tiff.get(), TIFFTAG_IMAGELENGTH, uint32_t(pixels.height()));
        TIFFSetField(tiff.get(), TIFFTAG_BITSPERSAMPLE, uint16_t(8));
        TIFFSetField(tiff.get(), TIFFTAG_SAMPLESPERPIXEL, samples);
        TIFFSetField(tiff.get(), TIFFTAG_PHOTOMETRIC, grey ? PHOTOMETRIC_MINISBLACK : PHOTOMETRIC_RGB);
        TIFFSetField(tiff.get(), TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
        TIFFSetField(tiff.get(), TIFFTAG_COMPRESSION, COMPRESSION_NONE);
        // libtiff works out the default number of rows from the size of a scanline, so width,
        // bits, samples and planar layout have to be set before this.
        TIFFSetField(tiff.get(), TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize(tiff.get(), 0));
        if (alpha) {
            const uint16_t extra[] = {EXTRASAMPLE_UNASSALPHA};
            TIFFSetField(tiff.get(), TIFFTAG_EXTRASAMPLES, uint16_t(1), extra);
        }
        // libtiff takes just the bytes of one scanline, leaving out QImage's row padding: 5 RGB
        // pixels give 15 bytes of a 16-byte row.
        for (int y = 0; y < pixels.height(); ++y) {
            if (TIFFWriteScanline(tiff.get(), const_cast<uchar *>(pixels.constScanLine(y)), uint32_t(y), 0)
                != 1)
                return ImageFailure::inputOutput(error.isEmpty() ? QStringLiteral("TIFF write failed")
                                                                 : error);
        }
        if (!TIFFWriteDirectory(tiff.get()))
            return ImageFailure::inputOutput(error.isEmpty() ? QStringLiteral("TIFF write failed") : error);
    }
    return bytes;
}

} // namespace orvella
