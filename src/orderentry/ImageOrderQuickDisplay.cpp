#include "orderentry/ImageOrderQuickDisplay.h"

#include "project/ImageProject.h"

#include <QApplication>
#include <QColor>
#include <QLineEdit>
#include <QScrollArea>

namespace orvella {

ImageOrderQuickDisplay::ImageOrderQuickDisplay(ImageEditor *editor)
    : m_editor(editor)
    , m_productGroup(ProductGroup::getAllProductsGroup())
{
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, Qt::white);
    setPalette(colours);
}

ImageOrderQuickDisplay::~ImageOrderQuickDisplay() = default;

QScrollArea *ImageOrderQuickDisplay::getScrollPane()
{
    if (!m_scrollPane) {
        m_scrollPane = new QScrollArea;
        m_scrollPane->setWidget(this);
        m_scrollPane->setWidgetResizable(true);
        m_scrollPane->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_scrollPane->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        m_scrollPane->viewport()->setAutoFillBackground(true);
        QPalette colours = m_scrollPane->viewport()->palette();
        colours.setColor(QPalette::Window, Qt::white);
        m_scrollPane->viewport()->setPalette(colours);
    }
    return m_scrollPane;
}

void ImageOrderQuickDisplay::setProject(ImageProject *project)
{
    m_project = project;
    m_order = project ? project->getCurrentOrder() : nullptr;
}

void ImageOrderQuickDisplay::setProductGroup(const ProductGroup &group)
{
    m_productGroup = group;
    setProject(m_project);
    if (m_image && m_crop)
        setTextFields();
    update();
}

void ImageOrderQuickDisplay::setProjectAndProductGroup(ImageProject *project, const ProductGroup &group)
{
    m_productGroup = group;
    setProject(project);
    update();
}

void ImageOrderQuickDisplay::setImageData(const std::shared_ptr<ImageData> &image)
{
    m_image = image;
}

void ImageOrderQuickDisplay::updateQty(const std::shared_ptr<CropSet> &crop)
{
    if (!crop)
        return;
    m_crop = crop;
    setTextFields();
}

std::map<QLineEdit *, std::shared_ptr<ImageSize>> ImageOrderQuickDisplay::updateResolutions()
{
    return {};
}

void ImageOrderQuickDisplay::checkResolutions() {}

QColor ImageOrderQuickDisplay::lowResolutionColor()
{
    return Qt::red;
}

void ImageOrderQuickDisplay::setTextFields() {}

void ImageOrderQuickDisplay::updateEditability() {}

void ImageOrderQuickDisplay::resetPricingVisibility() {}

bool ImageOrderQuickDisplay::isTextFieldSelected() const
{
    QWidget *focus = QApplication::focusWidget();
    return qobject_cast<QLineEdit *>(focus) && isAncestorOf(focus);
}

} // namespace orvella
