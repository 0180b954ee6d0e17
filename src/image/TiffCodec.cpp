#include "image/TiffCodec.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <tiffio.h>

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>

namespace orvella {

namespace {

static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN, "libtiff's packed RGBA pixels are read as RGBA8888 bytes");

// A TIFF file in memory: read from the input bytes, or written into a growing output buffer.
struct MemoryFile
{
    const QByteArray *input = nullptr;
    QByteArray *output = nullptr;
    qint64 position = 0;

    qint64 size() const { return input ? input->size() : output->size(); }
};

tmsize_t readMemory(thandle_t handle, void *buffer, tmsize_t count)
{
    auto *file = static_cast<MemoryFile *>(handle);
    if (!file->input || count < 0)
        return -1;
    const qint64 available = qMax<qint64>(0, file->input->size() - file->position);
    const qint64 n = qMin<qint64>(count, available);
    std::memcpy(buffer, file->input->constData() + file->position, size_t(n));
    file->position += n;
    return tmsize_t(n);
}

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

toff_t seekMemory(thandle_t handle, toff_t offset, int whence)
{
    auto *file = static_cast<MemoryFile *>(handle);
    qint64 base = 0;
    if (whence == SEEK_CUR)
        base = file->position;
    else if (whence == SEEK_END)
        base = file->size();
    const qint64 target = base + qint64(offset);
    if (target < 0)
        return toff_t(-1);
    file->position = target;
    return toff_t(target);
}

int closeMemory(thandle_t)
{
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

int keepFirstError(TIFF *, void *userData, const char *, const char *format, va_list arguments)
{
    auto *errors = static_cast<TiffErrors *>(userData);
    char text[512];
    std::vsnprintf(text, sizeof text, format, arguments);
    // libtiff's own wording for the allocations that its open options' limit refuses.
    if (std::strstr(text, "byte limit defined in open options"))
        errors->beyondBudget = true;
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
    TIFFOpenOptionsSetErrorHandlerExtR(options.get(), keepFirstError, &errors);
    TIFFOpenOptionsSetWarningHandlerExtR(options.get(), ignoreWarning, nullptr);
    if (budget)
        TIFFOpenOptionsSetMaxSingleMemAlloc(options.get(), tmsize_t(budget->maxMemoryBytes()));
    return options;
}

TiffHandle openMemory(MemoryFile &file, const char *mode, TiffErrors &errors, const DecodeBudget *budget)
{
    const OpenOptions options = openOptions(errors, budget);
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
    const QString text = errors.first.isEmpty() ? QString::fromLatin1(fallback) : errors.first;
    if (errors.beyondBudget)
        return ImageFailure::tooBig(QStringLiteral("more memory than the decode budget: ") + text);
    return ImageFailure::corrupt(text);
}

std::optional<QSize> directorySize(TIFF *tiff)
{
    uint32_t width = 0;
    uint32_t height = 0;
    constexpr uint32_t kLargest = std::numeric_limits<int>::max();
    if (TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &width) != 1
        || TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &height) != 1 || width == 0 || height == 0
        || width > kLargest || height > kLargest)
        return std::nullopt;
    return QSize(int(width), int(height));
}

// The current directory's pixels.
ImageResult<QImage> decodeDirectory(TIFF *tiff, const TiffErrors &errors, const DecodeBudget &budget)
{
    const std::optional<QSize> size = directorySize(tiff);
    if (!size)
        return corrupt(errors, "no image size in the TIFF directory");
    if (!budget.allows(*size))
        return budget.refusal(*size);
    uint16_t samples = 1;
    uint16_t photometric = PHOTOMETRIC_MINISBLACK;
    uint16_t extraCount = 0;
    uint16_t *extraTypes = nullptr;
    TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLESPERPIXEL, &samples);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_EXTRASAMPLES, &extraCount, &extraTypes);
    TIFFGetField(tiff, TIFFTAG_PHOTOMETRIC, &photometric);
    const bool hasAlpha = extraCount > 0;
    const bool grey = (photometric == PHOTOMETRIC_MINISBLACK || photometric == PHOTOMETRIC_MINISWHITE)
                      && samples - extraCount == 1;

    uint16_t bits = 1;
    uint16_t planar = PLANARCONFIG_CONTIG;
    TIFFGetFieldDefaulted(tiff, TIFFTAG_BITSPERSAMPLE, &bits);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_PLANARCONFIG, &planar);
    const bool unassociated = hasAlpha && extraCount == 1 && extraTypes[0] != EXTRASAMPLE_ASSOCALPHA;
    // Plain 8-bit pixels are read as stored, so unassociated alpha survives exactly; libtiff's
    // RGBA interface below premultiplies it.
    if (bits == 8 && planar == PLANARCONFIG_CONTIG && !TIFFIsTiled(tiff)
        && ((photometric == PHOTOMETRIC_RGB && (samples == 3 || (samples == 4 && unassociated)))
            || (photometric == PHOTOMETRIC_MINISBLACK && samples == 1))) {
        const QImage::Format stored = samples == 1   ? QImage::Format_Grayscale8
                                      : samples == 3 ? QImage::Format_RGB888
                                                     : QImage::Format_RGBA8888;
        QImage image(*size, stored);
        if (image.isNull()) {
            return ImageFailure::outOfMemory(
                QStringLiteral("no memory for a %1 x %2 picture").arg(size->width()).arg(size->height()));
        }
        for (int y = 0; y < size->height(); ++y) {
            if (TIFFReadScanline(tiff, image.scanLine(y), uint32_t(y), 0) != 1)
                return corrupt(errors, "unreadable TIFF pixels");
        }
        if (samples == 1)
            return image;
        return image.convertToFormat(samples == 4 ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    }

    QImage rgba(*size, QImage::Format_RGBA8888_Premultiplied);
    if (rgba.isNull()) {
        return ImageFailure::outOfMemory(
            QStringLiteral("no memory for a %1 x %2 picture").arg(size->width()).arg(size->height()));
    }
    if (!TIFFReadRGBAImageOriented(tiff,
                                   uint32_t(size->width()),
                                   uint32_t(size->height()),
                                   reinterpret_cast<uint32_t *>(rgba.bits()),
                                   ORIENTATION_TOPLEFT,
                                   1))
        return corrupt(errors, "unreadable TIFF pixels");
    if (grey && !hasAlpha)
        return rgba.convertToFormat(QImage::Format_Grayscale8);
    return rgba.convertToFormat(hasAlpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
}

} // namespace

bool TiffCodec::looksLikeTiff(const QByteArray &bytes)
{
    return bytes.startsWith("II*\0") || bytes.startsWith("MM\0*") || bytes.startsWith("II+\0")
           || bytes.startsWith("MM\0+");
}

ImageResult<QSize> TiffCodec::readSize(const QString &path, const DecodeBudget &budget)
{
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
    return decodeDirectory(tiff.get(), errors, budget);
}

ImageResult<QImage> TiffCodec::decodeThumbnail(const QByteArray &bytes, const DecodeBudget &budget)
{
    MemoryFile file;
    file.input = &bytes;
    TiffErrors errors;
    const TiffHandle tiff = openMemory(file, "rm", errors, &budget);
    if (!tiff)
        return corrupt(errors, "not a TIFF file");
    uint32_t subfileType = 0;
    if (TIFFGetField(tiff.get(), TIFFTAG_SUBFILETYPE, &subfileType) == 1
        && (subfileType & FILETYPE_REDUCEDIMAGE))
        return decodeDirectory(tiff.get(), errors, budget);
    uint16_t childCount = 0;
    toff_t *children = nullptr;
    if (TIFFGetField(tiff.get(), TIFFTAG_SUBIFD, &childCount, &children) != 1 || childCount == 0)
        return QImage();
    if (!TIFFSetSubDirectory(tiff.get(), children[0]) || !directorySize(tiff.get()))
        return QImage();
    return decodeDirectory(tiff.get(), errors, budget);
}

ImageResult<QByteArray> TiffCodec::encode(const QImage &image)
{
    if (image.isNull())
        return ImageFailure::invalidArgument(QStringLiteral("no picture to encode"));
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
    const QString &error = errors.first;
    {
        const TiffHandle tiff = openMemory(file, "w", errors, nullptr);
        if (!tiff)
            return ImageFailure::inputOutput(error);
        const uint16_t samples = grey ? 1 : alpha ? 4 : 3;
        TIFFSetField(tiff.get(), TIFFTAG_IMAGEWIDTH, uint32_t(pixels.width()));
        TIFFSetField(tiff.get(), TIFFTAG_IMAGELENGTH, uint32_t(pixels.height()));
        TIFFSetField(tiff.get(), TIFFTAG_BITSPERSAMPLE, uint16_t(8));
        TIFFSetField(tiff.get(), TIFFTAG_SAMPLESPERPIXEL, samples);
        TIFFSetField(tiff.get(), TIFFTAG_PHOTOMETRIC, grey ? PHOTOMETRIC_MINISBLACK : PHOTOMETRIC_RGB);
        TIFFSetField(tiff.get(), TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
        TIFFSetField(tiff.get(), TIFFTAG_COMPRESSION, COMPRESSION_NONE);
        TIFFSetField(tiff.get(), TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize(tiff.get(), 0));
        if (alpha) {
            const uint16_t extra[] = {EXTRASAMPLE_UNASSALPHA};
            TIFFSetField(tiff.get(), TIFFTAG_EXTRASAMPLES, uint16_t(1), extra);
        }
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
