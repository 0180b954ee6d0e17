/*
 * Makes the zoom, low resolution and thumbnail pictures of an image, with their JPEG bytes, ready
 * to be sent. The quality setting decides whether the zoom comes from the stored low resolution
 * picture, from the original by way of a smaller proxy, or from the original directly; the low
 * resolution size is then scaled from the finished zoom, while the thumbnail has its own source.
 * renderSizes ties the steps together and reports failures as text inside its result. The crop and
 * watermark preferences are read during rendering, so they must be set before it starts.
 */
#include "storefront/UploadStorefrontImages.h"

#include "base/Console.h"
#include "image/CropSet.h"
#include "image/ImageData.h"
#include "image/ImageUtils.h"
#include "order/Order.h"
#include "project/ImageProject.h"
#include "storefront/StorefrontImageSizes.h"
#include "storefront/WebAlbumPreferences.h"
#include "storefront/WebAlbumUtils.h"

#include <QColor>
#include <QMutexLocker>
#include <QPainter>
#include <QSysInfo>

#include <algorithm>
#include <cmath>
#include <utility>

namespace orvella {

namespace {

// An original is decoded at the smallest scale of its DCT that keeps its (cropped) longer side
// at least this many times the size made from it, a fraction of a whole decode's cost: every
// pixel of the size still averages several of the decoded ones, so it differs from one made from
// the whole decode by a level or two at most.
constexpr int kDecodedSizeOverSide = 2;

constexpr float kWatermarkOpacity = 0.5f;
constexpr double kWatermarkBaselineDivisor = 1.5;

// The sharpening kernel row by row, in single precision as the storefront has always used it.
constexpr float kCorner = -0.3333333f;
constexpr float kEdge = 0.33333337f;
// The nine weights add up to about 1, so an even area keeps its level: with 90 everywhere the
// corners give -120, the edges +120 and the centre 90, which makes 90 again.
constexpr float kSharpenKernel[3][3]
    = {{kCorner, kEdge, kCorner}, {kEdge, 1.0f, kEdge}, {kCorner, kEdge, kCorner}};

// Reads the 3 by 3 neighbourhood around x, so x must have a pixel on both sides and all three rows
// must exist. The sum can leave the byte range: a centre of 200 with edges of 255 and corners of 0
// gives 540, which is held at 255.
uchar sharpenedChannel(const uchar *const rows[3], int x, int channel, int bytesPerPixel)
{
    float sum = 0.0f;
    for (int j = 0; j < 3; ++j) {
        for (int i = 0; i < 3; ++i)
            sum += kSharpenKernel[j][i] * float(rows[j][(x - 1 + i) * bytesPerPixel + channel]);
    }
    return uchar(std::clamp(int(std::lround(sum)), 0, 255));
}

// The picture scaled bilinearly so that its longer side becomes the proxy side, in its own layout.
QImage bilinearProxy(const QImage &original)
{
    // One factor serves both sides and keeps the proportions. A longer side of twice PROXY_SIDE
    // gives 0.5; a picture smaller than PROXY_SIDE gets a factor above 1 and is enlarged.
    const double factor
        = double(UploadStorefrontImages::PROXY_SIDE) / double(std::max(original.width(), original.height()));
    QImage proxy(int(std::lround(original.width() * factor)),
                 int(std::lround(original.height() * factor)),
                 original.format());
    // Null when memory runs out, and also when a very narrow picture has its short side rounded to
    // 0. The caller turns it into a failure.
    if (proxy.isNull())
        return proxy;
    // A new QImage holds uninitialised pixels, so any part the painter does not fully cover would
    // otherwise show random data.
    proxy.fill(Qt::black);
    QPainter painter(&proxy);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.setTransform(QTransform::fromScale(factor, factor));
    painter.drawImage(0, 0, original);
    return proxy;
}

} // namespace

// Any quality other than the two named ones takes the proxy way, so an unknown setting still
// yields a picture.
ImageResult<QImage> UploadStorefrontImages::getZoomImage(ImageData &image) const
{
    if (m_quality == QLatin1String(QUALITY_GOOD))
        return getLowResZoomAlbumImage(image);
    if (m_quality == QLatin1String(QUALITY_BEST))
        return getStorefrontZoomImageWithHQScaling(image);
    return getStorefrontZoomImageWith1200PixelProxy(image);
}

// Null means that the whole picture is used: cropping is off, there is no project or current
// order, or the image gave no crop set. The lock covers the lookup only and is released on return.
std::shared_ptr<CropSet> UploadStorefrontImages::chosenCropSet(ImageData &image) const
{
    if (!WebAlbumPreferences::getShowCroppedImage() || !m_project || !m_project->getCurrentOrder())
        return nullptr;
    const QMutexLocker lock(&image.getLock());
    return image.getDefaultCropSet(*m_project->getCurrentOrder());
}

// The factor follows the longer side: 4000 by 3000 pixels with a side of 1000 gives 0.25. The null
// test comes first because a null picture has sides of 0, which would be divided by.
QImage UploadStorefrontImages::scaleToLongestSide(const QImage &image, int side)
{
    if (image.isNull())
        return QImage();
    return ImageUtils::scaleImageHQ(image, double(side) / double(std::max(image.width(), image.height())));
}

// Draws into the given zoom in place. A failure is only logged and the picture goes on without the
// mark. Since the low resolution size is scaled from the zoom, it carries the same mark; the
// thumbnail does not pass through here.
void UploadStorefrontImages::watermark(QImage &zoom)
{
    if (!WebAlbumPreferences::getShowWatermark())
        return;
    const ImageStatus drawn = ImageUtils::watermarkImage(
        zoom, QString::fromLatin1(WATERMARK_TEXT), kWatermarkOpacity, kWatermarkBaselineDivisor);
    if (!drawn)
        Console::errorLog(drawn.errorMessage());
}

ImageResult<QImage> UploadStorefrontImages::getLowResZoomAlbumImage(ImageData &image) const
{
    // The temporary shared pointer lives until the end of the full expression, so the raw crop
    // pointer stays valid during the whole call.
    return renderLowResZoom(image, chosenCropSet(image).get());
}

ImageResult<QImage> UploadStorefrontImages::renderLowResZoom(ImageData &image, const CropSet *crop)
{
    return lowResZoomOf(image, crop ? image.getCroppedLowResImage(*crop) : image.getLowResImage(false));
}

// Takes the source ready made, so that renderSizes can use one cropped picture for both the zoom
// and the thumbnail.
ImageResult<QImage> UploadStorefrontImages::lowResZoomOf(const ImageData &image, const QImage &source)
{
    if (source.isNull())
        return ImageFailure::inputOutput(QStringLiteral("The low-resolution picture of ") + image.getName()
                                         + QStringLiteral(" could not be read."));
    QImage zoom = scaleToLongestSide(source, ZOOM_SIDE);
    if (zoom.isNull())
        return ImageFailure::outOfMemory(QStringLiteral("no memory to scale ") + image.getName());
    watermark(zoom);
    return zoom;
}

// The uncropped way to the original. Its rotation is applied here, after decoding, and an
// unrotated image skips the second raster.
ImageResult<QImage> UploadStorefrontImages::turnedOriginal(const ImageData &image,
                                                           int minimumLongerSide) const
{
    ImageResult<QImage> original = image.getImage(minimumLongerSide);
    if (!original)
        return original;
    const double degrees = image.getImageRotation();
    if (degrees == 0.0)
        return original;
    // Bilinear, about the centre, onto the turned size with the corners left empty.
    QImage turned = ImageUtils::rotateImage(original.value(), float(degrees), QColor());
    if (turned.isNull())
        return ImageFailure::outOfMemory(QStringLiteral("no memory to turn the original of ")
                                         + image.getName());
    return turned;
}

ImageResult<QImage> UploadStorefrontImages::highResSource(ImageData &image, int side) const
{
    const std::shared_ptr<CropSet> crop = chosenCropSet(image);
    // Twice the wanted side is asked of the decoder: a side of 1000 asks for a longer side of at
    // least 2000, which leaves the later scaling enough pixels to average.
    const int minimumLongerSide = kDecodedSizeOverSide * side;
    return crop ? image.getCroppedHighResImage(*crop, minimumLongerSide)
                : turnedOriginal(image, minimumLongerSide);
}

// Scales twice: a quick bilinear step from the original to the proxy, then the high quality step
// from the proxy to the zoom, which has far fewer pixels to work on.
ImageResult<QImage> UploadStorefrontImages::getStorefrontZoomImageWith1200PixelProxy(ImageData &image) const
{
    QImage proxy;
    {
        // The original goes as soon as its proxy is made: one large raster at a time.
        const ImageResult<QImage> source = highResSource(image, PROXY_SIDE);
        if (!source)
            return source;
        proxy = bilinearProxy(source.value());
    }
    if (proxy.isNull())
        return ImageFailure::outOfMemory(QStringLiteral("no memory for the proxy of ") + image.getName());
    QImage zoom = scaleToLongestSide(proxy, ZOOM_SIDE);
    if (zoom.isNull())
        return ImageFailure::outOfMemory(QStringLiteral("no memory to scale ") + image.getName());
    watermark(zoom);
    return zoom;
}

// Scales from the decoded source in one high quality step, so the decoded raster stays in memory
// until the zoom is done.
ImageResult<QImage> UploadStorefrontImages::getStorefrontZoomImageWithHQScaling(ImageData &image) const
{
    ImageResult<QImage> source = highResSource(image, ZOOM_SIDE);
    if (!source)
        return source;
    QImage zoom = scaleToLongestSide(source.value(), ZOOM_SIDE);
    if (zoom.isNull())
        return ImageFailure::outOfMemory(QStringLiteral("no memory to scale ") + image.getName());
    watermark(zoom);
    return zoom;
}

QImage UploadStorefrontImages::getLowResAlbumImage(const QImage &zoom) const
{
    return scaleToLongestSide(zoom, LOW_RES_SIDE);
}

ImageResult<QImage> UploadStorefrontImages::getThumbAlbumImage(ImageData &image) const
{
    const std::shared_ptr<CropSet> crop = chosenCropSet(image);
    return thumbOf(image, crop.get(), crop ? image.getCroppedLowResImage(*crop) : QImage());
}

// With a crop the thumbnail is scaled from the cropped picture given; without one that argument is
// ignored and the stored thumbnail is used at its own size.
ImageResult<QImage>
UploadStorefrontImages::thumbOf(ImageData &image, const CropSet *crop, const QImage &croppedLowRes)
{
    const QImage thumb = crop ? scaleToLongestSide(croppedLowRes, THUMB_SIDE) : image.getThumbImage(false);
    if (thumb.isNull())
        return ImageFailure::inputOutput(QStringLiteral("The thumbnail of ") + image.getName()
                                         + QStringLiteral(" could not be read."));
    return thumb;
}

// Two failure texts are kept apart because the upload treats them differently: zoomFailure leads
// to a search for the original, failure to a wait and another try. After either one the result may
// be incomplete and must not be sent.
StorefrontImageSizes UploadStorefrontImages::renderSizes(ImageData &image) const
{
    StorefrontImageSizes sizes;
    // Both start as failures because a result must hold something. The thumbnail is made only
    // after the zoom succeeded, so its starting value is never the one reported.
    ImageResult<QImage> zoom = ImageFailure::inputOutput(QString());
    ImageResult<QImage> thumb = ImageFailure::inputOutput(QString());
    if (m_quality == QLatin1String(QUALITY_GOOD)) {
        // Zoom and a cropped thumb come from the same cropped proxy: it is read once.
        const std::shared_ptr<CropSet> crop = chosenCropSet(image);
        const QImage cropped = crop ? image.getCroppedLowResImage(*crop) : QImage();
        zoom = lowResZoomOf(image, crop ? cropped : image.getLowResImage(false));
        if (zoom)
            thumb = thumbOf(image, crop.get(), cropped);
    } else {
        zoom = getZoomImage(image);
        if (zoom)
            thumb = getThumbAlbumImage(image);
    }
    if (!zoom) {
        sizes.zoomFailure = zoom.errorMessage();
        return sizes;
    }
    if (!thumb) {
        sizes.failure = thumb.errorMessage();
        return sizes;
    }
    sizes.zoom = std::move(zoom).value();
    // Made before the sharpening below, so that the low resolution size is sharpened once and not
    // a second time on top of a sharpened zoom.
    sizes.lowRes = getLowResAlbumImage(sizes.zoom);
    sizes.thumb = std::move(thumb).value();
    if (m_sharpening == QLatin1String(SHARPEN_CHOSEN)) {
        Console::log(QStringLiteral("++++++++++++sharpening on"));
        Console::log(QStringLiteral("++++++++++++HERE1"));
        sizes.zoom = sharpenAlbumImage(sizes.zoom);
        Console::log(QStringLiteral("++++++++++++HERE2"));
        sizes.lowRes = sharpenAlbumImage(sizes.lowRes);
        Console::log(QStringLiteral("++++++++++++HERE3"));
        sizes.thumb = sharpenAlbumImage(sizes.thumb);
        Console::log(QStringLiteral("++++++++++++HERE4"));
    } else {
        Console::log(QStringLiteral("++++++++++++sharpening OFF"));
    }
    // A null raster is sent as none, which the upload reports.
    for (auto [raster, bytes] : {std::pair{&sizes.zoom, &sizes.zoomJpeg},
                                 std::pair{&sizes.lowRes, &sizes.lowResJpeg},
                                 std::pair{&sizes.thumb, &sizes.thumbJpeg}}) {
        if (raster->isNull())
            continue;
        ImageResult<QByteArray> jpeg = ImageUtils::toBytes(*raster);
        if (!jpeg) {
            // Sizes encoded before this one keep their bytes, but the failure text stops the
            // sender from using them.
            sizes.failure = jpeg.errorMessage();
            return sizes;
        }
        *bytes = std::move(jpeg).value();
    }
    return sizes;
}

// Pixels on the outer border lack a full neighbourhood and stay as they were, so a picture less
// than 3 pixels wide or high comes back unchanged. The result has the format of the input.
QImage UploadStorefrontImages::sharpenAlbumImage(const QImage &image)
{
    if (image.isNull())
        return QImage();
    const bool grey = image.format() == QImage::Format_Grayscale8;
    const QImage source = grey ? image : image.convertToFormat(QImage::Format_ARGB32);
    // The filter reads from the source and writes to a separate copy; in one raster, each pixel
    // would be computed from neighbours already sharpened.
    QImage result = source.copy();
    if (result.isNull())
        return QImage();
    const int bytesPerPixel = grey ? 1 : 4;
    // The colour bytes of a 32-bit pixel; its alpha byte stays as it was.
    const int channels = grey ? 1 : 3;
    // ARGB32 is a 32-bit number in the machine's byte order. Little-endian memory holds blue,
    // green, red, alpha, so the colours are bytes 0 to 2; big-endian memory begins with alpha, so
    // they are bytes 1 to 3.
    const int firstColour = grey || QSysInfo::ByteOrder == QSysInfo::LittleEndian ? 0 : 1;
    for (int y = 1; y < source.height() - 1; ++y) {
        const uchar *const rows[3]
            = {source.constScanLine(y - 1), source.constScanLine(y), source.constScanLine(y + 1)};
        uchar *out = result.scanLine(y);
        for (int x = 1; x < source.width() - 1; ++x) {
            for (int c = firstColour; c < firstColour + channels; ++c)
                out[x * bytesPerPixel + c] = sharpenedChannel(rows, x, c, bytesPerPixel);
        }
    }
    return result.format() == image.format() ? result : result.convertToFormat(image.format());
}

// Saves a mask even when cropping is switched off: chosenCropSet then gives null and a default
// crop set is created for the current order. Errors are logged and not returned, so they do not
// make the sender repeat the image.
void UploadStorefrontImages::saveWebAlbumCropMask(ImageData &image, const QString &eventId) const
{
    if (!m_project || !m_project->getCurrentOrder())
        return;
    std::shared_ptr<CropSet> crop = chosenCropSet(image);
    if (!crop) {
        // chosenCropSet has released the image's lock by now, so it is taken again for the
        // creation.
        const QMutexLocker lock(&image.getLock());
        crop = image.createDefaultCropSet(m_project->getCurrentOrder()->getOrderNumber());
    }
    const IoStatus saved
        = crop
              ? WebAlbumUtils::saveWebCropSet(eventId, image, crop->toSaveToken(), m_project->getProjectDir())
              : IoStatus::failure(image.getName(), QStringLiteral("no crop mask"));
    if (!saved)
        Console::errorLog(QStringLiteral(" there was an error saving the crop mask ") + saved.errorMessage());
}

} // namespace orvella
