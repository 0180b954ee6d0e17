/*
 * Decodes pictures from files, streams and zip entries into QImage, and writes them as JPEG or
 * TIFF, plain or zipped. File contents are read whole, and decodeBytes picks a decoder from their
 * leading bytes. Failures travel as values, and their kind decides what is logged, whether a
 * fallback is tried and whether a missing thumbnail counts as an error. Plain saves share
 * writeAtomically, which commits only after the encoder has reported success. No state is kept
 * between calls.
 */
#include "image/ImageUtils.h"

#include "image/ImageMetadata.h"
#include "image/ImageSignature.h"
#include "image/JpegCodec.h"
#include "image/PngHeader.h"
#include "image/TiffCodec.h"
#include "base/ArchiveBudget.h"
#include "base/Console.h"
#include "base/ZipReader.h"
#include "base/ZipWriter.h"
#include "base/SaveFile.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QTemporaryDir>

#include <functional>

namespace orvella {

namespace {

constexpr float kFallbackQuality = 0.9f;

ImageResult<QByteArray> readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return ImageFailure::inputOutput(IoStatus::describe(path, file.errorString()));
    QByteArray bytes = file.readAll();
    // readAll returns whatever it got before an error, so only the error state tells a cut-off
    // read from a complete one.
    if (file.error() != QFileDevice::NoError)
        return ImageFailure::inputOutput(IoStatus::describe(path, file.errorString()));
    return bytes;
}

ImageResult<QImage> decodeBytes(const QByteArray &bytes, const QString &what)
{
    if (ImageSignature::looksLikeJpeg(bytes))
        return JpegCodec::decode(bytes);
    if (TiffCodec::looksLikeTiff(bytes))
        return TiffCodec::decode(bytes);
    // This check has to precede reader.read(), which allocates the pixels; a refusal here costs no
    // picture memory.
    if (const ImageStatus weighed = PngHeader::weigh(bytes, DecodeBudget::fromPreferences()); !weighed)
        return weighed.failure();
    QBuffer buffer;
    buffer.setData(bytes);
    QImageReader reader(&buffer);
    QImage image = reader.read();
    // A format that Qt cannot read ends up here too, so Corrupt also covers unsupported files.
    if (image.isNull())
        return ImageFailure::corrupt(IoStatus::describe(what, reader.errorString()));
    return image;
}

// The decoder's own report, then the single failure that callers of getJpeg see.
ImageResult<QImage> decodeJpegBytes(const QByteArray &bytes)
{
    ImageResult<QImage> image = JpegCodec::decode(bytes);
    if (image)
        return image;
    switch (image.failure().kind()) {
    // These two kinds keep their own message and are not logged. The others are logged in detail
    // and returned with a fixed text, but their kind survives for getImage to test.
    case ImageFailure::Kind::OutOfMemory:
    case ImageFailure::Kind::TooBig:
        return image;
    case ImageFailure::Kind::InputOutput:
        Console::log(image.errorMessage());
        break;
    default:
        Console::log(QStringLiteral(" COULD NOT OPEN JPEG IMAGE ") + image.errorMessage());
        break;
    }
    return ImageFailure(image.failure().kind(), QStringLiteral("COULD NOT OPEN JPEG FILE "));
}

// The callback receives the open file and must return any failure, since its status alone decides
// between cancel and commit. It must leave the device open for the commit.
ImageStatus writeAtomically(const QString &path, const std::function<ImageStatus(QIODevice *)> &write)
{
    SaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return ImageFailure::inputOutput(IoStatus::describe(path, file.errorString()));
    const ImageStatus written = write(&file);
    if (!written) {
        file.cancelWriting();
        return written;
    }
    if (!file.commit())
        return ImageFailure::inputOutput(IoStatus::describe(path, file.errorString()));
    return ImageStatus();
}

ImageStatus writeBytesAtomically(const QString &path, const QByteArray &bytes)
{
    return writeAtomically(path, [&](QIODevice *device) -> ImageStatus {
        // Comparing with the full size catches a short write as well as the -1 of an outright
        // error.
        if (device->write(bytes) != bytes.size())
            return ImageFailure::inputOutput(IoStatus::describe(path, device->errorString()));
        return ImageStatus();
    });
}

} // namespace

ImageResult<QImage> ImageUtils::getJpeg(QIODevice *stream)
{
    if (!stream)
        return ImageFailure::invalidArgument(QStringLiteral("no stream to read the JPEG from"));
    // An open stream is read from its current position, a closed one is opened first. Both are
    // closed after reading, so the caller cannot read on.
    if (!stream->isOpen() && !stream->open(QIODevice::ReadOnly)) {
        Console::log(stream->errorString());
        return ImageFailure::inputOutput(QStringLiteral("COULD NOT OPEN JPEG FILE "));
    }
    const QByteArray bytes = stream->readAll();
    stream->close();
    return decodeJpegBytes(bytes);
}

// Tries the bytes as JPEG whatever their signature, which may leave a log line even if the load
// then succeeds. After a failure other than TooBig, the fallback decodes by signature, encodes the
// picture as JPEG at quality 0.9 and decodes that, so a TIFF or PNG loaded this way carries JPEG
// losses.
ImageResult<QImage> ImageUtils::getImage(const QString &file)
{
    const ImageResult<QByteArray> bytes = readFile(file);
    if (bytes) {
        // A file refused as too big stays refused: the fallback would decode the same header.
        ImageResult<QImage> jpeg = decodeJpegBytes(bytes.value());
        if (jpeg || jpeg.failure().kind() == ImageFailure::Kind::TooBig)
            return jpeg;
    }
    const auto fallback = [&]() -> ImageResult<QImage> {
        // An unreadable file has skipped the JPEG attempt; its read failure is passed on from here
        // so that the switch below logs it.
        if (!bytes)
            return bytes.failure();
        QByteArray jpeg;
        {
            // The decoded picture is let go before its JPEG is decoded, so the two are never
            // held at once.
            const ImageResult<QImage> decoded = decodeBytes(bytes.value(), file);
            if (!decoded)
                return decoded;
            QBuffer buffer(&jpeg);
            buffer.open(QIODevice::WriteOnly);
            // encodeJpeg closes the buffer, but the bytes stay in jpeg, which outlives this block.
            const ImageStatus encoded = encodeJpeg(decoded.value(), &buffer, kFallbackQuality);
            if (!encoded)
                return encoded.failure();
        }
        return decodeJpegBytes(jpeg);
    };
    ImageResult<QImage> image = fallback();
    if (!image) {
        // This switch only logs. Size, memory and argument failures add no line here, and the
        // failure is returned unchanged whatever its kind.
        switch (image.failure().kind()) {
        case ImageFailure::Kind::InputOutput:
            Console::log(QStringLiteral("Unable to load image!"));
            break;
        case ImageFailure::Kind::Corrupt:
            Console::log(QStringLiteral(" THE USER IS TRYING TO IMPORT A CORRUPT IMAGE ")
                         + image.errorMessage());
            break;
        default:
            break;
        }
    }
    return image;
}

ImageResult<QImage> ImageUtils::getImageNoJPEGEncodingTiffs(const QString &file)
{
    const ImageResult<QImage> decoded = decodeFile(file);
    if (!decoded) {
        Console::log(QStringLiteral("Unable to load image!"));
        return decoded;
    }
    QImage argb(decoded->size(), QImage::Format_ARGB32);
    if (argb.isNull())
        return ImageFailure::outOfMemory(QStringLiteral("no memory for the picture of ") + file);
    argb.fill(Qt::transparent);
    QPainter painter(&argb);
    // Source mode replaces the target pixels, alpha included, instead of blending them with the
    // fill.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(0, 0, decoded.value());
    // Painting ends before argb is handed over, so no painter is active on it while the result is
    // built.
    painter.end();
    return argb;
}

ImageResult<QImage> ImageUtils::decodeFile(const QString &file)
{
    const ImageResult<QByteArray> bytes = readFile(file);
    if (!bytes)
        return bytes.failure();
    return decodeBytes(bytes.value(), file);
}

ImageStatus ImageUtils::encodeJpeg(const QImage &image, QIODevice *stream, float quality)
{
    if (!stream)
        return ImageFailure::invalidArgument(QStringLiteral("no stream to write the JPEG to"));
    const ImageStatus status = JpegCodec::encode(image, stream, quality);
    // Closed after a failed encode as well. The save methods call JpegCodec directly instead,
    // because writeAtomically still needs its device open.
    stream->close();
    return status;
}

ImageStatus ImageUtils::saveJPEG(const QImage &image, const QString &file, float quality)
{
    return writeAtomically(file,
                           [&](QIODevice *device) { return JpegCodec::encode(image, device, quality); });
}

ImageResult<QByteArray> ImageUtils::toBytes(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // Passing no quality leaves that choice to JpegCodec.
    const ImageStatus status = JpegCodec::encode(image, &buffer, std::nullopt);
    if (!status)
        return status.failure();
    return bytes;
}

ImageStatus ImageUtils::saveAsJPEG(const QImage &image, const QString &file)
{
    return writeAtomically(file,
                           [&](QIODevice *device) { return JpegCodec::encode(image, device, std::nullopt); });
}

ImageStatus ImageUtils::saveAsTIFF(const QImage &image, const QString &file)
{
    // Encoding finishes in memory before the target is opened, so a picture that cannot be encoded
    // leaves the file untouched.
    const ImageResult<QByteArray> tiff = TiffCodec::encode(image);
    if (!tiff)
        return tiff.failure();
    return writeBytesAtomically(file, tiff.value());
}

ImageStatus ImageUtils::saveAndZipTIFF(const QImage &image, const QString &zipFile, const QString &entryName)
{
    // Zip keeps the name length in 16 bits, so the limit of 65535 counts UTF-8 bytes, not
    // characters: 40000 letters of two bytes each make 80000 and are refused.
    if (entryName.isEmpty() || entryName.toUtf8().size() > 0xFFFF)
        return ImageFailure::invalidArgument(
            QStringLiteral("an entry name of %1 bytes").arg(entryName.toUtf8().size()));
    const ImageResult<QByteArray> tiff = TiffCodec::encode(image);
    if (!tiff)
        return tiff.failure();
    // addFile takes a path, so the TIFF passes through a scratch file. The directory goes when
    // scratch leaves scope, on the early returns too, and after the archive declared below it.
    QTemporaryDir scratch;
    if (!scratch.isValid())
        return ImageFailure::inputOutput(scratch.errorString());
    const QString tiffPath = scratch.filePath(QStringLiteral("entry.tif"));
    if (const ImageStatus written = writeBytesAtomically(tiffPath, tiff.value()); !written)
        return written;
    IoResult<std::unique_ptr<ZipWriter>> archive = ZipWriter::create(zipFile);
    if (!archive)
        return ImageFailure::inputOutput(archive.errorMessage());
    if (const IoStatus added = archive.value()->addFile(tiffPath, entryName); !added)
        return ImageFailure::invalidArgument(added.errorMessage());
    // Closing explicitly lets a failure to finish the archive reach the caller, which a destructor
    // could not report.
    if (const IoStatus closed = archive.value()->close(); !closed)
        return ImageFailure::inputOutput(closed.errorMessage());
    return ImageStatus();
}

// Returns a failure only for input or output errors. A file without a thumbnail, or with one that
// does not decode, gives a successful result holding a null image.
ImageResult<QImage> ImageUtils::getEmbeddedThumb(const QString &file)
{
    QByteArray head;
    {
        // The inner block closes the probe before the file is opened again below.
        QFile probe(file);
        if (!probe.open(QIODevice::ReadOnly))
            return ImageFailure::inputOutput(IoStatus::describe(file, probe.errorString()));
        head = probe.read(4);
    }
    // Starting from a successful null image lets other formats, and a JPEG whose thumbnail is
    // empty, fall through as having no thumbnail.
    ImageResult<QImage> thumb = QImage();
    QByteArray thumbBytes;
    if (ImageSignature::looksLikeJpeg(head)) {
        const ImageResult<QByteArray> exif = ImageMetadata::exifThumbnail(file);
        // Other kinds are stored in thumb instead, to be logged and turned into a null image
        // below.
        if (!exif && exif.failure().kind() == ImageFailure::Kind::InputOutput)
            return exif.failure();
        if (!exif)
            thumb = exif.failure();
        else if (!exif->isEmpty())
            thumb = decodeBytes(thumbBytes = exif.value(), file);
    } else if (TiffCodec::looksLikeTiff(head)) {
        const ImageResult<QByteArray> bytes = readFile(file);
        if (!bytes)
            return bytes.failure();
        thumb = TiffCodec::decodeThumbnail(bytes.value());
    }
    if (!thumb) {
        if (thumb.failure().kind() == ImageFailure::Kind::InputOutput)
            return thumb.failure();
        Console::log(QStringLiteral("Error in thumbnail ") + file);
        // Only the JPEG branch fills thumbBytes, so a failed TIFF thumbnail is logged as "null".
        Console::log(QStringLiteral("The value of thumb ")
                     + (thumbBytes.isEmpty() ? QStringLiteral("null")
                                             : QStringLiteral("%1 bytes").arg(thumbBytes.size())));
        Console::log(thumb.errorMessage());
        return QImage();
    }
    if (thumb->isNull() || thumb->width() <= 0 || thumb->height() <= 0)
        return QImage();
    return imageToBufferedImage(thumb.value());
}

QImage ImageUtils::imageToBufferedImage(const QImage &picture)
{
    if (picture.isNull())
        return QImage();
    QImage opaque(picture.size(), QImage::Format_RGB32);
    if (opaque.isNull())
        return QImage();
    // The default painting mode blends over this black, so clear pixels turn black and white at
    // half opacity becomes mid grey.
    opaque.fill(Qt::black);
    QPainter painter(&opaque);
    painter.drawImage(0, 0, picture);
    return opaque;
}

IoResult<QImage> ImageUtils::getImageIconFromZipFile(const QString &zipPath, const QString &entryName)
{
    const IoResult<std::unique_ptr<ZipReader>> archive = ZipReader::open(zipPath);
    if (!archive)
        return archive.status();
    const IoResult<QByteArray> bytes = archive.value()->readEntry(entryName, ArchiveBudget::of(ArchiveKind::LabZip));
    if (!bytes)
        return bytes.status();

    // QImageReader alone decodes here, so the readable formats are those Qt supports, not the
    // choice made in decodeBytes.
    QBuffer buffer;
    buffer.setData(bytes.value());
    QImageReader reader(&buffer);
    QImage image = reader.read();
    if (image.isNull()) {
        return IoStatus::failure(QStringLiteral("The entry %1 of %2 is not a readable picture: %3")
                                     .arg(entryName, zipPath, reader.errorString()));
    }
    return image;
}

bool ImageUtils::isJPEG(const QString &fileName)
{
    const QString upper = fileName.toUpper();
    return upper.endsWith(QLatin1String(".JPG")) || upper.endsWith(QLatin1String(".JPEG"));
}

bool ImageUtils::isTIFF(const QString &fileName)
{
    const QString upper = fileName.toUpper();
    return upper.endsWith(QLatin1String(".TIF")) || upper.endsWith(QLatin1String(".TIFF"));
}

bool ImageUtils::isValidImageFormat(const QString &fileName)
{
    return isJPEG(fileName) || isTIFF(fileName);
}

// Replaces everything from the last dot of the file name, so newEnding must bring its own dot:
// "a/shot.v2.tif" with ".jpg" gives "a/shot.v2.jpg". Dots in folder names do not count. An
// existing directory or a name without a dot gives a null string.
QString ImageUtils::swapFileExtension(const QString &file, const QString &newEnding)
{
    const QFileInfo info(file);
    if (info.isDir())
        return QString();
    const QString name = info.fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return QString();
    return QFileInfo(info.path(), name.left(dot) + newEnding).filePath();
}

} // namespace orvella
