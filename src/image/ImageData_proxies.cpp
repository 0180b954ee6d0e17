/*
 * Serves an image record's pictures: the small thumbnail and low-resolution copies, tinted or
 * cropped variants of them, and full-size images made from the original file. Work on the small
 * copies is handed to an ImageProxies built around the record for the call, while full-size work
 * decodes the original again through ImageUtils. A quarter turn changes the small copies, the
 * events, the known size and the crop masks together under m_lock. Full-size results get their
 * turns after decoding, either from the record's rotation or by replaying the event file.
 */
#include "image/ImageData.h"

#include "base/Console.h"
#include "base/NumberText.h"
#include "base/PathContainment.h"
#include "base/SaveFile.h"
#include "image/CropSet.h"
#include "image/ImageCropMasks.h"
#include "image/ImageFileNames.h"
#include "image/ImageProxies.h"
#include "image/ImageUtils.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cmath>

namespace orvella {

QString ImageData::getThumbFile() const
{
    return ImageFileNames(*this).thumbFile();
}

// Null both when the project gives no low-resolution path and when no file exists at that path.
QString ImageData::getLowResImageFile() const
{
    const QString file = ImageFileNames(*this).lowResFile();
    return !file.isNull() && QFileInfo::exists(file) ? file : QString();
}

void ImageData::markDirty()
{
    ImageProxies(*this).markOutdated();
}

ImageStatus ImageData::updateImages()
{
    return ImageProxies(*this).update();
}

ImageStatus ImageData::updateLowResImages(QImage original)
{
    return ImageProxies(*this).rebuildFrom(std::move(original));
}

ImageStatus ImageData::updateLowResImages()
{
    return ImageProxies(*this).rebuildLowRes();
}

ImageStatus ImageData::saveAll(ImageData &record)
{
    return ImageProxies(record).saveAll();
}

// The pictures are turned first because that step can yield nothing; the method then leaves before
// an event is recorded, so the stored rotation does not run ahead of the pictures. Composite
// images are left as they are.
void ImageData::rotate90(bool clockwise)
{
    if (m_compositeImage)
        return;
    QMutexLocker lock(&m_lock);
    ImageProxies proxies(*this);
    const std::optional<QString> lowFile = proxies.turnPictures(clockwise);
    if (!lowFile)
        return;
    addEvent(QStringLiteral("rotate"), clockwise ? QStringLiteral("90") : QStringLiteral("-90"));
    // Kept from before the transposition because the masks are refitted from the old shape: 4000 x
    // 3000 is passed on while m_highResSize already says 3000 x 4000. With no known size the masks
    // are not refitted.
    const std::optional<QSize> before = m_highResSize;
    if (m_highResSize)
        m_highResSize = m_highResSize->transposed();
    proxies.forgetLowResSize();
    proxies.writeTurned(*lowFile);
    if (before)
        m_cropMasks->refitAfterTurn(*before, getID());
    // Outside a legacy project this goes through saveData, so it writes the record and not a file
    // of masks alone.
    saveCropSets();
}

QImage ImageData::getLowResImage(bool showErrors)
{
    return ImageProxies(*this).lowResImage(showErrors);
}

QImage ImageData::getThumbImage(bool showErrors)
{
    return ImageProxies(*this).thumbImage(showErrors);
}

QSize ImageData::getLowResDimension()
{
    return ImageProxies(*this).lowResDimension();
}

ImageResult<QImage> ImageData::getImage(int minimumLongerSide) const
{
    return ImageUtils::getImage(m_originalFile, minimumLongerSide);
}

ImageResult<QImage> ImageData::getOriginalImage() const
{
    return getImage();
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

// Black and white wins when a crop carries both marks; no crop, or one with neither mark, gives
// the plain picture.
QImage ImageData::getLowResImageColorized(const CropSet *crop)
{
    const QImage low = getLowResImage();
    if (crop && crop->isBlackAndWhite())
        return ImageUtils::toBlackAndWhite(low);
    if (crop && crop->isSepia())
        return ImageUtils::toSepia(low);
    return low;
}

// The aspect ratio is taken from the high-resolution dimensions, not from the small copy that is
// being cut.
QImage ImageData::getCroppedLowResImage(const CropSet &crop)
{
    const QImage low = getLowResImage();
    if (low.isNull())
        return low;
    return crop.getCropSetARImage(low, crop.getCropSetAspectRatio(loadDefaultHighResDim()));
}

// An index outside the list gives the uncropped picture instead of a null one, so the result alone
// does not tell whether a crop was applied.
QImage ImageData::getCroppedLowResImage(int index)
{
    if (index < 0 || index >= m_cropMasks->list().size())
        return getLowResImage();
    return getCroppedLowResImage(*m_cropMasks->list().at(index));
}

QImage ImageData::getCroppedLowResImageColorized(const CropSet &crop)
{
    const QImage low = getLowResImageColorized(&crop);
    if (low.isNull())
        return low;
    return crop.getCropSetARImage(low, crop.getCropSetAspectRatio(loadDefaultHighResDim()));
}

// A null crop stands for the record's first crop set. The check for an empty list has to come
// before first(), which needs at least one element.
QImage ImageData::getCroppedThumbImage(const CropSet *crop, bool showErrors)
{
    if (!crop && m_cropMasks->list().isEmpty())
        return QImage();
    const CropSet &cut = crop ? *crop : *m_cropMasks->list().first();
    const QImage thumb = getThumbImage(showErrors);
    if (thumb.isNull())
        return thumb;
    return cut.getCropSetARImage(thumb, cut.getCropSetAspectRatio(loadDefaultHighResDim()));
}

// Decodes, turns, then cuts: the crop is applied to the upright picture, so cutting before the
// turn would take the wrong area.
ImageResult<QImage> ImageData::getCroppedHighResImage(const CropSet &crop, int minimumLongerSide) const
{
    // The crop's longer side is at least its smaller fraction of the original's longer side.
    const double smallerFraction = std::min(crop.getWidth(), crop.getHeight());
    // For a minimum of 1000 and a crop of 0.5 by 0.25 this asks for 1000 / 0.25 = 4000; a 4000 x
    // 3000 original then gives a 2000 x 750 cut, still long enough. The negated comparison also
    // catches a NaN fraction, and the cap of 1e9 keeps the conversion within int.
    const int originalMinimum = minimumLongerSide <= 0 || !(smallerFraction > 0)
                                    ? 0
                                    : int(std::ceil(std::min(minimumLongerSide / smallerFraction, 1e9)));
    ImageResult<QImage> original = getImage(originalMinimum);
    if (!original)
        return original;
    const QImage upright
        = ImageProxies::quarterTurned(std::move(original).value(), int(getImageRotation() / 90));
    if (upright.isNull())
        return ImageFailure::outOfMemory(QStringLiteral("no memory to turn the original of ") + m_name);
    return crop.getCropSetARImage(upright,
                                  crop.getCropSetAspectRatio(m_highResSize.value_or(upright.size())));
}

// ---- High-resolution copies ---------------------------------------------------------------------------

IoStatus ImageData::copyHighResFile(const QString &folder) const
{
    // A missing original counts as success, so success does not prove that a copy was written.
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
    // read() returns 0 at the end and -1 on an error, and both end the loop. The test after it
    // tells them apart before commit, so a source that fails halfway is not committed as a
    // complete copy.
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

// Replays the event file line by line on the decoded original. Order matters, since a crop applies
// to the image as turned and cut so far. Without an event file that opens, the original is
// returned unchanged.
ImageResult<QImage> ImageData::generateHighResImage() const
{
    ImageResult<QImage> original = getImage();
    if (!original)
        return original;
    QImage image = std::move(original).value();
    QFile events(ImageFileNames(*this).eventFile());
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
            // The event holds left, top, width and height, while the crop call takes two corners:
            // "crop 0.1 0.2 0.5 0.5" becomes 0.1, 0.2 and 0.6, 0.7.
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
            // A crop with an unreadable number, or one that yields no picture, is skipped; the
            // image so far is kept and later events still apply.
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
    // Tested before the costly decode, because the name becomes part of the target path.
    if (!PathContainment::isSafeName(m_name))
        return ImageFailure::invalidArgument(IoStatus::describe(m_name, QStringLiteral("not a file name")));
    const ImageResult<QImage> image = generateHighResImage();
    if (!image)
        return image.status();
    return ImageUtils::saveJPEG(image.value(), folder + QLatin1Char('/') + m_name, 1.0f);
}

QStringList ImageData::getFilesToDelete()
{
    const ImageFileNames names(*this);
    QStringList files{names.thumbFile(), names.lowResFile(), names.dataFile()};
    // Paths that came back null are dropped, so callers get only names they can act on.
    files.removeAll(QString());
    return files;
}

} // namespace orvella
