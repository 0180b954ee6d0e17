/*
 * Derives the paths of a picture's files from one base path, writes its transparency mask and its
 * reduced copy as JPEGs, and puts a picture layer over the base file on the canvas. The writers
 * and addFrameLayer share nothing but these paths. Write the mask before addFrameLayer, which
 * attaches it only if the file exists at that moment.
 */
#include "templates/LayerPictureFiles.h"

#include "base/AppState.h"
#include "base/FileUtils.h"
#include "base/UiUtils.h"
#include "base/settings/ImagePreferences.h"
#include "canvas/DigitalCanvas.h"
#include "canvas/FrameLayer.h"
#include "canvas/ImageFrame.h"
#include "image/ImageUtils.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <new>

namespace orvella {

namespace {

// The prefix goes before the file name, not before the path: "HR_" with "images/N" gives
// "images/HR_N".
QString prefixed(const QString &prefix, const QString &baseFile, const QString &suffix = QString())
{
    const QFileInfo base(baseFile);
    return base.dir().filePath(prefix + base.fileName() + suffix);
}

} // namespace

QString LayerPictureFiles::newBaseFile(const QString &folder)
{
    const QDir dir(folder);
    QString base = dir.filePath(FileUtils::getUniqueFileName());
    while (QFileInfo::exists(highResFile(base)) || QFileInfo::exists(lowResFile(base)))
        base = dir.filePath(FileUtils::getUniqueFileName());
    return base;
}

QString LayerPictureFiles::highResFile(const QString &baseFile)
{
    return prefixed(QStringLiteral("HR_"), baseFile);
}

QString LayerPictureFiles::lowResFile(const QString &baseFile)
{
    return prefixed(QStringLiteral("LR_"), baseFile);
}

// Equals highResFile with "_mask" appended. PSDWriter appends the same suffix to a frame's picture
// file, so the two must change together.
QString LayerPictureFiles::maskFile(const QString &baseFile)
{
    return prefixed(QStringLiteral("HR_"), baseFile, QStringLiteral("_mask"));
}

IoStatus LayerPictureFiles::writeMask(const QImage &picture, const QString &baseFile)
{
    QImage mask(picture.size(), QImage::Format_Grayscale8);
    // A QImage of zero size is null too, so an empty picture throws here just as a failed
    // allocation does.
    if (mask.isNull())
        throw std::bad_alloc();
    // In this format each pixel holds its alpha directly; a picture without transparency becomes
    // fully opaque and gives a mask of zeros. Alpha 64 gives 191.
    const QImage argb = picture.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < argb.height(); ++y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(argb.constScanLine(y));
        uchar *grey = mask.scanLine(y);
        for (int x = 0; x < argb.width(); ++x)
            grey[x] = uchar(255 - qAlpha(line[x]));
    }
    const ImageStatus saved = ImageUtils::saveJPEG(mask, maskFile(baseFile), 1.0f);
    return saved ? IoStatus::success() : IoStatus::failure(saved.errorMessage());
}

IoStatus LayerPictureFiles::writeLowRes(const QImage &picture, const QString &baseFile)
{
    const int side = ImagePreferences::getLowResSize();
    // One factor for both sides keeps the proportions: 4000 x 3000 with a setting of 1000 gives
    // 0.25. A picture smaller than the setting gets a factor above 1.
    const QImage scaled = ImageUtils::scaleImage(picture, double(side) / std::max(picture.width(), picture.height()));
    const ImageStatus saved = ImageUtils::saveJPEG(scaled, lowResFile(baseFile), 0.95f);
    return saved ? IoStatus::success() : IoStatus::failure(saved.errorMessage());
}

IoStatus LayerPictureFiles::addFrameLayer(DigitalCanvas &canvas,
                                          const QString &baseFile,
                                          const QRectF &location,
                                          const QSize &highResSize,
                                          float opacity,
                                          const std::function<void(Layer &)> &shadow)
{
    const QString mask = maskFile(baseFile);
    // The lambda borrows the arguments and the mask path by reference, which holds because this
    // call waits until it has run.
    return UiUtils::invokeAndWait([&] {
        ImageProject *project = AppState::getProject();
        auto layer = std::make_unique<FrameLayer>(
            &canvas, canvas.getNextLayerSequenceNum(), location, project, QColor(255, 255, 255), false);
        auto frame = std::make_unique<ImageFrame>(QRectF(0, 0, 1, 1), QStringLiteral("rectangle"), layer.get(),
                                                  nullptr, nullptr, project, baseFile, highResSize);
        if (QFileInfo::exists(mask))
            frame->setImageMaskFile(mask);
        layer->setOpacity(opacity);
        layer->addImageArea(std::move(frame));
        // Must run before addLayer, since the move leaves the local pointer empty.
        if (shadow)
            shadow(*layer);
        canvas.addLayer(std::move(layer));
    });
}

} // namespace orvella
