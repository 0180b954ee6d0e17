#include "image/ImageData.h"

#include "project/ImageProject.h"
#include "image/AreaAverageScaler.h"
#include "image/CropSet.h"
#include "image/ImageUtils.h"
#include "image/JpegCodec.h"
#include "base/Console.h"
#include "base/FileUtils.h"
#include "base/NumberText.h"
#include "base/PathContainment.h"
#include "base/settings/DataHome.h"
#include "base/settings/ImagePreferences.h"
#include "base/SystemResources.h"
#include "base/UiUtils.h"
#include "base/SaveFile.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cmath>

namespace orvella {

namespace {

// Shown in the messages about unreadable proxies.
const QString kSupportAddress = QStringLiteral("support@orvella.com");

int longerSide(const QSize &size)
{
    return std::max(size.width(), size.height());
}

// The size scaleImage (fast) or scaleImageHQ gives a picture of the full size scaled to the
// longer side: the proxies keep these sizes however far the original was decoded.
QSize scaledSize(const QSize &full, int longest, bool fast)
{
    const double factor = double(longest) / longerSide(full);
    if (fast)
        return QSize(int(std::floor(full.width() * factor + 0.5)),
                     int(std::floor(full.height() * factor + 0.5)));
    return QSize(int(std::floor(float(full.width() * factor) + 0.5f)),
                 int(std::floor(float(full.height() * factor) + 0.5f)));
}

// The picture at exactly that size, bilinear (fast) or area-averaged, in the source's layout.
QImage resized(const QImage &image, const QSize &size, bool fast)
{
    if (image.size() == size)
        return image;
    const double xFactor = double(size.width()) / image.width();
    const double yFactor = double(size.height()) / image.height();
    if (fast)
        return ImageUtils::scaleImage(image, xFactor, yFactor);
    if (image.format() == QImage::Format_Grayscale8)
        return ImageUtils::scaleImageBicubic(image, xFactor, yFactor);
    const QImage averaged = AreaAverageScaler::scale(image, size);
    if (averaged.isNull() || averaged.format() == image.format())
        return averaged;
    return averaged.convertToFormat(image.format());
}

QImage quarterTurned(QImage image, int quarterTurns)
{
    for (int i = 0; i < std::abs(quarterTurns) && !image.isNull(); ++i)
        image = ImageUtils::rotate(image, quarterTurns > 0);
    return image;
}

struct DecodedOriginal
{
    QImage image;
    QSize fullSize;
};

// A JPEG original is decoded at the smallest DCT scale whose longer side is still twice the
// low-resolution side, which makes a proxy build several times cheaper than a full decode; any
// other original is decoded in full.
ImageResult<DecodedOriginal> decodeForProxies(const QString &file, int lowResSide)
{
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        return ImageFailure::inputOutput(IoStatus::describe(file, in.errorString()));
    if (in.peek(2) == QByteArray("\xFF\xD8", 2)) {
        const QByteArray bytes = in.readAll();
        if (in.error() != QFileDevice::NoError)
            return ImageFailure::inputOutput(IoStatus::describe(file, in.errorString()));
        const ImageResult<QSize> full = JpegCodec::readSize(bytes);
        if (full) {
            const int eighths = JpegCodec::scaleEighthsFor(full.value(), 2 * lowResSide);
            ImageResult<QImage> decoded = JpegCodec::decode(bytes, eighths);
            if (!decoded) {
                if (decoded.failure().kind() != ImageFailure::Kind::TooBig)
                    Console::log(QStringLiteral(" THE USER IS TRYING TO IMPORT A CORRUPT IMAGE ")
                                 + decoded.errorMessage());
                return decoded.failure();
            }
            return DecodedOriginal{std::move(decoded).value(), full.value()};
        }
    }
    in.close();
    ImageResult<QImage> decoded = ImageUtils::getImage(file);
    if (!decoded)
        return decoded.failure();
    const QSize size = decoded->size();
    return DecodedOriginal{std::move(decoded).value(), size};
}

struct Proxies
{
    QImage low;
    QImage thumb;
};

// Both proxies of an original of the full size, decoded at that size or smaller, turned.
ImageResult<Proxies> scaledProxies(const QImage &decoded, const QSize &full, int quarterTurns)
{
    const int lowSide = ImagePreferences::getLowResSize();
    const int thumbSide = ImagePreferences::getThumbSize();
    const bool fast = ImagePreferences::getUseFastScaling();
    const QSize lowSize = scaledSize(full, lowSide, fast);
    if (lowSize.width() < 1 || lowSize.height() < 1 || thumbSide < 1)
        return ImageFailure::corrupt(QStringLiteral("an original of %1 x %2 has no proxy of %3 pixels")
                                         .arg(full.width())
                                         .arg(full.height())
                                         .arg(lowSide));
    Proxies proxies;
    proxies.low = resized(decoded, lowSize, fast);
    if (!proxies.low.isNull()) {
        if (fast) {
            const QImage step
                = ImageUtils::scaleImage(proxies.low, double(thumbSide + 70) / longerSide(lowSize));
            if (!step.isNull())
                proxies.thumb = ImageUtils::scaleImageHQ(step, double(thumbSide) / longerSide(step.size()));
        } else {
            proxies.thumb = ImageUtils::scaleImageHQ(proxies.low, double(thumbSide) / longerSide(lowSize));
        }
    }
    proxies.low = quarterTurned(proxies.low, quarterTurns);
    proxies.thumb = quarterTurned(proxies.thumb, quarterTurns);
    if (proxies.low.isNull() || proxies.thumb.isNull())
        return ImageFailure::outOfMemory(QStringLiteral("no memory for the proxies of a %1 x %2 original")
                                             .arg(full.width())
                                             .arg(full.height()));
    return proxies;
}

// What the background generator is told: input/output failures, exhausted memory and files
// refused as too big as they are, every other failure as "corrupt".
ImageFailure asBuildFailure(const ImageFailure &failure)
{
    if (failure.kind() == ImageFailure::Kind::InputOutput || failure.kind() == ImageFailure::Kind::OutOfMemory
        || failure.kind() == ImageFailure::Kind::TooBig)
        return failure;
    Console::log(failure.message());
    return ImageFailure::inputOutput(QStringLiteral("corrupt"));
}

// The picture as a JPEG file holds it.
ImageResult<QByteArray> encodedJpeg(const QImage &picture, double quality)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::WriteOnly))
        return ImageFailure::outOfMemory(QStringLiteral("no buffer for a proxy"));
    const ImageStatus encoded = ImageUtils::encodeJpeg(picture, &buffer, float(quality));
    if (!encoded)
        return encoded.failure();
    return bytes;
}

// A derived picture written whole or not at all, not forced to disk: it can be made again.
ImageStatus writeDerivedJpeg(const QImage &picture, const QString &file, double quality)
{
    const ImageResult<QByteArray> bytes = encodedJpeg(picture, quality);
    if (!bytes)
        return bytes.status();
    const IoStatus written = FileUtils::writeFileUnsynced(file, bytes.value());
    if (!written)
        return ImageFailure::inputOutput(written.errorMessage());
    return ImageStatus();
}

// An empty file, or a JPEG file (it begins with the start marker) that does not end with the end
// marker. What is not there is not torn.
bool isTornJpegFile(const QString &file)
{
    QFile in(file);
    if (!in.exists())
        return false;
    if (!in.open(QIODevice::ReadOnly) || in.size() == 0)
        return true;
    if (in.read(2) != QByteArray("\xFF\xD8", 2))
        return false;
    return in.size() < 4 || !in.seek(in.size() - 2) || in.read(2) != QByteArray("\xFF\xD9", 2);
}

QString sizeValue(const QSize &size)
{
    return QString::number(size.width()) + QLatin1Char(' ') + QString::number(size.height());
}

// Proxy versions are never reused, so a (record, version) pair stays unique even when a record's
// memory is given to a later one.
std::atomic<quint64> imageDataProxyVersions{0};

QImage placeholderPicture()
{
    return ImageUtils::imageToBufferedImage(
        SystemResources::getImageIcon(ImageData::getDefaultImage(), QString("")));
}

} // namespace

QString ImageData::proxyFile(const QString &folder) const
{
    return recordFile(folder, getID());
}

QString ImageData::getThumbFile() const
{
    return proxyFile(DataHome::getThumbsDir(m_projectFolder));
}

QString ImageData::getLowResImageFile() const
{
    const QString file = proxyFile(DataHome::getLowResDir(m_projectFolder));
    return !file.isNull() && QFileInfo::exists(file) ? file : QString();
}

void ImageData::markDirty()
{
    m_proxiesOutdated = true;
}

int ImageData::getQuarterTurns() const
{
    QMutexLocker lock(&m_lock);
    return int(getImageRotation() / 90);
}

ImageResult<ImageData::ProxyBuild> ImageData::buildProxies(const QString &originalFile, int quarterTurns)
{
    const ImageResult<DecodedOriginal> original
        = decodeForProxies(originalFile, ImagePreferences::getLowResSize());
    if (!original)
        return asBuildFailure(original.failure());
    ImageResult<Proxies> proxies = scaledProxies(original->image, original->fullSize, quarterTurns);
    if (!proxies)
        return asBuildFailure(proxies.failure());
    ImageResult<QByteArray> lowJpeg = encodedJpeg(proxies->low, ImagePreferences::getLowResResolution());
    if (!lowJpeg)
        return asBuildFailure(lowJpeg.failure());
    ImageResult<QByteArray> thumbJpeg = encodedJpeg(proxies->thumb, ImagePreferences::getThumbResolution());
    if (!thumbJpeg)
        return asBuildFailure(thumbJpeg.failure());
    return ProxyBuild{std::move(proxies.value().low),
                      std::move(proxies.value().thumb),
                      std::move(lowJpeg).value(),
                      std::move(thumbJpeg).value(),
                      original->fullSize,
                      quarterTurns};
}

ImageStatus ImageData::updateImages()
{
    QString original;
    int quarterTurns = 0;
    {
        QMutexLocker lock(&m_lock);
        original = m_originalFile;
        quarterTurns = int(getImageRotation() / 90);
    }
    ImageResult<ProxyBuild> built = buildProxies(original, quarterTurns);
    if (!built)
        return built.status();
    return putProxiesIn(std::move(built).value());
}

ImageStatus ImageData::putProxiesIn(ProxyBuild built)
{
    const ImageStatus written = writeProxies(built);
    if (!written)
        return written;
    const ImageStatus putIn = swapProxiesIn(std::move(built));
    if (!putIn)
        return putIn;
    if (!isLegacyProject())
        saveData();
    return ImageStatus();
}

ImageStatus ImageData::writeProxies(const ProxyBuild &built) const
{
    const QString thumbFile = getThumbFile();
    const QString lowFile = proxyFile(DataHome::getLowResDir(m_projectFolder));
    for (const auto &[file, bytes] : {std::pair{thumbFile, &built.thumbJpeg}, std::pair{lowFile, &built.lowJpeg}}) {
        if (file.isNull())
            continue;
        const IoStatus written = FileUtils::writeFileUnsynced(file, *bytes);
        if (!written) {
            Console::log(QStringLiteral(" COULD NOT WRITE THE PROXY IMAGE ") + written.errorMessage());
            return asBuildFailure(ImageFailure::inputOutput(written.errorMessage()));
        }
    }
    return ImageStatus();
}

ImageStatus ImageData::swapProxiesIn(ProxyBuild built)
{
    QMutexLocker lock(&m_lock);
    // A quarter turn made while the original was decoded or written turns the proxies the rest
    // of the way, and they are written again.
    const int quarterTurns = int(getImageRotation() / 90);
    const int further = (quarterTurns - built.quarterTurns) % 4;
    if (further != 0) {
        built.low = quarterTurned(std::move(built.low), further);
        built.thumb = quarterTurned(std::move(built.thumb), further);
        if (built.low.isNull() || built.thumb.isNull())
            return ImageFailure::outOfMemory(QStringLiteral("no memory to turn the proxies of ") + m_name);
    }
    const QSize full = built.fullSize;
    m_originalSize = full;
    const QSize turnedSize = quarterTurns % 2 != 0 ? full.transposed() : full;
    m_lowResSize = built.low.size();
    m_highResSize = turnedSize;
    if (isLegacyProject()) {
        clearEvents();
        addEvent(QStringLiteral("size"), sizeValue(turnedSize));
    } else {
        // As addEvent records it; the caller writes the record.
        m_sizeEvent = QStringLiteral("size ") + sizeValue(turnedSize);
    }

    // libtiff keeps no tile cache between decodes, so a TIFF original leaves nothing to flush.
    if (further != 0) {
        m_lowRes = std::move(built.low);
        m_thumbnail = std::move(built.thumb);
        const ImageStatus written = saveAll(*this);
        if (!written)
            return asBuildFailure(written.failure());
    } else {
        // The files hold both pictures: none is kept in memory.
        m_lowRes = QImage();
        m_thumbnail = QImage();
        m_proxyVersion.store(nextProxyVersion(), std::memory_order_release);
    }
    m_proxiesOutdated = false;
    return ImageStatus();
}

bool ImageData::hasTornProxy() const
{
    const QString thumbFile = getThumbFile();
    const QString lowFile = proxyFile(DataHome::getLowResDir(m_projectFolder));
    return (!thumbFile.isNull() && isTornJpegFile(thumbFile)) || (!lowFile.isNull() && isTornJpegFile(lowFile));
}

ImageStatus ImageData::updateLowResImages(QImage original)
{
    QMutexLocker lock(&m_lock);
    if (original.isNull())
        return ImageFailure::invalidArgument(QStringLiteral("no original to build the proxies of ") + m_name);
    const QSize full = original.size();
    ImageResult<Proxies> proxies = scaledProxies(original, full, int(getImageRotation() / 90));
    original = QImage();
    if (!proxies)
        return proxies.status();
    m_lowResSize = proxies->low.size();
    m_lowRes = std::move(proxies.value().low);
    m_thumbnail = std::move(proxies.value().thumb);
    return saveAll(*this);
}

ImageStatus ImageData::updateLowResImages()
{
    QMutexLocker lock(&m_lock);
    const int lowSide = ImagePreferences::getLowResSize();
    const bool fast = ImagePreferences::getUseFastScaling();
    QSize full;
    QImage low;
    {
        const ImageResult<DecodedOriginal> original = decodeForProxies(m_originalFile, lowSide);
        if (!original)
            return original.status();
        full = original->fullSize;
        QSize lowSize = scaledSize(full, lowSide, false);
        if (fast) {
            // Rounded up; the tolerance keeps a product such as 6001 x (1000 / 6001) from
            // becoming 1001.
            const double factor = double(lowSide) / longerSide(full);
            lowSize = QSize(int(std::ceil(full.width() * factor - 1e-9)),
                            int(std::ceil(full.height() * factor - 1e-9)));
        }
        if (lowSize.width() < 1 || lowSize.height() < 1)
            return ImageFailure::invalidArgument(
                QStringLiteral("a low-resolution size of %1 pixels").arg(lowSide));
        low = resized(original->image, lowSize, fast);
    }
    if (low.isNull())
        return ImageFailure::outOfMemory(QStringLiteral("no memory for the low-resolution picture of ")
                                         + m_name);
    m_lowResSize = low.size();
    m_highResSize = full;
    clearEvents();
    addEvent(QStringLiteral("size"), sizeValue(full));
    m_lowRes = std::move(low);
    return saveAll(*this);
}

quint64 ImageData::nextProxyVersion()
{
    return imageDataProxyVersions.fetch_add(1, std::memory_order_relaxed) + 1;
}

ImageStatus ImageData::saveAll(ImageData &record)
{
    QMutexLocker lock(&record.m_lock);
    ImageStatus status;
    // A picture is forgotten once its file holds it; one whose write failed stays for the next try.
    const auto write = [&status, &record](QImage &picture, const QString &file, double quality) {
        if (picture.isNull())
            return;
        const ImageStatus written = writeDerivedJpeg(picture, file, quality);
        if (!written) {
            Console::log(QStringLiteral(" COULD NOT WRITE THE PROXY IMAGE ") + written.errorMessage());
            if (status)
                status = written;
            return;
        }
        picture = QImage();
        record.m_proxyVersion.store(nextProxyVersion(), std::memory_order_release);
    };
    write(record.m_thumbnail, record.getThumbFile(), ImagePreferences::getThumbResolution());
    write(record.m_lowRes,
          record.proxyFile(DataHome::getLowResDir(record.m_projectFolder)),
          ImagePreferences::getLowResResolution());
    record.m_lowRes = QImage();
    return status;
}

ImageResult<QByteArray> ImageData::encodeThumbnail(const QImage &thumbnail)
{
    return encodedJpeg(thumbnail, ImagePreferences::getThumbResolution());
}

ImageStatus ImageData::writeThumbnail(const QByteArray &encoded)
{
    ImageStatus written;
    if (encoded.isEmpty()) {
        written = writeDerivedJpeg(m_thumbnail, getThumbFile(), ImagePreferences::getThumbResolution());
    } else if (const IoStatus stored = FileUtils::writeFileUnsynced(getThumbFile(), encoded); !stored) {
        written = ImageFailure::inputOutput(stored.errorMessage());
    }
    if (!written) {
        Console::log(QStringLiteral(" COULD NOT WRITE THE THUMBNAIL ") + written.errorMessage());
        return written;
    }
    m_proxyVersion.store(nextProxyVersion(), std::memory_order_release);
    return written;
}

// ---- Quarter turns ---------------------------------------------------------------------------------

void ImageData::rotate90(bool clockwise)
{
    if (m_compositeImage)
        return;
    QMutexLocker lock(&m_lock);
    const QString lowFile = getLowResImageFile();
    if (!lowFile.isNull()) {
        const ImageResult<QImage> low = ImageUtils::getImage(lowFile);
        if (!low) {
            Console::log(QStringLiteral(" COULD NOT TURN THE IMAGE ") + m_name + QLatin1Char(' ')
                         + low.errorMessage());
            return;
        }
        m_lowRes = ImageUtils::rotate(low.value(), clockwise);
        if (m_lowRes.isNull()) {
            Console::log(QStringLiteral(" COULD NOT TURN THE IMAGE ") + m_name);
            return;
        }
    }
    if (m_thumbnail.isNull()) {
        const QString thumbFile = getThumbFile();
        if (!thumbFile.isNull() && QFileInfo::exists(thumbFile)) {
            const ImageResult<QImage> thumb = ImageUtils::getImage(thumbFile);
            if (thumb)
                m_thumbnail = thumb.value();
        }
    }
    if (!m_thumbnail.isNull())
        m_thumbnail = ImageUtils::rotate(m_thumbnail, clockwise);

    addEvent(QStringLiteral("rotate"), clockwise ? QStringLiteral("90") : QStringLiteral("-90"));
    const std::optional<QSize> before = m_highResSize;
    if (m_highResSize)
        m_highResSize = m_highResSize->transposed();
    m_lowResSize.reset();

    if (!lowFile.isNull())
        saveAll(*this);
    else if (!m_thumbnail.isNull())
        writeThumbnail();
    if (before)
        refitCropSetsAfterTurn(*before);
    saveCropSets();
}

void ImageData::refitCropSetsAfterTurn(const QSize &before)
{
    const QSizeF after(before.height(), before.width());
    const QString id = getID();
    for (const std::shared_ptr<CropSet> &crop : std::as_const(m_cropSets)) {
        const double ratio = crop->getCropSetAspectRatio(before);
        const double size = crop->getCropSetPercentageSize(before);
        if (crop->getCropType() == CropSet::CROP_HORIZONTAL)
            crop->setCropType(CropSet::CROP_VERTICAL);
        else if (crop->getCropType() == CropSet::CROP_VERTICAL)
            crop->setCropType(CropSet::CROP_HORIZONTAL);
        CropSet::resetCropSet(ratio, size, after, *crop, false);
        crop->cropSetSaved(id);
    }
}

// ---- Getters -----------------------------------------------------------------------------------------

QImage ImageData::errorAwareProxy(const QString &file, bool lowRes, bool showErrors)
{
    const ImageResult<QImage> picture = ImageUtils::getImage(file);
    if (picture)
        return picture.value();
    Console::log((lowRes ? QStringLiteral(" ERROR OPENING LOWRES IMAGE ")
                         : QStringLiteral(" ERROR OPENING THUMBNAIL IMAGE "))
                 + picture.errorMessage());
    if (showErrors && picture.failure().kind() != ImageFailure::Kind::OutOfMemory) {
        const QString opening
            = lowRes ? QStringLiteral("<html>There was an error locating the low-resolution image <p><p>")
                     : QStringLiteral("<html>There was an error locating the thumbnail image <p><p>");
        const QString advice
            = lowRes ? QStringLiteral("Please make sure you have not accidently removed any Orvella <p>")
                     : QStringLiteral("Please make sure you have not accidently modified Orvella <p>");
        UiUtils::showNonModalMessage(
            nullptr,
            opening + m_name + QStringLiteral("<p><p>") + advice
                + QStringLiteral("program files. If this problem persists, please report the <p>")
                + QStringLiteral("following error to ") + kSupportAddress + QStringLiteral(" <p><p>")
                + picture.errorMessage(),
            QStringLiteral("ERROR: Could not locate image"));
    }
    return QImage();
}

QImage ImageData::getLowResImage(bool showErrors)
{
    QMutexLocker lock(&m_lock);
    const QString file = getLowResImageFile();
    if (file.isNull())
        return placeholderPicture();
    return errorAwareProxy(file, true, showErrors);
}

QImage ImageData::getThumbImage(bool showErrors)
{
    QMutexLocker lock(&m_lock);
    if (m_thumbnail.isNull()) {
        const QString file = getThumbFile();
        if (!file.isNull())
            m_thumbnail = errorAwareProxy(file, false, showErrors);
    }
    return m_thumbnail;
}

QSize ImageData::getLowResDimension()
{
    QMutexLocker lock(&m_lock);
    if (!m_lowResSize)
        m_lowResSize = getLowResImage().size();
    return *m_lowResSize;
}

bool ImageData::loadLowResImage()
{
    ImageProject *project = getProject();
    return project && project->loadImageNow(*this);
}

ImageResult<QImage> ImageData::getImage() const
{
    return ImageUtils::getImage(m_originalFile);
}

QImage ImageData::getLowResImageBW()
{
    return ImageUtils::toBlackAndWhite(getLowResImage());
}

QImage ImageData::getThumbImageBW()
{
    return ImageUtils::toBlackAndWhite(getThumbImage());
}

QImage ImageData::getLowResImageSepia()
{
    return ImageUtils::toSepia(getLowResImage());
}

QImage ImageData::getThumbImageSepia()
{
    return ImageUtils::toSepia(getThumbImage());
}

QImage ImageData::getLowResImageColorized(const CropSet *crop)
{
    const QImage low = getLowResImage();
    if (crop && crop->isBlackAndWhite())
        return ImageUtils::toBlackAndWhite(low);
    if (crop && crop->isSepia())
        return ImageUtils::toSepia(low);
    return low;
}

QImage ImageData::getCroppedLowResImage(const CropSet &crop)
{
    const QImage low = getLowResImage();
    if (low.isNull())
        return low;
    return crop.getCropSetARImage(low, crop.getCropSetAspectRatio(loadDefaultHighResDim()));
}

QImage ImageData::getCroppedLowResImage(int index)
{
    if (index < 0 || index >= m_cropSets.size())
        return getLowResImage();
    return getCroppedLowResImage(*m_cropSets.at(index));
}

QImage ImageData::getCroppedLowResImageColorized(const CropSet &crop)
{
    const QImage low = getLowResImageColorized(&crop);
    if (low.isNull())
        return low;
    return crop.getCropSetARImage(low, crop.getCropSetAspectRatio(loadDefaultHighResDim()));
}

QImage ImageData::getCroppedThumbImage(const CropSet *crop, bool showErrors)
{
    if (!crop && m_cropSets.isEmpty())
        return QImage();
    const CropSet &cut = crop ? *crop : *m_cropSets.first();
    const QImage thumb = getThumbImage(showErrors);
    if (thumb.isNull())
        return thumb;
    return cut.getCropSetARImage(thumb, cut.getCropSetAspectRatio(loadDefaultHighResDim()));
}

ImageResult<QImage> ImageData::getCroppedHighResImage(const CropSet &crop) const
{
    ImageResult<QImage> original = getImage();
    if (!original)
        return original;
    const QImage upright = quarterTurned(std::move(original).value(), int(getImageRotation() / 90));
    if (upright.isNull())
        return ImageFailure::outOfMemory(QStringLiteral("no memory to turn the original of ") + m_name);
    return crop.getCropSetARImage(upright,
                                  crop.getCropSetAspectRatio(m_highResSize.value_or(upright.size())));
}

// ---- High-resolution copies ---------------------------------------------------------------------------

IoStatus ImageData::copyHighResFile(const QString &folder) const
{
    if (!originalFileExists())
        return IoStatus::success();
    if (!PathContainment::isSafeName(m_name))
        return IoStatus::failure(m_name, QStringLiteral("not a file name"));
    QFile in(m_originalFile);
    if (!in.open(QIODevice::ReadOnly))
        return IoStatus::failure(m_originalFile, in.errorString());
    const QString target = folder + QLatin1Char('/') + m_name;
    SaveFile out(target);
    if (!out.open(QIODevice::WriteOnly))
        return IoStatus::failure(target, out.errorString());
    char block[4096];
    qint64 read = 0;
    while ((read = in.read(block, sizeof block)) > 0) {
        if (out.write(block, read) != read)
            return IoStatus::failure(target, out.errorString());
    }
    if (read < 0)
        return IoStatus::failure(m_originalFile, in.errorString());
    if (!out.commit())
        return IoStatus::failure(target, out.errorString());
    return IoStatus::success();
}

ImageResult<QImage> ImageData::generateHighResImage() const
{
    ImageResult<QImage> original = getImage();
    if (!original)
        return original;
    QImage image = std::move(original).value();
    QFile events(getEventFile());
    if (!events.exists() || !events.open(QIODevice::ReadOnly | QIODevice::Text))
        return image;
    while (!events.atEnd() && !image.isNull()) {
        const QStringList words
            = QString::fromUtf8(events.readLine()).simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (words == QStringList{QStringLiteral("rotate"), QStringLiteral("90")}) {
            image = ImageUtils::rotate(image, true);
        } else if (words == QStringList{QStringLiteral("rotate"), QStringLiteral("-90")}) {
            image = ImageUtils::rotate(image, false);
        } else if (words.size() == 5 && words[0] == QLatin1String("crop")) {
            float values[4] = {};
            bool ok = true;
            for (int i = 0; i < 4 && ok; ++i) {
                const std::optional<float> value = NumberText::toFloat(words[i + 1]);
                ok = value.has_value();
                values[i] = value.value_or(0.0f);
            }
            const QImage cut = ok ? ImageUtils::crop(
                                   image, values[0], values[1], values[0] + values[2], values[1] + values[3])
                                  : QImage();
            if (cut.isNull())
                Console::log(QStringLiteral(" IGNORING THE CROP EVENT ") + words.join(QLatin1Char(' ')));
            else
                image = cut;
        }
    }
    if (image.isNull())
        return ImageFailure::outOfMemory(QStringLiteral("no memory to turn the original of ") + m_name);
    return image;
}

ImageStatus ImageData::generateHighRes(const QString &folder) const
{
    if (!PathContainment::isSafeName(m_name))
        return ImageFailure::invalidArgument(IoStatus::describe(m_name, QStringLiteral("not a file name")));
    const ImageResult<QImage> image = generateHighResImage();
    if (!image)
        return image.status();
    return ImageUtils::saveJPEG(image.value(), folder + QLatin1Char('/') + m_name, 1.0f);
}

QStringList ImageData::getFilesToDelete()
{
    QStringList files{getThumbFile(), proxyFile(DataHome::getLowResDir(m_projectFolder)), dataFilePath()};
    files.removeAll(QString());
    return files;
}

} // namespace orvella
