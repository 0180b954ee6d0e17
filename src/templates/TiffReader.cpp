/*
 * Turns one decoded picture into files on disk and a frame on the canvas. setLayerScaleSize comes
 * first: it alone checks that there is a canvas, and it fills the size and scale addFrameLayer
 * divides and multiplies by. processPSDImageLayer then writes the files and answers the base path
 * that addFrameLayer needs.
 */
#include "templates/TiffReader.h"

#include "base/UiUtils.h"
#include "canvas/DigitalCanvas.h"
#include "canvas/TemplateDesigner.h"
#include "image/ImageUtils.h"
#include "templates/CompositeUtils.h"
#include "templates/LayerPictureFiles.h"

#include <QPainter>

#include <new>

namespace orvella {

TiffReader::TiffReader(TemplateDesigner *designer, const QString &file, const QImage &picture)
    : m_designer(designer)
    , m_file(file)
    , m_pictureSize(picture.size())
{}

IoStatus TiffReader::setLayerScaleSize()
{
    DigitalCanvas *canvas = m_designer->getDigitalCanvas();
    if (!canvas)
        return IoStatus::failure(QStringLiteral("There is no composite to import into."));
    const IoStatus read = UiUtils::invokeAndWait([&] { m_canvasSize = canvas->getSize(); });
    if (!read)
        return read;
    if (m_pictureSize.isEmpty() || m_canvasSize.isEmpty())
        return IoStatus::failure(m_file + QStringLiteral(" (no picture to import)"));
    const double width = m_canvasSize.width();
    const double height = m_canvasSize.height();
    // The tighter side decides. A 4000x2000 picture on a 1000x800 canvas has ratio 2 against 1.25,
    // so the width rules: the scale is 0.25 and the picture covers 1000x500.
    m_scale = double(m_pictureSize.width()) / m_pictureSize.height() > width / height
                  ? width / m_pictureSize.width()
                  : height / m_pictureSize.height();
    return IoStatus::success();
}

IoResult<QString> TiffReader::processPSDImageLayer(const QImage &picture)
{
    const QString folder = CompositeUtils::getProjectTemplateImagesDir(*m_designer->getDigitalCanvas());
    if (folder.isEmpty())
        return IoStatus::failure(QStringLiteral("The composite has no folder for its images."));
    const QString base = LayerPictureFiles::newBaseFile(folder);
    // The mask comes from the original picture, since the opaque copy below has no alpha left.
    if (picture.hasAlphaChannel()) {
        const IoStatus mask = LayerPictureFiles::writeMask(picture, base);
        if (!mask)
            return mask;
    }
    const IoStatus low = LayerPictureFiles::writeLowRes(picture, base);
    if (!low)
        return low;
    // Transparent parts become black in the print picture.
    QImage opaque(picture.size(), QImage::Format_RGB32);
    if (opaque.isNull())
        throw std::bad_alloc();
    opaque.fill(Qt::black);
    {
        // The inner block ends the painter before the image is saved.
        QPainter painter(&opaque);
        painter.drawImage(0, 0, picture);
    }
    const ImageStatus high = ImageUtils::saveAsTIFF(opaque, LayerPictureFiles::highResFile(base));
    if (!high)
        return IoStatus::failure(high.errorMessage());
    return base;
}

IoStatus TiffReader::addFrameLayer(const QString &baseFile)
{
    // The location is in fractions of the canvas: the 4000x2000 example gives 1.0 by 0.625.
    const QRectF location(0, 0, m_scale * m_pictureSize.width() / m_canvasSize.width(),
                          m_scale * m_pictureSize.height() / m_canvasSize.height());
    return LayerPictureFiles::addFrameLayer(*m_designer->getDigitalCanvas(), baseFile, location, m_pictureSize, 1.0f);
}

} // namespace orvella
