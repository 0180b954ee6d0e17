/*
 * Makes and serves the two reduced JPEG pictures, low-resolution and thumbnail, that stand in for
 * a record's original. The main path is build, which decodes, scales, turns and encodes without
 * the record's lock; then write, which puts the bytes into the files; then swapIn, which brings
 * record and cache up to date under the lock. The rebuilding and turning methods instead put
 * pictures into the shared cache and let saveAll write them. Written files move the cache's
 * version on, by which others can tell that a picture changed. Methods that hold the lock call
 * others that take it again, so it has to be recursive.
 */
#include "image/ImageProxies.h"

#include "base/Console.h"
#include "base/FileUtils.h"
#include "base/SystemResources.h"
#include "base/UiUtils.h"
#include "base/settings/ImagePreferences.h"
#include "image/AreaAverageScaler.h"
#include "image/ImageData.h"
#include "image/ImageEvents.h"
#include "image/ImageFileNames.h"
#include "image/ImageUtils.h"
#include "image/JpegCodec.h"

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
    // One factor serves both sides, so the proportions hold up to rounding: 6000 x 4000 to a
    // longer side of 1000 gives 1000 x 666.67, rounded to 1000 x 667. The other branch rounds in
    // float, which can differ by a pixel near a half.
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
    // Each side gets its own factor because a picture decoded at reduced scale has rounded sides,
    // and one common factor could miss the wanted size by a pixel.
    const double xFactor = double(size.width()) / image.width();
    const double yFactor = double(size.height()) / image.height();
    if (fast)
        return ImageUtils::scaleImage(image, xFactor, yFactor);
    if (image.format() == QImage::Format_Grayscale8)
        return ImageUtils::scaleImageBicubic(image, xFactor, yFactor);
    const QImage averaged = AreaAverageScaler::scale(image, size);
    // The scaler may answer in another layout than the source's; a null picture is passed on for
    // the caller to report.
    if (averaged.isNull() || averaged.format() == image.format())
        return averaged;
    return averaged.convertToFormat(image.format());
}

// An original as decoded, possibly at reduced scale, together with the size it has in its file.
// Proxy sizes and the record's sizes come from fullSize, not from the picture.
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
    // Judged by the JPEG start marker, not by the file's extension. peek leaves the reading
    // position alone, so readAll still delivers the marker.
    if (in.peek(2) == QByteArray("\xFF\xD8", 2)) {
        const QByteArray bytes = in.readAll();
        if (in.error() != QFileDevice::NoError)
            return ImageFailure::inputOutput(IoStatus::describe(file, in.errorString()));
        const ImageResult<QSize> full = JpegCodec::readSize(bytes);
        // Without a readable header size the file falls through to the general decoder below. Once
        // the size is known, a failed decode is final and is not tried again there.
        if (full) {
            // With a low-resolution side of 1000 the decoded longer side must reach 2000: an
            // original 8000 wide can be decoded at 2/8, which gives 2000, while 1/8 would give
            // only 1000.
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
    // Taken before the next line moves the picture out of the result.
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
    // A very narrow original can round to nothing: 10000 x 4 with a longer side of 1000 gives a
    // height of 0.4, rounded to 0.
    if (lowSize.width() < 1 || lowSize.height() < 1 || thumbSide < 1)
        return ImageFailure::corrupt(QStringLiteral("an original of %1 x %2 has no proxy of %3 pixels")
                                         .arg(full.width())
                                         .arg(full.height())
                                         .arg(lowSide));
    Proxies proxies;
    proxies.low = resized(decoded, lowSize, fast);
    if (!proxies.low.isNull()) {
        // The thumbnail is made from the low-resolution picture, not from the original. The fast
        // way goes through a bilinear step 70 pixels larger than the target, so the costlier
        // scaler has little left to do: for a thumbnail of 130 from 1000 pixels, first 200, then
        // 130. The second factor uses the step's real size, which may have been rounded.
        if (fast) {
            const QImage step
                = ImageUtils::scaleImage(proxies.low, double(thumbSide + 70) / longerSide(lowSize));
            if (!step.isNull())
                proxies.thumb = ImageUtils::scaleImageHQ(step, double(thumbSide) / longerSide(step.size()));
        } else {
            proxies.thumb = ImageUtils::scaleImageHQ(proxies.low, double(thumbSide) / longerSide(lowSize));
        }
    }
    // Turned after scaling, when there are few pixels left to move. A picture that failed earlier
    // is null and stays null here, so the single test below catches failures of scaling and
    // turning alike.
    proxies.low = ImageProxies::quarterTurned(proxies.low, quarterTurns);
    proxies.thumb = ImageProxies::quarterTurned(proxies.thumb, quarterTurns);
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
    // Failures already converted pass through unchanged, so applying this twice does no harm. For
    // the other kinds the real message goes only to the console.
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
    // Encoded in memory first, so a picture that cannot be encoded leaves the existing file
    // untouched.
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
    // A file that is there but cannot be opened counts as torn, like an empty one.
    if (!in.open(QIODevice::ReadOnly) || in.size() == 0)
        return true;
    if (in.read(2) != QByteArray("\xFF\xD8", 2))
        return false;
    // Start and end marker take two bytes each, so a file shorter than 4 cannot hold both.
    return in.size() < 4 || !in.seek(in.size() - 2) || in.read(2) != QByteArray("\xFF\xD9", 2);
}

QString sizeValue(const QSize &size)
{
    return QString::number(size.width()) + QLatin1Char(' ') + QString::number(size.height());
}

// Proxy versions are never reused, so a (record, version) pair stays unique even when a record's
// memory is given to a later one.
std::atomic<quint64> proxyVersions{0};

// The next value of the program-wide sequence the versions are drawn from.
quint64 nextVersion()
{
    // fetch_add answers the old value, so the first version handed out is 1 and 0 is never drawn.
    // Relaxed order is enough because only uniqueness matters here.
    return proxyVersions.fetch_add(1, std::memory_order_relaxed) + 1;
}

QImage placeholderPicture()
{
    return ImageUtils::imageToBufferedImage(
        SystemResources::getImageIcon(ImageData::getDefaultImage(), QString("")));
}

} // namespace

ImageProxyCache::ImageProxyCache()
    : version(nextVersion())
{}

// Holds references only: the record and its cache must outlive this object, and what one
// ImageProxies puts into the cache is seen by the next one made for the same record.
ImageProxies::ImageProxies(ImageData &record)
    : m_record(record)
    , m_cache(*record.m_proxyCache)
{}

// Positive counts turn clockwise, negative ones the other way, one quarter at a time: -3 makes
// three counter-clockwise turns. The loop ends at the first turn that yields a null picture, and a
// null picture is handed back as it came.
QImage ImageProxies::quarterTurned(QImage image, int quarterTurns)
{
    for (int i = 0; i < std::abs(quarterTurns) && !image.isNull(); ++i)
        image = ImageUtils::rotate(image, quarterTurns > 0);
    return image;
}

// The lock covers only the reading, so the count can be out of date once a build runs with it;
// swapIn makes up the difference.
int ImageProxies::quarterTurns() const
{
    QMutexLocker lock(&m_record.getLock());
    return int(m_record.getImageRotation() / 90);
}

// Touches neither the record nor the cache, so the slow decoding can run without holding the
// record's lock. The result carries the turn count it was made with, which swapIn compares with
// the count of the moment. Failures come back as asBuildFailure words them.
ImageResult<ImageProxies::Build> ImageProxies::build(const QString &originalFile, int quarterTurns)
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
    return Build{std::move(proxies.value().low),
                 std::move(proxies.value().thumb),
                 std::move(lowJpeg).value(),
                 std::move(thumbJpeg).value(),
                 original->fullSize,
                 quarterTurns};
}

ImageStatus ImageProxies::update()
{
    QString original;
    int turns = 0;
    {
        // File and turn count are read under one lock so that they belong together; the lock is
        // released before the long build.
        QMutexLocker lock(&m_record.getLock());
        original = m_record.getOriginalFile();
        turns = int(m_record.getImageRotation() / 90);
    }
    ImageResult<Build> built = build(original, turns);
    if (!built)
        return built.status();
    return putIn(std::move(built).value());
}

ImageStatus ImageProxies::putIn(Build built)
{
    // The files are written before the record changes, so a failed write leaves its sizes, its
    // size event and the cache as they were.
    const ImageStatus written = write(built);
    if (!written)
        return written;
    const ImageStatus putIn = swapIn(std::move(built));
    if (!putIn)
        return putIn;
    // For these projects swapIn sets the size event in memory only, so the record is saved here,
    // after the lock taken by swapIn is released.
    if (!ImageFileNames(m_record).isLegacyProject())
        m_record.saveData();
    return ImageStatus();
}

ImageStatus ImageProxies::write(const Build &built) const
{
    const ImageFileNames names(m_record);
    for (const auto &[file, bytes] :
         {std::pair{names.thumbFile(), &built.thumbJpeg}, std::pair{names.lowResFile(), &built.lowJpeg}}) {
        // A record without file names has null paths. Nothing is written then, and that counts as
        // success, so swapIn still runs.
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

ImageStatus ImageProxies::swapIn(Build built)
{
    QMutexLocker lock(&m_record.getLock());
    // A quarter turn made while the original was decoded or written turns the proxies the rest
    // of the way, and they are written again.
    const int turns = int(m_record.getImageRotation() / 90);
    // The remainder keeps its sign, and full circles drop out. Built with 1 turn and now at 3, the
    // pictures need 2 more clockwise; built with 0 and now at -1, one counter-clockwise; from 0 to
    // 4, none.
    const int further = (turns - built.quarterTurns) % 4;
    if (further != 0) {
        built.low = quarterTurned(std::move(built.low), further);
        built.thumb = quarterTurned(std::move(built.thumb), further);
        if (built.low.isNull() || built.thumb.isNull())
            return ImageFailure::outOfMemory(QStringLiteral("no memory to turn the proxies of ")
                                             + m_record.getName());
    }
    const QSize full = built.fullSize;
    m_record.setHighResOriginalSize(full);
    // An odd number of turns swaps the sides, also for negative counts: 6000 x 4000 after one turn
    // is 4000 x 6000. The original size set above stays unturned.
    const QSize turnedSize = turns % 2 != 0 ? full.transposed() : full;
    // Read while built.low still holds its picture, which is moved away further down.
    m_cache.lowResSize = built.low.size();
    m_record.setHighResSize(turnedSize);
    if (ImageFileNames(m_record).isLegacyProject()) {
        m_record.clearEvents();
        m_record.addEvent(QStringLiteral("size"), sizeValue(turnedSize));
    } else {
        // As addEvent records it; the caller writes the record.
        m_record.m_events->add(QStringLiteral("size"), sizeValue(turnedSize));
    }

    // libtiff keeps no tile cache between decodes, so a TIFF original leaves nothing to flush.
    if (further != 0) {
        // The files written before hold the pictures at the earlier turn, so both go through the
        // cache and saveAll writes them anew, moving the version on for each file written.
        m_cache.lowRes = std::move(built.low);
        m_cache.thumbnail = std::move(built.thumb);
        const ImageStatus written = saveAll();
        if (!written)
            return asBuildFailure(written.failure());
    } else {
        // The files hold both pictures: none is kept in memory.
        m_cache.lowRes = QImage();
        m_cache.thumbnail = QImage();
        // Stored only after the cached pictures are dropped. With release order, a reader that
        // acquires the new version also sees what was changed before it.
        m_cache.version.store(nextVersion(), std::memory_order_release);
    }
    // Reached only when everything above succeeded; after a failure the mark keeps its value.
    m_cache.outdated = false;
    return ImageStatus();
}

bool ImageProxies::hasTornFile() const
{
    const QString thumbFile = ImageFileNames(m_record).thumbFile();
    const QString lowFile = ImageFileNames(m_record).lowResFile();
    // A record without file names, or one whose files do not exist, has nothing torn: this finds
    // half-written files, not absent ones.
    return (!thumbFile.isNull() && isTornJpegFile(thumbFile))
           || (!lowFile.isNull() && isTornJpegFile(lowFile));
}

// Rebuilds both proxies from a picture the caller has already decoded, at the record's present
// rotation. The lock is held from scaling to writing, so no turn can come between. The record's
// sizes and events stay as they are.
ImageStatus ImageProxies::rebuildFrom(QImage original)
{
    QMutexLocker lock(&m_record.getLock());
    if (original.isNull())
        return ImageFailure::invalidArgument(QStringLiteral("no original to build the proxies of ")
                                             + m_record.getName());
    const QSize full = original.size();
    ImageResult<Proxies> proxies = scaledProxies(original, full, int(m_record.getImageRotation() / 90));
    // Lets go of this copy of the large picture before the proxies are encoded.
    original = QImage();
    if (!proxies)
        return proxies.status();
    m_cache.lowResSize = proxies->low.size();
    m_cache.lowRes = std::move(proxies.value().low);
    m_cache.thumbnail = std::move(proxies.value().thumb);
    return saveAll();
}

// Rebuilds only the low-resolution picture from the original file, with the lock held throughout.
// No turn is applied: the picture, the record's high-resolution size and the new size event all
// describe the original as it lies in its file. A failure before the cache is touched leaves the
// record unchanged.
ImageStatus ImageProxies::rebuildLowRes()
{
    QMutexLocker lock(&m_record.getLock());
    const int lowSide = ImagePreferences::getLowResSize();
    const bool fast = ImagePreferences::getUseFastScaling();
    QSize full;
    QImage low;
    {
        // The block frees the decoded original before the result is stored and encoded.
        const ImageResult<DecodedOriginal> original = decodeForProxies(m_record.getOriginalFile(), lowSide);
        if (!original)
            return original.status();
        full = original->fullSize;
        QSize lowSize = scaledSize(full, lowSide, false);
        // Fast scaling rounds up here, unlike scaledSize: 6000 x 3986 to a side of 1000 gives a
        // height of 664.33, which becomes 665 instead of 664.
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
                                         + m_record.getName());
    m_cache.lowResSize = low.size();
    m_record.setHighResSize(full);
    m_record.clearEvents();
    m_record.addEvent(QStringLiteral("size"), sizeValue(full));
    m_cache.lowRes = std::move(low);
    return saveAll();
}

// Writes whichever pictures the cache holds, the thumbnail first; a null one is skipped. A failed
// write does not keep the other from being tried, and the first failure is the one returned. Every
// file written gets a version of its own.
ImageStatus ImageProxies::saveAll()
{
    QMutexLocker lock(&m_record.getLock());
    ImageStatus status;
    // A picture is forgotten once its file holds it; one whose write failed stays for the next try.
    const auto write = [&status, this](QImage &picture, const QString &file, double quality) {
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
        m_cache.version.store(nextVersion(), std::memory_order_release);
    };
    write(m_cache.thumbnail, ImageFileNames(m_record).thumbFile(), ImagePreferences::getThumbResolution());
    write(m_cache.lowRes, ImageFileNames(m_record).lowResFile(), ImagePreferences::getLowResResolution());
    m_cache.lowRes = QImage();
    return status;
}

ImageResult<QByteArray> ImageProxies::encodeThumbnail(const QImage &thumbnail)
{
    return encodedJpeg(thumbnail, ImagePreferences::getThumbResolution());
}

// Empty bytes mean that the cached thumbnail is encoded here; otherwise the bytes, such as those
// from encodeThumbnail, are stored as they are. Unlike saveAll this leaves the thumbnail in the
// cache. It takes no lock itself; writeTurned calls it with the lock held.
ImageStatus ImageProxies::writeThumbnail(const QByteArray &encoded)
{
    const QString file = ImageFileNames(m_record).thumbFile();
    ImageStatus written;
    if (encoded.isEmpty()) {
        written = writeDerivedJpeg(m_cache.thumbnail, file, ImagePreferences::getThumbResolution());
    } else if (const IoStatus stored = FileUtils::writeFileUnsynced(file, encoded); !stored) {
        written = ImageFailure::inputOutput(stored.errorMessage());
    }
    // The version moves on only when the file was really replaced.
    if (!written) {
        Console::log(QStringLiteral(" COULD NOT WRITE THE THUMBNAIL ") + written.errorMessage());
        return written;
    }
    markWritten();
    return written;
}

void ImageProxies::markWritten()
{
    m_cache.version.store(nextVersion(), std::memory_order_release);
}

// ---- Quarter turns ---------------------------------------------------------------------------------

std::optional<QString> ImageProxies::turnPictures(bool clockwise)
{
    QMutexLocker lock(&m_record.getLock());
    const QString lowFile = m_record.getLowResImageFile();
    if (!lowFile.isNull()) {
        const ImageResult<QImage> low = ImageUtils::getImage(lowFile);
        if (!low) {
            Console::log(QStringLiteral(" COULD NOT TURN THE IMAGE ") + m_record.getName() + QLatin1Char(' ')
                         + low.errorMessage());
            return std::nullopt;
        }
        m_cache.lowRes = ImageUtils::rotate(low.value(), clockwise);
        if (m_cache.lowRes.isNull()) {
            Console::log(QStringLiteral(" COULD NOT TURN THE IMAGE ") + m_record.getName());
            return std::nullopt;
        }
    }
    // A thumbnail already in memory is turned as it is, else it is read from its file. One that is
    // missing or unreadable is passed over and does not stop the turn.
    if (m_cache.thumbnail.isNull()) {
        const QString thumbFile = ImageFileNames(m_record).thumbFile();
        if (!thumbFile.isNull() && QFileInfo::exists(thumbFile)) {
            const ImageResult<QImage> thumb = ImageUtils::getImage(thumbFile);
            if (thumb)
                m_cache.thumbnail = thumb.value();
        }
    }
    if (!m_cache.thumbnail.isNull())
        m_cache.thumbnail = ImageUtils::rotate(m_cache.thumbnail, clockwise);
    return lowFile;
}

void ImageProxies::writeTurned(const QString &lowResFile)
{
    // The path from turnPictures tells what there is to store: with a low-resolution file saveAll
    // writes both pictures, without one only the thumbnail is written. Failures are logged by the
    // methods called and not reported to the caller.
    QMutexLocker lock(&m_record.getLock());
    if (!lowResFile.isNull())
        saveAll();
    else if (!m_cache.thumbnail.isNull())
        writeThumbnail();
}

void ImageProxies::forgetLowResSize()
{
    // turnPictures leaves the stored size alone although a quarter turn swaps the sides; once it
    // is forgotten, lowResDimension measures the file again.
    m_cache.lowResSize.reset();
}

// ---- Getters -----------------------------------------------------------------------------------------

QImage ImageProxies::errorAwareProxy(const QString &file, bool lowRes, bool showErrors)
{
    const ImageResult<QImage> picture = ImageUtils::getImage(file);
    if (picture)
        return picture.value();
    Console::log((lowRes ? QStringLiteral(" ERROR OPENING LOWRES IMAGE ")
                         : QStringLiteral(" ERROR OPENING THUMBNAIL IMAGE "))
                 + picture.errorMessage());
    // Exhausted memory is only logged, since the text shown tells the user that files were removed
    // or modified.
    if (showErrors && picture.failure().kind() != ImageFailure::Kind::OutOfMemory) {
        const QString opening
            = lowRes ? QStringLiteral("<html>There was an error locating the low-resolution image <p><p>")
                     : QStringLiteral("<html>There was an error locating the thumbnail image <p><p>");
        const QString advice
            = lowRes ? QStringLiteral("Please make sure you have not accidently removed any Orvella <p>")
                     : QStringLiteral("Please make sure you have not accidently modified Orvella <p>");
        UiUtils::showNonModalMessage(
            nullptr,
            opening + m_record.getName() + QStringLiteral("<p><p>") + advice
                + QStringLiteral("program files. If this problem persists, please report the <p>")
                + QStringLiteral("following error to ") + kSupportAddress + QStringLiteral(" <p><p>")
                + picture.errorMessage(),
            QStringLiteral("ERROR: Could not locate image"));
    }
    return QImage();
}

QImage ImageProxies::lowResImage(bool showErrors)
{
    QMutexLocker lock(&m_record.getLock());
    const QString file = m_record.getLowResImageFile();
    // The placeholder stands in only when the record has no low-resolution file. A file that
    // cannot be read gives a null picture instead. The picture is not cached, so each call decodes
    // the file again.
    if (file.isNull())
        return placeholderPicture();
    return errorAwareProxy(file, true, showErrors);
}

QImage ImageProxies::thumbImage(bool showErrors)
{
    QMutexLocker lock(&m_record.getLock());
    // Read once and then kept in the cache. After a failed read the cache is still null, so the
    // next call tries the file again; without file names the answer is null.
    if (m_cache.thumbnail.isNull()) {
        const QString file = ImageFileNames(m_record).thumbFile();
        if (!file.isNull())
            m_cache.thumbnail = errorAwareProxy(file, false, showErrors);
    }
    return m_cache.thumbnail;
}

QSize ImageProxies::lowResDimension()
{
    QMutexLocker lock(&m_record.getLock());
    // The first call decodes the whole picture just to measure it. What it finds is kept, be it
    // the placeholder's size or 0 x 0 for an unreadable file, until the size is set anew or
    // forgotten.
    if (!m_cache.lowResSize)
        m_cache.lowResSize = lowResImage(true).size();
    return *m_cache.lowResSize;
}

} // namespace orvella
