#include "canvas/TemplateDesigner.h"

#include "base/AppState.h"
#include "base/FileUtils.h"
#include "base/OutOfMemoryText.h"
#include "base/XmlDocumentWriter.h"
#include "canvas/DesignerViews.h"
#include "canvas/DigitalCanvas.h"
#include "canvas/ImageArea.h"
#include "canvas/ImageAreaShape.h"
#include "canvas/ImageShadow.h"
#include "canvas/Layer.h"
#include "canvas/TextLayer.h"
#include "image/ImageUtils.h"
#include "labproducts/DesignerPreferences.h"
#include "project/ImageProject.h"
#include "templates/CompositeSaveManager.h"

#include <QDir>

#include <pugixml.hpp>

#include <new>

namespace orvella {

TemplateDesigner::TemplateDesigner(QWidget *mainWindow, const QSize &viewSize)
    : m_mainWindow(mainWindow)
    , m_viewSize(viewSize)
{}

std::unique_ptr<TemplateDesigner> TemplateDesigner::getRenderingInstance(QWidget *mainWindow,
                                                                         const QSize &viewSize)
{
    auto designer = std::make_unique<TemplateDesigner>(mainWindow, viewSize);
    designer->m_renderingInstance = true;
    return designer;
}

QSize TemplateDesigner::getContainerSize() const
{
    return m_views ? m_views->getContainerSize() : m_viewSize;
}

double TemplateDesigner::getLabGuideLineValue() const
{
    return m_views ? m_views->getLabGuideLineValue() : -1.0;
}

void TemplateDesigner::setAddingLayer(bool adding)
{
    m_addingLayer = adding;
    if (m_views)
        m_views->setAddingLayer(adding);
}

void TemplateDesigner::setEditText(bool editing)
{
    m_editingText = editing;
    if (m_views)
        m_views->setEditText(editing);
}

void TemplateDesigner::setToolsToLayerValues(Layer *layer)
{
    if (m_views)
        m_views->setToolsToLayerValues(layer);
}

void TemplateDesigner::setToolsToDefaultValues()
{
    if (m_views)
        m_views->setToolsToDefaultValues();
}

void TemplateDesigner::updatedSelectedLayerPosition()
{
    if (m_views)
        m_views->updatedSelectedLayerPosition();
}

void TemplateDesigner::removeTextFieldFocus()
{
    if (m_views)
        m_views->removeTextFieldFocus();
}

void TemplateDesigner::closeEffectsMenu()
{
    if (m_views)
        m_views->closeEffectsMenu();
}

bool TemplateDesigner::hasFocus() const
{
    return m_views && m_views->designerHasFocus();
}

void TemplateDesigner::editImage(const std::shared_ptr<ImageData> &image,
                                 const std::shared_ptr<CropSet> &crop,
                                 ImageArea *area)
{
    if (m_views)
        m_views->editImage(image, crop, area);
}

DesignerPreferences &TemplateDesigner::getPreferences()
{
    static DesignerPreferences preferences;
    return preferences;
}

CompositeSaveManager &TemplateDesigner::getSaveManager()
{
    return CompositeSaveManager::getSaveManager();
}

QString TemplateDesigner::getProjectTemplateDir()
{
    const ImageProject *project = AppState::getProject();
    if (!project)
        return QString();
    return FileUtils::makeDirExist(QDir(project->getProjectDir()).filePath(QStringLiteral("Templates")));
}

IoStatus TemplateDesigner::generateImageMasks(DigitalCanvas &canvas)
{
    try {
        for (const std::unique_ptr<Layer> &layer : canvas.getLayers()) {
            if (layer->isOpacityChanged()
                || (layer->getOpacity() != 1.0f && layer->getStoredOpacityMaskFile().isEmpty())) {
                const IoStatus written = layer->generateOpacityMask();
                if (!written)
                    return written;
            }
            for (const std::unique_ptr<ImageArea> &area : layer->getImageAreas()) {
                const IoStatus written = area->generateImageMasks();
                if (!written)
                    return written;
            }
        }
    } catch (const ImageAreaShape::SaveInterruptedException &interrupted) {
        return IoStatus::failure(QString::fromUtf8(interrupted.what()));
    }
    return IoStatus::success();
}

IoStatus TemplateDesigner::generateImageShadowMasks(DigitalCanvas &canvas)
{
    for (const std::unique_ptr<Layer> &layer : canvas.getLayers()) {
        ImageShadow *shadow = layer->getShadow();
        if (shadow && shadow->isShadowModified()) {
            const IoStatus saved = shadow->saveShadow();
            if (!saved)
                return saved;
        }
    }
    return IoStatus::success();
}

IoResult<bool> TemplateDesigner::generateTextLayerMasks(DigitalCanvas &canvas)
{
    bool fitted = true;
    for (const std::unique_ptr<Layer> &layer : canvas.getLayers()) {
        if (auto *text = dynamic_cast<TextLayer *>(layer.get())) {
            const IoResult<bool> written = text->generateTextImageMasks();
            if (!written)
                return written.status();
            fitted = written.value() && fitted;
        }
    }
    return fitted;
}

int TemplateDesigner::getNumMaskFiles(const DigitalCanvas &canvas) const
{
    int files = 0;
    for (const std::unique_ptr<Layer> &layer : canvas.getLayers()) {
        for (const std::unique_ptr<ImageArea> &area : layer->getImageAreas())
            files += area->getShapeObject().getNumMaskFiles();
    }
    return files;
}

IoStatus TemplateDesigner::saveCanvas()
{
    return m_canvas ? saveCanvas(*m_canvas) : IoStatus::success();
}

IoStatus TemplateDesigner::saveCanvas(DigitalCanvas &canvas)
{
    if (canvas.getCanvasDir().isEmpty())
        return IoStatus::failure(QStringLiteral("The composite has no folder"));
    struct Saving
    {
        Operation &operation;
        Operation before;
        ~Saving() { operation = before; }
    } saving{m_operation, m_operation};
    m_operation = Operation::Saving;
    try {
        IoStatus status = generateImageMasks(canvas);
        if (status)
            status = generateImageShadowMasks(canvas);
        if (!status)
            return status;
        const IoResult<bool> texts = generateTextLayerMasks(canvas);
        if (!texts)
            return texts.status();
        const std::unique_ptr<pugi::xml_document> document = canvas.toXML(true, true);
        status = XmlDocumentWriter::write(*document, canvas.getCanvasXmlFile());
        if (status)
            status = canvas.writeDescriptionFile();
        if (!status)
            return status;
        const QImage lowRes = canvas.generateLowResImage();
        if (lowRes.isNull())
            return IoStatus::failure(QStringLiteral("Unable to Save Composite"));
        const ImageStatus written = ImageUtils::saveJPEG(lowRes, canvas.getLowResImageFile(), 0.95f);
        if (!written)
            return IoStatus::failure(canvas.getLowResImageFile(), written.errorMessage());
        if (canvas.getParentTemplateName().contains(QLatin1String("Brantlow Gallery"))) {
            status = FileUtils::writeFile(QDir(canvas.getCanvasDir()).filePath(QStringLiteral("brn")),
                                          QByteArray());
            if (!status)
                return status;
        }
        // The composite is saved; a text cut off at its file's edge still fails the save.
        return texts.value() ? IoStatus::success()
                             : IoStatus::failure(QStringLiteral("Error Saving Text Layer"));
    } catch (const std::bad_alloc &) {
        showOutOfMemoryError();
        return IoStatus::failure(QStringLiteral("Unable to Save Composite"));
    }
}

void TemplateDesigner::showOutOfMemoryError()
{
    if (!m_views)
        return;
    QString title = QStringLiteral("Out of Memory");
    switch (m_operation) {
    case Operation::Saving:
        title = QStringLiteral("Unable to Save Composite");
        break;
    case Operation::UpdatingThumbnail:
        title = QStringLiteral("Error Updating Thumbnail");
        break;
    case Operation::Zooming:
        title = QStringLiteral("Zoom Operation Failed");
        break;
    case Operation::None:
        break;
    }
    m_views->showOutOfMemoryError(title,
                                  QStringLiteral("<html>There is not enough memory to finish.<p>")
                                      + OutOfMemoryText::allocateMoreMemory());
}

} // namespace orvella
