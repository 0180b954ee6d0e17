#include "canvas/DigitalCanvas.h"

#include "base/AppState.h"
#include "base/DoubleFormat.h"
#include "base/FileUtils.h"
#include "base/NumberText.h"
#include "base/PathContainment.h"
#include "base/XmlUtils.h"
#include "base/settings/DataHome.h"
#include "canvas/DesignerViews.h"
#include "canvas/GuideLine.h"
#include "canvas/ImageArea.h"
#include "canvas/Layer.h"
#include "canvas/PageGeometry.h"
#include "canvas/TemplateDesigner.h"
#include "image/ImageData.h"
#include "project/ImageProject.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include <pugixml.hpp>

#include <algorithm>
#include <cmath>

namespace orvella {

DigitalCanvas::DigitalCanvas(ImageProject *project, TemplateDesigner *designer)
    : m_project(project)
    , m_designer(designer)
{
    m_version = QString::fromLatin1(DIGITAL_CANVAS_VERSION);
}

DigitalCanvas::~DigitalCanvas()
{
    flush();
}

DigitalCanvas::Result DigitalCanvas::newCanvas(ImageProject *project, TemplateDesigner *designer)
{
    std::unique_ptr<DigitalCanvas> canvas(new DigitalCanvas(project, designer));
    const QString templates = TemplateDesigner::getProjectTemplateDir();
    // The id names the new folder, so it is taken again while a folder of that name exists.
    do {
        canvas->m_canvasId = QString::number(QDateTime::currentMSecsSinceEpoch());
    } while (!templates.isEmpty() && QFileInfo::exists(QDir(templates).filePath(canvas->m_canvasId)));
    if (!templates.isEmpty()) {
        canvas->m_canvasDir = QDir(templates).filePath(canvas->m_canvasId);
        if (!QDir().mkpath(canvas->m_canvasDir))
            return IoStatus::failure(canvas->m_canvasDir, QStringLiteral("cannot be created"));
    }
    Layer *background = canvas->addLayer(QRectF(0, 0, 1, 1), Qt::white);
    background->getFirstImageArea()->setBorderSize(0.0f);
    return canvas;
}

bool DigitalCanvas::clientOnlyWanted(const TemplateDesigner *designer, std::optional<bool> clientOnly)
{
    if (clientOnly)
        return *clientOnly;
    return !designer || !designer->isRenderingInstance();
}

DigitalCanvas::Result DigitalCanvas::open(TemplateDesigner *designer,
                                          ImageProject *project,
                                          const QString &file,
                                          std::optional<bool> clientOnly,
                                          int maxDimension)
{
    IoResult<std::unique_ptr<pugi::xml_document>> document = XmlUtils::getDocument(file);
    if (!document)
        return document.status();
    const pugi::xml_node root = document.value()->find_node(
        [](const pugi::xml_node &node) { return std::string_view(node.name()) == "DigitalTemplate"; });
    if (!root)
        return IoStatus::failure(file, QStringLiteral("no DigitalTemplate element"));
    std::unique_ptr<DigitalCanvas> canvas(new DigitalCanvas(project, designer));
    canvas->m_canvasDir = QFileInfo(file).absolutePath();
    canvas->m_maxDimension = maxDimension;
    const IoStatus read = canvas->openDigitalTemplate(root, false, clientOnlyWanted(designer, clientOnly));
    if (!read)
        return IoStatus::failure(file, read.errorMessage());
    canvas->m_modified = false;
    return canvas;
}

DigitalCanvas::Result DigitalCanvas::fromElement(TemplateDesigner *designer,
                                                 ImageProject *project,
                                                 const pugi::xml_node &root,
                                                 std::optional<bool> clientOnly,
                                                 bool rendering)
{
    if (!root || std::string_view(root.name()) != "DigitalTemplate")
        return IoStatus::failure(QStringLiteral("no DigitalTemplate element"));
    std::unique_ptr<DigitalCanvas> canvas(new DigitalCanvas(project, designer));
    const IoStatus read
        = canvas->openDigitalTemplate(root, rendering, clientOnlyWanted(designer, clientOnly));
    if (!read)
        return read;
    canvas->m_modified = false;
    return canvas;
}

DigitalCanvas::Result DigitalCanvas::sized(Result canvas, double widthInches, double heightInches, int dpi)
{
    if (!canvas)
        return canvas;
    DigitalCanvas &page = *canvas.value();
    page.m_canvasWidth = widthInches;
    page.m_canvasHeight = heightInches;
    page.m_size = QSize(PageGeometry::nearest(widthInches * dpi), PageGeometry::nearest(heightInches * dpi));
    if (!page.m_layers.empty()) {
        page.m_layers.front()->setLayerPercentageLocation(QRectF(0, 0, 1, 1));
        page.m_layers.front()->setRoundedLocation(QRectF(0, 0, 1, 1));
    }
    return canvas;
}

DigitalCanvas::Result DigitalCanvas::getRenderingInstance(
    ImageProject *project, TemplateDesigner *designer, double widthInches, double heightInches, int dpi)
{
    return sized(newCanvas(project, designer), widthInches, heightInches, dpi);
}

DigitalCanvas::Result DigitalCanvas::getRenderingInstance(
    const QString &templateFile, TemplateDesigner *designer, double widthInches, double heightInches, int dpi)
{
    return sized(open(designer, AppState::getProject(), templateFile, false), widthInches, heightInches, dpi);
}

DigitalCanvas::Result
DigitalCanvas::getRenderingInstance(const pugi::xml_node &root, TemplateDesigner *designer, bool clientOnly)
{
    return fromElement(designer, AppState::getProject(), root, clientOnly, true);
}

void DigitalCanvas::saveCanvas()
{
    if (m_designer && m_designer->getDigitalCanvas() == this)
        m_designer->saveCanvas();
}

void DigitalCanvas::flush()
{
    for (const auto *stack : {&m_layers, &m_clientOnlyLayers}) {
        for (const std::unique_ptr<Layer> &layer : *stack)
            layer->flush();
    }
    m_listeners.clear();
    m_selectedLayers.clear();
    m_selectedGuide = nullptr;
    forgetEditedLayers();
    m_layers.clear();
    m_clientOnlyLayers.clear();
    m_guideLines.clear();
}

bool DigitalCanvas::isInsideCanvasDir(const QString &file) const
{
    return PathContainment::isInside(m_canvasDir, file);
}

QString DigitalCanvas::getAttributeFileFromRootDir(const QString &path) const
{
    if (path.isNull())
        return QString();
    const bool allowed = PathContainment::isInside(m_canvasDir, path)
                         || (m_project && PathContainment::isInside(m_project->getProjectDir(), path))
                         || PathContainment::isInside(DataHome::getOrvellaHome(), path);
    if (allowed && QDir::isAbsolutePath(path) && (m_canvasDir.isEmpty() || QFileInfo::exists(path)))
        return QDir::cleanPath(path);
    if (m_canvasDir.isEmpty())
        return QString();
    // A template saved on Windows names its files with "\".
    QString name = path;
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    name = name.section(QLatin1Char('/'), -1);
    if (!PathContainment::isSafeName(name))
        return QString();
    const QString inFolder = QDir(m_canvasDir).filePath(name);
    if (QFileInfo(inFolder).isSymLink() && !PathContainment::isInside(m_canvasDir, inFolder))
        return QString();
    return inFolder;
}

QString DigitalCanvas::getFileInCanvasDir(const QString &path) const
{
    const QString resolved = getAttributeFileFromRootDir(path);
    if (m_canvasDir.isEmpty() || resolved.isNull())
        return resolved;
    return QDir(m_canvasDir).filePath(QFileInfo(resolved).fileName());
}

QString DigitalCanvas::getCanvasXmlFile() const
{
    return QDir(m_canvasDir).filePath(QStringLiteral("template.xml"));
}

QString DigitalCanvas::getCanvasDescriptionFile() const
{
    return QDir(m_canvasDir).filePath(QStringLiteral("description.txt"));
}

QString DigitalCanvas::getLowResImageFile() const
{
    return QDir(m_canvasDir).filePath(QStringLiteral("lowRes.jpg"));
}

QString DigitalCanvas::getThumbImageFile() const
{
    return QDir(m_canvasDir).filePath(QStringLiteral("thumb.jpg"));
}

double DigitalCanvas::getCanvasVersionValue() const
{
    return NumberText::toDouble(m_version).value_or(1.0);
}

bool DigitalCanvas::hasImages() const
{
    return std::any_of(m_layers.begin(), m_layers.end(), [](const std::unique_ptr<Layer> &layer) {
        return layer->getLayerType() == QLatin1String("type-layer") && layer->getFirstImageArea()
               && layer->getFirstImageArea()->hasImage();
    });
}

std::vector<Layer *> DigitalCanvas::getImageLayers() const
{
    std::vector<Layer *> found;
    for (const std::unique_ptr<Layer> &layer : m_layers) {
        if (layer->getLayerType() == QLatin1String("type-layer") && layer->getFirstImageArea()
            && layer->getFirstImageArea()->getHoldsImage())
            found.push_back(layer.get());
    }
    return found;
}

std::vector<ImageArea *> DigitalCanvas::getImageAreasList() const
{
    std::vector<ImageArea *> areas;
    for (const auto *stack : {&m_layers, &m_clientOnlyLayers}) {
        for (const std::unique_ptr<Layer> &layer : *stack) {
            if (layer->getLayerType() != QLatin1String("type-layer"))
                continue;
            for (const std::unique_ptr<ImageArea> &area : layer->getImageAreas())
                areas.push_back(area.get());
        }
    }
    return areas;
}

std::vector<std::shared_ptr<ImageData>> DigitalCanvas::getImageList() const
{
    std::vector<std::shared_ptr<ImageData>> images;
    for (ImageArea *area : getImageAreasList()) {
        if (area->getImageData())
            images.push_back(area->getImageData());
    }
    return images;
}

int DigitalCanvas::getNumUsableImageAreas() const
{
    const std::vector<ImageArea *> areas = getImageAreasList();
    return static_cast<int>(std::count_if(areas.begin(), areas.end(), [](ImageArea *area) {
        return area->getHoldsImage() && !area->getLayer()->isClientOnly();
    }));
}

int DigitalCanvas::getComponentImageCnt() const
{
    int count = 0;
    for (Layer *layer : getImageLayers()) {
        const auto &areas = layer->getImageAreas();
        if (std::any_of(areas.begin(), areas.end(), [](const std::unique_ptr<ImageArea> &a) {
                return a->hasImage();
            }))
            ++count;
    }
    return count;
}

void DigitalCanvas::removeAllImages()
{
    for (ImageArea *area : getImageAreasList())
        area->removeImage();
}

Layer *DigitalCanvas::addLayer(std::unique_ptr<Layer> layer, bool save, bool notify)
{
    Layer *added = layer.get();
    m_layers.push_back(std::move(layer));
    if (notify)
        notifyLayerAdded(added);
    m_modified = true;
    if (save)
        saveCanvas();
    return added;
}

Layer *DigitalCanvas::addLayer(const QRectF &fractions, const QColor &color)
{
    return addLayer(
        std::make_unique<Layer>(this, getNextLayerSequenceNum(), fractions, m_project, color, 1.0f, false));
}

void DigitalCanvas::removeLayer(Layer *layer, bool notify)
{
    // A caption removed by itself is forgotten by its image layer first.
    for (const std::unique_ptr<Layer> &held : m_layers) {
        if (held->getCaption() == layer) {
            held->removeCaption();
            return;
        }
    }
    const auto found
        = std::find_if(m_layers.begin(), m_layers.end(), [layer](const std::unique_ptr<Layer> &held) {
              return held.get() == layer;
          });
    if (found == m_layers.end())
        return;
    if (notify)
        notifyLayerRemoved(layer);
    std::erase(m_selectedLayers, layer);
    forgetArea(layer);
    if (ImageArea *first = layer->getFirstImageArea())
        first->removeImage();
    m_layers.erase(found);
    m_modified = true;
    repaint();
    saveCanvas();
}

void DigitalCanvas::moveLayer(Layer *layer, int places)
{
    const auto found
        = std::find_if(m_layers.begin(), m_layers.end(), [layer](const std::unique_ptr<Layer> &held) {
              return held.get() == layer;
          });
    if (found == m_layers.end())
        return;
    const qsizetype from = found - m_layers.begin();
    const qsizetype to = from + places;
    if (places == 0 || to < 0 || to >= static_cast<qsizetype>(m_layers.size()))
        return;
    std::unique_ptr<Layer> moved = std::move(m_layers[from]);
    m_layers.erase(m_layers.begin() + from);
    m_layers.insert(m_layers.begin() + to, std::move(moved));
    notifyLayersSeqenceChanged();
    repaint();
    m_modified = true;
    saveCanvas();
}

bool DigitalCanvas::isSelected(const Layer *layer) const
{
    return std::find(m_selectedLayers.begin(), m_selectedLayers.end(), layer) != m_selectedLayers.end();
}

void DigitalCanvas::setSelectedLayers(const std::vector<Layer *> &layers)
{
    m_selectedLayers = layers;
    for (LayersUpdated *listener : std::vector<LayersUpdated *>(m_listeners))
        listener->layersSelected();
}

void DigitalCanvas::addLayersUpdatedListener(LayersUpdated *listener)
{
    m_listeners.push_back(listener);
}

void DigitalCanvas::removeLayersUpdatedListener(LayersUpdated *listener)
{
    std::erase(m_listeners, listener);
}

std::vector<Layer *> DigitalCanvas::layerPointers() const
{
    std::vector<Layer *> layers;
    for (const std::unique_ptr<Layer> &layer : m_layers)
        layers.push_back(layer.get());
    return layers;
}

void DigitalCanvas::notifyLayerAdded(Layer *layer)
{
    for (LayersUpdated *listener : std::vector<LayersUpdated *>(m_listeners))
        listener->layerAdded(layer);
}

void DigitalCanvas::notifyLayerRemoved(Layer *layer)
{
    for (LayersUpdated *listener : std::vector<LayersUpdated *>(m_listeners))
        listener->layerRemoved(layer);
}

void DigitalCanvas::notifyLayersSeqenceChanged()
{
    const std::vector<Layer *> layers = layerPointers();
    for (LayersUpdated *listener : std::vector<LayersUpdated *>(m_listeners))
        listener->updateLayersSequence(layers);
}

void DigitalCanvas::notifyResetLayers()
{
    const std::vector<Layer *> layers = layerPointers();
    for (LayersUpdated *listener : std::vector<LayersUpdated *>(m_listeners))
        listener->resetLayers(layers);
}

void DigitalCanvas::addGuideLine(std::unique_ptr<GuideLine> guide)
{
    if (!guide)
        return;
    for (const std::unique_ptr<GuideLine> &held : m_guideLines) {
        if (*held == *guide)
            return;
    }
    m_guideLines.push_back(std::move(guide));
}

void DigitalCanvas::removeGuideLine(GuideLine *guide)
{
    if (m_selectedGuide == guide)
        m_selectedGuide = nullptr;
    std::erase_if(m_guideLines,
                  [guide](const std::unique_ptr<GuideLine> &held) { return held.get() == guide; });
}

GuideLine *DigitalCanvas::getGuideLine(const QPointF &point) const
{
    const int x = static_cast<int>(point.x());
    const int y = static_cast<int>(point.y());
    for (const std::unique_ptr<GuideLine> &guide : m_guideLines) {
        const int at = guide->getOrientation() == GuideLine::HORIZONTAL ? y : x;
        if (std::abs(guide->getPosition() - at) <= GUIDE_CLICK_LENIENCY)
            return guide.get();
    }
    return nullptr;
}

void DigitalCanvas::setSelectedGuide(GuideLine *guide)
{
    m_selectedGuide = guide;
    if (guide)
        m_selectedLayers.clear();
}

void DigitalCanvas::repaint()
{
    if (m_designer && m_designer->getViews())
        m_designer->getViews()->repaint(this);
}

void DigitalCanvas::showOutOfMemoryError()
{
    if (m_designer)
        m_designer->showOutOfMemoryError();
}

QString DigitalCanvas::getPrintSizeMarker() const
{
    return m_designer ? m_designer->getPrintSizeMarker() : QString();
}

} // namespace orvella
