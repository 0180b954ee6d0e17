#include "editor/ImageNavigation.h"

#include <QAbstractListModel>
#include <QComboBox>
#include <QDialog>
#include <QGridLayout>
#include <QPushButton>

namespace orvella {

class ImageNavigation::ImageListModel : public QAbstractListModel
{
public:
    using QAbstractListModel::QAbstractListModel;
    int rowCount(const QModelIndex &) const override { return 0; }
    QVariant data(const QModelIndex &, int) const override { return {}; }
};

ImageNavigation::ImageNavigation()
{
    build();
}

ImageNavigation::ImageNavigation(ImageEditor *view)
    : m_view(view)
{
    build();
}

ImageNavigation::~ImageNavigation() = default;

void ImageNavigation::build()
{
    m_previous = new QPushButton(this);
    m_next = new QPushButton(this);
    m_info = new QPushButton(this);
    m_selector = new QComboBox(this);
    m_model = new ImageListModel(this);
    m_selector->setModel(m_model);
    move(0);
}

void ImageNavigation::move(int)
{
    m_previous->setEnabled(false);
    m_next->setEnabled(false);
}

void ImageNavigation::setImageData(const ImagePtr &image)
{
    m_image = image;
}

void ImageNavigation::setImageList(const ImageList &images)
{
    m_imageList = images;
}

void ImageNavigation::showInfo() {}

void ImageNavigation::fillInfo() {}

void ImageNavigation::hideInfo() {}

void ImageNavigation::revealInfo() {}

void ImageNavigation::killInfo() {}

void ImageNavigation::selectorChosen(int) {}

void ImageNavigation::infoPressed() {}

void ImageNavigation::addDialog(const QString &, const QString &, int &, QGridLayout *) {}

} // namespace orvella
