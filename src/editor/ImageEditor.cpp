#include "editor/ImageEditor.h"

#include "editor/CropSetSave.h"
#include "editor/ImageDisplayPane.h"
#include "editor/ImageGroupDisplay.h"
#include "editor/ImageNavigation.h"
#include "editor/ImageOrderThumbView.h"
#include "orderentry/ImageOrderQuickDisplay.h"
#include "project/ImageProject.h"

#include <QToolBar>

namespace orvella {

const std::vector<ImageEditor::ZoomStep> &ImageEditor::zoomSteps()
{
    static const std::vector<ZoomStep> steps = {
        {"Zoom To Fit", -1.0f}, {"50%", 0.5f}, {"100%", 1.0f}, {"200%", 2.0f}, {"400%", 4.0f}};
    return steps;
}

ImageEditor::ImageEditor(QWidget *mainWindow)
    : QWidget(mainWindow)
    , m_mainWindow(mainWindow)
{
    m_myPanel = new MyPanel(this);
    m_imagePane = new ImageDisplayPane(this);
    m_imageNav = new ImageNavigation;
    m_imageNav->setParent(this);
    m_imageNav->hide();
    m_orderDisplay = new ImageOrderQuickDisplay(this);
    m_groupDisplay = new ImageGroupDisplay(this);
}

ImageEditor::~ImageEditor() = default;

void ImageEditor::addComponentListeners(QWidget *) {}

void ImageEditor::enableEntireComponent(QWidget *, bool) {}

void ImageEditor::reloadImageOrderQuickDisplay() {}

void ImageEditor::resetOrderingLabel() {}

void ImageEditor::setupLabProductComboBox() {}

QToolBar *ImageEditor::buildToolBar()
{
    return nullptr;
}

QWidget *ImageEditor::buildRightColumn()
{
    return nullptr;
}

QToolBar *ImageEditor::buildServicesToolBar()
{
    return nullptr;
}

} // namespace orvella
