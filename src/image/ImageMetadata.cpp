/*
 * Reads format, EXIF entries, thumbnail and ICC profile out of image files. Each public method
 * passes its work as a lambda to guardedRead, which sets exiv2 up, checks that the file opens and
 * turns exceptions into failures. Data that is merely absent comes back as an empty value, not as
 * a failure. Where exiv2 offers no ICC profile, small parsers walk the JPEG segments or Photoshop
 * sections themselves and search the resource blocks they find.
 */
#include "image/ImageMetadata.h"

#include <QFile>
#include <QtEndian>

#include <exiv2/exiv2.hpp>

#include <mutex>
#include <new>
#include <optional>

namespace orvella {

namespace {

// 1039 in decimal, the image resource in which Photoshop files keep the ICC profile.
constexpr quint16 kIccResource = 0x040F;

// Setting up the XMP parser is not thread-safe in exiv2, so call_once makes threads that arrive
// together wait until the first one has finished.
void quietExiv2()
{
    static std::once_flag once;
    std::call_once(once, [] {
        // exiv2 prints its warnings on standard error; a damaged file is reported by the failure.
        Exiv2::LogMsg::setLevel(Exiv2::LogMsg::mute);
        Exiv2::XmpParser::initialize();
    });
}

QString exivText(const std::string &text)
{
    return QString::fromStdString(text);
}

// Runs the exiv2 calls and turns whatever they throw into a failure of its kind.
template<typename T, typename Body> ImageResult<T> guardedRead(const QString &path, Body body)
{
    quietExiv2();
    {
        // Opening the file through Qt first tells a file that cannot be read from one whose
        // content is bad: past this point an exiv2 exception counts as corrupt. The block closes
        // the probe before exiv2 opens the file itself.
        QFile probe(path);
        if (!probe.open(QIODevice::ReadOnly))
            return ImageFailure::inputOutput(probe.errorString());
    }
    try {
        return body();
    } catch (const Exiv2::AnyError &error) {
        return ImageFailure::corrupt(exivText(error.what()));
    } catch (const std::bad_alloc &) {
        return ImageFailure::outOfMemory(QStringLiteral("no memory to read the metadata of ") + path);
    } catch (const std::exception &error) {
        // Has to stay the last handler: the exceptions caught above derive from std::exception and
        // would otherwise end up here, exhausted memory as a corrupt file.
        return ImageFailure::corrupt(exivText(error.what()));
    }
}

// exiv2 0.27 names its owning pointer after std::auto_ptr, which clang reports as deprecated
// wherever the name is written, so its type is left to deduction.
auto openImage(const QString &path)
{
    auto image = Exiv2::ImageFactory::open(QFile::encodeName(path).toStdString());
    image->readMetadata();
    return image;
}

QString formatOf(int imageType)
{
    switch (imageType) {
    case Exiv2::ImageType::jpeg:
        return QStringLiteral("JPEG");
    case Exiv2::ImageType::tiff:
        return QStringLiteral("TIFF");
    case Exiv2::ImageType::psd:
        return QStringLiteral("PSD");
    default:
        return QString("");
    }
}

QString orientationText(long value)
{
    switch (value) {
    case 1:
        return QStringLiteral("top-left");
    case 2:
        return QStringLiteral("top-right");
    case 3:
        return QStringLiteral("bottom-right");
    case 4:
        return QStringLiteral("bottom-left");
    case 5:
        return QStringLiteral("left-top");
    case 6:
        return QStringLiteral("right-top");
    case 7:
        return QStringLiteral("right-bottom");
    case 8:
        return QStringLiteral("left-bottom");
    default:
        return QString::number(value);
    }
}

// The data of the first Photoshop image resource with that number in a run of resource blocks.
std::optional<QByteArray> findResource(const QByteArray &blocks, quint16 resource)
{
    qsizetype at = 0;
    const auto u16 = [&](qsizetype i) {
        return qFromBigEndian<quint16>(blocks.constData() + i);
    };
    const auto u32 = [&](qsizetype i) {
        return qFromBigEndian<quint32>(blocks.constData() + i);
    };
    // A block takes at least 12 bytes: 4 of signature, 2 of number, 2 of empty padded name and 4
    // of data size. Anything else at this place ends the search.
    while (at + 12 <= blocks.size() && blocks.mid(at, 4) == "8BIM") {
        const quint16 id = u16(at + 4);
        const int nameLength = quint8(blocks.at(at + 6));
        qsizetype sizeAt = at + 6 + nameLength + 1;
        // The length byte and the name together are padded to an even count. As each block starts
        // at an even offset, the parity of the offset itself can be tested: an empty name in a
        // block at 0 gives 7, padded to 8, so the data starts at 12.
        sizeAt += sizeAt % 2 == 0 ? 0 : 1;
        if (sizeAt + 4 > blocks.size())
            break;
        const qint64 size = u32(sizeAt);
        const qsizetype dataAt = sizeAt + 4;
        // Compared with what is left rather than added to the offset, so a huge size in a damaged
        // file cannot run past the end.
        if (size > blocks.size() - dataAt)
            break;
        if (id == resource)
            return blocks.mid(dataAt, qsizetype(size));
        // Data of odd length is followed by a pad byte that its size does not count: 5 bytes of
        // data move on by 6.
        at = dataAt + qsizetype(size) + (size % 2);
    }
    return std::nullopt;
}

// The resource blocks of a JPEG's first Photoshop (APP13) segment.
QByteArray jpegPhotoshopBlocks(const QByteArray &jpeg)
{
    // The length of 14 takes in the zero byte that ends the literal, since the signature in the
    // file is zero-terminated and the blocks start right after it.
    static const QByteArray signature("Photoshop 3.0", 14);
    qsizetype at = 2;
    while (at + 4 <= jpeg.size() && quint8(jpeg.at(at)) == 0xFF) {
        const quint8 marker = quint8(jpeg.at(at + 1));
        // Start of scan or end of image: no metadata segment is looked for beyond the compressed
        // data.
        if (marker == 0xDA || marker == 0xD9)
            break;
        // The length counts its own two bytes but not the marker. A length of 16 means 14 bytes of
        // content, and the next marker 18 bytes further on. A length below 2 would make the
        // content's size negative.
        const qsizetype length = qFromBigEndian<quint16>(jpeg.constData() + at + 2);
        if (length < 2 || at + 2 + length > jpeg.size())
            break;
        const QByteArray segment = jpeg.mid(at + 4, length - 2);
        if (marker == 0xED && segment.startsWith(signature))
            return segment.mid(signature.size());
        at += 2 + length;
    }
    return QByteArray();
}

// The image resource section of a Photoshop file.
QByteArray psdResourceBlocks(const QByteArray &psd)
{
    constexpr qsizetype kHeader = 26;
    if (psd.size() < kHeader + 8 || !psd.startsWith("8BPS"))
        return QByteArray();
    // The colour mode section comes first and has to be skipped. When it is empty the resource
    // length stands at 30 and the blocks start at 34. The sums are made in 64 bits because a
    // length may fill all 32.
    const qint64 modeLength = qFromBigEndian<quint32>(psd.constData() + kHeader);
    const qint64 resourcesAt = kHeader + 4 + modeLength;
    if (resourcesAt + 4 > psd.size())
        return QByteArray();
    const qint64 resourcesLength = qFromBigEndian<quint32>(psd.constData() + resourcesAt);
    // mid stops at the end of the data, so an overlong length gives a shorter run, which
    // findResource checks block by block.
    return psd.mid(qsizetype(resourcesAt + 4), qsizetype(resourcesLength));
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

ImageResult<QString> ImageMetadata::formatName(const QString &path)
{
    return guardedRead<QString>(path, [&]() -> ImageResult<QString> {
        // exiv2 cannot even sniff a file shorter than its longest signature: no format it knows.
        try {
            return formatOf(Exiv2::ImageFactory::getType(QFile::encodeName(path).toStdString()));
        } catch (const Exiv2::AnyError &) {
            return QString("");
        }
    });
}

ImageResult<ImageMetadata::ExifEntries> ImageMetadata::readExif(const QString &path)
{
    return guardedRead<ExifEntries>(path, [&]() -> ImageResult<ExifEntries> {
        const auto image = openImage(path);
        const QString format = formatOf(image->imageType());
        ExifEntries entries;
        if (format != QLatin1String("JPEG") && format != QLatin1String("TIFF"))
            return entries;
        const Exiv2::ExifData &exif = image->exifData();
        for (const Exiv2::Exifdatum &datum : exif) {
            if (Exiv2::ExifTags::isMakerGroup(datum.groupName()) || datum.tagName() == "MakerNote")
                continue;
            const QString name = exivText(datum.tagName());
            // Only a value that holds a number can be turned into a position text; an empty one is
            // printed like other tags.
            if (name == QLatin1String("Orientation") && datum.count() > 0)
                entries.append({name, orientationText(datum.toLong())});
            else
                entries.append({name, exivText(datum.print(&exif))});
        }
        return entries;
    });
}

ImageResult<QByteArray> ImageMetadata::exifThumbnail(const QString &path)
{
    return guardedRead<QByteArray>(path, [&]() -> ImageResult<QByteArray> {
        const auto image = openImage(path);
        if (image->imageType() != Exiv2::ImageType::jpeg)
            return QByteArray();
        const Exiv2::ExifThumbC thumbnail(image->exifData());
        const Exiv2::DataBuf data = thumbnail.copy();
        if (data.size_ <= 0)
            return QByteArray();
        // Copies the bytes, as the buffer frees its own when the lambda ends.
        return QByteArray(reinterpret_cast<const char *>(data.pData_), qsizetype(data.size_));
    });
}

ImageResult<QByteArray> ImageMetadata::iccProfile(const QString &path)
{
    return guardedRead<QByteArray>(path, [&]() -> ImageResult<QByteArray> {
        const auto image = openImage(path);
        switch (image->imageType()) {
        case Exiv2::ImageType::jpeg: {
            if (image->iccProfileDefined()) {
                const Exiv2::DataBuf *profile = image->iccProfile();
                return QByteArray(reinterpret_cast<const char *>(profile->pData_), qsizetype(profile->size_));
            }
            return findResource(jpegPhotoshopBlocks(readAll(path)), kIccResource).value_or(QByteArray());
        }
        case Exiv2::ImageType::tiff: {
            const Exiv2::ExifData &exif = image->exifData();
            const auto resources = exif.findKey(Exiv2::ExifKey("Exif.Image.ImageResources"));
            if (resources == exif.end())
                return QByteArray();
            // Sized beforehand, because copy writes into the memory it is given without knowing
            // its length.
            QByteArray blocks(qsizetype(resources->size()), '\0');
            resources->copy(reinterpret_cast<Exiv2::byte *>(blocks.data()), Exiv2::invalidByteOrder);
            return findResource(blocks, kIccResource).value_or(QByteArray());
        }
        case Exiv2::ImageType::psd:
            return findResource(psdResourceBlocks(readAll(path)), kIccResource).value_or(QByteArray());
        default:
            return QByteArray();
        }
    });
}

} // namespace orvella
