#include "editor/ImageDisplayPane.h"

#include "editor/CropSetCropper.h"

#include <QPainter>

namespace orvella {

const QColor ImageDisplayPane::kDefaultBackground(64, 64, 64);

ImageDisplayPane::ImageDisplayPane(ImageEditor *editor)
    : m_editor(editor)
    , m_currentJob(std::make_shared<std::atomic<quint64>>(0))
{}

ImageDisplayPane::~ImageDisplayPane() = default;

void ImageDisplayPane::zoom(float factor)
{
    m_zoom = factor;
    update();
}

void ImageDisplayPane::update()
{
    m_displayedImage = QImage();
    QWidget::update();
}

QSize ImageDisplayPane::getPanelSize() const
{
    return {};
}

std::optional<QSize> ImageDisplayPane::getCurrentImageDim() const
{
    return std::nullopt;
}

std::optional<QSizeF> ImageDisplayPane::getCurrentImageDimDouble() const
{
    return std::nullopt;
}

QImage ImageDisplayPane::getLowResImage() const
{
    return {};
}

void ImageDisplayPane::addCropSetCropper(std::unique_ptr<CropSetCropper> cropper)
{
    m_cropSetCropper = std::move(cropper);
}

void ImageDisplayPane::removeCropSetCropper()
{
    m_cropSetCropper.reset();
}

void ImageDisplayPane::setCropper(Cropper *cropper)
{
    m_cropper = cropper;
}

void ImageDisplayPane::removeCropper()
{
    m_cropper = nullptr;
}

void ImageDisplayPane::setCropType(int) {}

void ImageDisplayPane::setDisplayEnabled(bool enabled)
{
    m_displayEnabled = enabled;
}

void ImageDisplayPane::setupColorAttributes() {}

QSizeF ImageDisplayPane::getCurrentImageDimension() const
{
    return {};
}

void ImageDisplayPane::setClip(bool clip)
{
    m_clipped = clip;
}

bool ImageDisplayPane::hasCropperOutsideBounds() const
{
    return false;
}

void ImageDisplayPane::paintEvent(QPaintEvent *) {}

void ImageDisplayPane::mousePressEvent(QMouseEvent *) {}

void ImageDisplayPane::mouseMoveEvent(QMouseEvent *) {}

void ImageDisplayPane::mouseReleaseEvent(QMouseEvent *) {}

void ImageDisplayPane::mouseDoubleClickEvent(QMouseEvent *) {}

Cropper *ImageDisplayPane::activeCropper() const
{
    return m_cropper ? m_cropper : m_cropSetCropper.get();
}

void ImageDisplayPane::startScaleJob() {}

ImageEditor::MyPanel::MyPanel(ImageEditor *editor)
    : QWidget(editor)
    , m_editor(editor)
{}

} // namespace orvella
