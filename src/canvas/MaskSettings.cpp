/*
 * Decodes a mask picture, turns it into a small 8-bit grey JPEG and names the file after the mask.
 * generateLRMask does the reading and hands the picture to writeLRMask, which a caller already
 * holding a decoded mask can use directly.
 */
#include "canvas/MaskSettings.h"

#include "base/settings/DataHome.h"
#include "image/ImageUtils.h"

#include <QDir>
#include <QFileInfo>

namespace orvella {

QString MaskSettings::getDefaultDir()
{
    return QDir(DataHome::getOrvellaHome()).filePath(QStringLiteral("Mask Files"));
}

QString MaskSettings::getLowResMaskFile(const QString &userMask)
{
    const QFileInfo info(userMask);
    const QString name = info.fileName();
    // "sky.v2.png" gives "sky.v2_LR", and a name without a dot is kept whole.
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return info.dir().filePath((dot < 0 ? name : name.left(dot)) + QStringLiteral("_LR"));
}

IoStatus MaskSettings::generateLRMask(const QString &userMask, const QString &lowResFile)
{
    const ImageResult<QImage> read = ImageUtils::getImage(userMask);
    if (!read)
        return IoStatus::failure(userMask, read.errorMessage());
    const IoResult<QImage> written = writeLRMask(read.value(), lowResFile);
    return written ? IoStatus::success() : written.status();
}

IoResult<QImage> MaskSettings::writeLRMask(const QImage &mask, const QString &lowResFile)
{
    const QImage grey = mask.convertToFormat(QImage::Format_Grayscale8);
    const int longer = std::max(grey.width(), grey.height());
    // A null image measures 0 by 0 and stops here, before the division by longer.
    if (longer <= 0)
        return IoStatus::failure(lowResFile, QStringLiteral("empty picture"));
    // A 1600 by 400 mask gets the factor 0.5, a 400 by 400 one 2.0.
    const QImage scaled
        = ImageUtils::scaleImage(grey, 800.0 / longer).convertToFormat(QImage::Format_Grayscale8);
    const ImageStatus written = ImageUtils::saveJPEG(scaled, lowResFile, 1.0f);
    if (!written)
        return IoStatus::failure(lowResFile, written.errorMessage());
    return scaled;
}

} // namespace orvella
