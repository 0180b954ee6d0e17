#include "editor/ImageOrderThumbView.h"

#include "image/CropSet.h"
#include "image/ImageSize.h"

#include <QColor>
#include <QGridLayout>

namespace orvella {

ImageOrderThumbView::OrderThumb::OrderThumb(ImageOrderThumbView *view, std::shared_ptr<CropSet> crop,
                                            std::shared_ptr<ImageSize> size, int quantity)
    : m_view(view)
    , m_crop(std::move(crop))
    , m_size(std::move(size))
    , m_quantity(quantity)
{}

void ImageOrderThumbView::OrderThumb::setQuantity(int quantity)
{
    m_quantity = quantity;
}

bool ImageOrderThumbView::OrderThumb::equals(const OrderThumb &other) const
{
    return m_crop && m_size && other.m_crop && other.m_size && m_crop == other.m_crop
           && m_size->toString() == other.m_size->toString();
}

bool ImageOrderThumbView::OrderThumb::isSelected() const
{
    return false;
}

void ImageOrderThumbView::OrderThumb::setAsSelected(bool) {}

QColor ImageOrderThumbView::OrderThumb::getNormalColor() const
{
    return Qt::white;
}

QColor ImageOrderThumbView::OrderThumb::getHighLightColor() const
{
    return Qt::blue;
}

void ImageOrderThumbView::OrderThumb::display() {}

void ImageOrderThumbView::OrderThumb::reDisplay() {}

void ImageOrderThumbView::OrderThumb::onSelect() {}

void ImageOrderThumbView::OrderThumb::focusOnTextField() {}

QString ImageOrderThumbView::OrderThumb::toString() const
{
    return {};
}

QString ImageOrderThumbView::OrderThumb::getCaptionText() const
{
    return {};
}

void ImageOrderThumbView::OrderThumb::mousePressEvent(QMouseEvent *) {}

bool ImageOrderThumbView::OrderThumb::event(QEvent *event)
{
    return QWidget::event(event);
}

ImageOrderThumbView::ImageOrderThumbView(ImageEditor *editor, const std::shared_ptr<ImageData> &image,
                                         ImageProject *project)
    : m_editor(editor)
    , m_image(image)
    , m_project(project)
{}

ImageOrderThumbView::~ImageOrderThumbView() = default;

void ImageOrderThumbView::orderChanged(Order *) {}

void ImageOrderThumbView::addOrder(OrderThumb *) {}

void ImageOrderThumbView::removeOrder(const OrderThumb &) {}

bool ImageOrderThumbView::containsOrder(const OrderThumb &) const
{
    return false;
}

ImageOrderThumbView::OrderThumb *ImageOrderThumbView::getOrder(const OrderThumb &) const
{
    return nullptr;
}

void ImageOrderThumbView::deselectAllThumbs() {}

void ImageOrderThumbView::selectOrderThumb(const std::shared_ptr<CropSet> &, const std::shared_ptr<ImageSize> &,
                                           bool)
{}

void ImageOrderThumbView::initialSelectOrderThumb(const std::shared_ptr<CropSet> &,
                                                  const std::shared_ptr<ImageSize> &)
{}

void ImageOrderThumbView::updateAllCrops() {}

void ImageOrderThumbView::updateCrops(const std::shared_ptr<CropSet> &) {}

void ImageOrderThumbView::updateCrops() {}

void ImageOrderThumbView::updateIOTV(const std::shared_ptr<CropSet> &, const std::shared_ptr<ImageSize> &, int) {}

void ImageOrderThumbView::applyOrder(Order *) {}

} // namespace orvella
