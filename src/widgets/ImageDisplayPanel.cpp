/*
 * Paints a record's raster from a scaled copy that is kept between paints. A new record, a new
 * zoom or, in fit mode, a new panel size goes through update, which recomputes the display size
 * and then drops the copy. The next paint finds no copy, fetches the raster, scales it once and
 * keeps the result, so later paints only draw it.
 */
#include "widgets/ImageDisplayPanel.h"

#include "framework/GuiThreadCheck.h"
#include "image/ImageData.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace orvella {

ImageDisplayPanel::ImageDisplayPanel(ImageData *record, QWidget *parent)
    : QWidget(parent)
    , m_record(record)
{
    GuiThreadCheck::assertGuiThread("ImageDisplayPanel");
    setContentsMargins(0, 0, 0, 0);
}

ImageDisplayPanel::~ImageDisplayPanel() = default;

void ImageDisplayPanel::setImageData(ImageData *record)
{
    GuiThreadCheck::assertGuiThread("ImageDisplayPanel::setImageData");
    m_record = record;
    update();
    repaint();
}

void ImageDisplayPanel::checkSetImage(ImageData *record)
{
    // The record is changed in place, so the same pointer still needs a fresh fetch and scale;
    // other records are ignored.
    if (record && record == m_record)
        setImageData(record);
}

void ImageDisplayPanel::zoom(double factor)
{
    m_zoom = factor;
    update();
    repaint();
}

// Hides QWidget::update, which is not virtual: a call through a QWidget pointer schedules a paint
// but keeps the old scaled copy.
void ImageDisplayPanel::update()
{
    updateDimensions();
    killImage();
    QWidget::update();
}

void ImageDisplayPanel::killImage()
{
    m_scaled = QImage();
}

QImage ImageDisplayPanel::getImage()
{
    return m_record ? m_record->getLowResImage() : QImage();
}

QSize ImageDisplayPanel::getImageDimension()
{
    return m_record ? m_record->getLowResDimension() : QSize();
}

QRect ImageDisplayPanel::getImageRect() const
{
    const QSize drawn = m_scaled.isNull() ? m_displaySize : m_scaled.size();
    if (!m_record || drawn.isEmpty())
        return QRect();
    return QRect(QPoint((width() - drawn.width()) / 2, (height() - drawn.height()) / 2), drawn);
}

void ImageDisplayPanel::updateDimensions()
{
    if (!m_record)
        return;
    if (m_zoom > 0) {
        const QSize image = getImageDimension();
        // The casts cut fractions off: 101 by 50 at zoom 0.5 gives 50 by 25. Equal minimum and
        // maximum sizes keep a layout from stretching the panel.
        m_displaySize = QSize(int(image.width() * m_zoom), int(image.height() * m_zoom));
        setMinimumSize(m_displaySize);
        setMaximumSize(m_displaySize);
        resize(m_displaySize);
        updateGeometry();
        return;
    }
    double ratio = 0.0;
    if (!m_scaled.isNull() && m_scaled.height() > 0) {
        ratio = double(m_scaled.width()) / m_scaled.height();
    } else if (m_record->getHighResSize() && m_record->getHighResSize()->height() > 0) {
        ratio = m_record->getAspectRatio();
    } else {
        // A record without a known size falls back on its raster's shape.
        const QSize image = getImageDimension();
        ratio = image.height() > 0 ? double(image.width()) / image.height() : 1.0;
    }
    // Written as a negation so that a NaN ratio is caught too.
    if (!(ratio > 0.0))
        ratio = 1.0;
    double w = 0.0;
    double h = 0.0;
    // The longer side is fitted first, then the other is checked. With ratio 2, a 204 by 104 panel
    // gives 200 by 100; a 204 by 80 panel would need height 100, so the height becomes 76 and the
    // width 152.
    if (ratio > 1.0) {
        w = width() - kMargin;
        h = w / ratio;
        if (h > height()) {
            h = height() - kMargin;
            w = h * ratio;
        }
    } else {
        h = height() - kMargin;
        w = h * ratio;
        if (w > width()) {
            w = width() - kMargin;
            h = w / ratio;
        }
    }
    m_displaySize = QSize(int(w), int(h));
}

void ImageDisplayPanel::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // A zoomed panel gets its size from updateDimensions, so only a fitted one has to follow a
    // resize.
    if (m_zoom <= 0)
        update();
}

void ImageDisplayPanel::paintEvent(QPaintEvent *)
{
    if (!m_record)
        return;
    if (m_scaled.isNull()) {
        const QImage image = getImage();
        if (image.isNull() || image.width() <= 0 || image.height() <= 0)
            return;
        // No scaled copy exists here, so in fit mode the ratio comes from the current record.
        updateDimensions();
        double scale = std::min(double(m_displaySize.width()) / image.width(),
                                double(m_displaySize.height()) / image.height());
        // A panel narrower than the margin yields a negative scale; the raster is then drawn at
        // its own size.
        if (!(scale > 0.0))
            scale = 1.0;
        // At least one pixel each way, since scaling to an empty size gives a null image and
        // nothing to draw.
        const QSize size(std::max(1, int(std::lround(scale * image.width()))),
                         std::max(1, int(std::lround(scale * image.height()))));
        m_scaled = image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    QPainter painter(this);
    painter.drawImage((width() - m_scaled.width()) / 2, (height() - m_scaled.height()) / 2, m_scaled);
}

} // namespace orvella
