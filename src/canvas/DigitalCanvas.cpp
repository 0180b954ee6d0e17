/*
 * Builds, opens, edits, measures and tears down a composite made of a stack of layers. The factory
 * functions create the canvas and fill it from a record or with a background layer; edits then
 * change the stack, tell the listeners, mark the canvas modified and may save through the
 * designer. The ordinary stack runs from bottom to top, so hit tests walk it backwards, and a
 * second stack holds the client-only layers. Selection, editor and image drag keep track of layers
 * they do not own, so they must forget a layer before it is destroyed.
 */
#include "canvas/DigitalCanvas.h"

#include "base/AppState.h"
#include "base/NumberText.h"
#include "base/XmlUtils.h"
#include "canvas/CanvasRenderer.h"
#include "canvas/DesignerViews.h"
#include "canvas/GuideLine.h"
#include "canvas/ImageArea.h"
#include "canvas/ImageFrame.h"
#include "canvas/ImageShadow.h"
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

namespace orvella {

namespace {

// An explicit choice wins. Otherwise the answer is true, also without a designer, except for a
// designer that is a rendering instance.
bool clientOnlyWanted(const TemplateDesigner *designer, std::optional<bool> clientOnly)
{
    if (clientOnly)
        return *clientOnly;
    return !designer || !designer->isRenderingInstance();
}

// Gives a canvas an exact size for rendering; a failed result passes through untouched, so callers
// can wrap a factory call directly.
DigitalCanvas::Result sized(DigitalCanvas::Result canvas, double widthInches, double heightInches, int dpi)
{
    if (!canvas)
        return canvas;
    DigitalCanvas &page = *canvas.value();
    page.setCanvasWidth(widthInches);
    page.setCanvasHeight(heightInches);
    // Set straight from inches and dpi, not from the space in a view: 8 by 10 inches at 300 dpi
    // gives 2400 by 3000 pixels.
    page.setSize(QSize(PageGeometry::nearest(widthInches * dpi), PageGeometry::nearest(heightInches * dpi)));
    if (!page.getLayers().empty()) {
        // The bottom layer is made to cover the whole page, in its exact and its rounded location
        // alike.
        page.getLayers().front()->setLayerPercentageLocation(QRectF(0, 0, 1, 1));
        page.getLayers().front()->setRoundedLocation(QRectF(0, 0, 1, 1));
    }
    return canvas;
}

} // namespace

// The helpers receive the canvas while it is still being built, so their constructors may keep the
// reference but must not rely on members set up later.
DigitalCanvas::DigitalCanvas(ImageProject *project, TemplateDesigner *designer)
    : m_project(project)
    , m_designer(designer)
    , m_folder(project)
    , m_record(*this)
    , m_guides(*this)
    , m_selection(*this)
    , m_editor(*this)
    , m_imageDrag(*this, m_selection)
{
    m_version = QString::fromLatin1(DIGITAL_CANVAS_VERSION);
}

DigitalCanvas::~DigitalCanvas()
{
    // Drops the layers in the order flush needs, before the members themselves are destroyed.
    // After an earlier flush both stacks are already empty.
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
    // Without a project template directory the canvas gets an id but no folder.
    if (!templates.isEmpty()) {
        const QString folder = QDir(templates).filePath(canvas->m_canvasId);
        canvas->setCanvasDir(folder);
        // Missing parent folders are created too. On failure the canvas is destroyed here and the
        // caller gets the status alone.
        if (!QDir().mkpath(folder))
            return IoStatus::failure(folder, QStringLiteral("cannot be created"));
    }
    // A new page starts with one white layer over its full area. Adding it marks the canvas
    // modified, and unlike in open nothing here clears the mark.
    Layer *background = canvas->addLayer(QRectF(0, 0, 1, 1), Qt::white);
    background->getFirstImageArea()->setBorderSize(0.0f);
    return canvas;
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
    // The search goes through the whole document, so the element may also lie below the root.
    const pugi::xml_node root = document.value()->find_node(
        [](const pugi::xml_node &node) { return std::string_view(node.name()) == "DigitalTemplate"; });
    if (!root)
        return IoStatus::failure(file, QStringLiteral("no DigitalTemplate element"));
    std::unique_ptr<DigitalCanvas> canvas(new DigitalCanvas(project, designer));
    // The folder and the size limit are in place before the record is read, so they hold while the
    // layers are being built.
    canvas->setCanvasDir(QFileInfo(file).absolutePath());
    canvas->m_maxDimension = maxDimension;
    const IoStatus read = canvas->openDigitalTemplate(root, false, clientOnlyWanted(designer, clientOnly));
    if (!read)
        return IoStatus::failure(file, read.errorMessage());
    // Adding layers sets the flag, but a canvas just read has no changes to save.
    canvas->m_modified = false;
    return canvas;
}

DigitalCanvas::Result DigitalCanvas::fromElement(TemplateDesigner *designer,
                                                 ImageProject *project,
                                                 const pugi::xml_node &root,
                                                 std::optional<bool> clientOnly,
                                                 bool rendering)
{
    // Here the node itself must be the element; its descendants are not searched. Testing the node
    // first also turns an empty one into a failure.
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

DigitalCanvas::Result DigitalCanvas::getRenderingInstance(
    ImageProject *project, TemplateDesigner *designer, double widthInches, double heightInches, int dpi)
{
    return sized(newCanvas(project, designer), widthInches, heightInches, dpi);
}

DigitalCanvas::Result DigitalCanvas::getRenderingInstance(
    const QString &templateFile, TemplateDesigner *designer, double widthInches, double heightInches, int dpi)
{
    // The explicit false overrides what the designer would choose by default.
    return sized(open(designer, AppState::getProject(), templateFile, false), widthInches, heightInches, dpi);
}

DigitalCanvas::Result
DigitalCanvas::getRenderingInstance(const pugi::xml_node &root, TemplateDesigner *designer, bool clientOnly)
{
    // This variant does not go through sized, so no inches or dpi are imposed on the page.
    return fromElement(designer, AppState::getProject(), root, clientOnly, true);
}

void DigitalCanvas::saveCanvas()
{
    // Only the canvas the designer currently shows is saved. Edits to one still being built or
    // rendered apart therefore write nothing.
    if (m_designer && m_designer->getDigitalCanvas() == this)
        m_designer->saveCanvas();
}

void DigitalCanvas::flush()
{
    // The layers are flushed while both stacks are still complete, and are destroyed only further
    // down.
    for (const auto *stack : {&m_layers, &m_clientOnlyLayers}) {
        for (const std::unique_ptr<Layer> &layer : *stack)
            layer->flush();
    }
    // Listeners go first so that the teardown is not reported to them. The selection, editor and
    // drag then forget their layers before the stacks are cleared, or they would be left with
    // dangling pointers.
    m_listeners.clear();
    m_selection.forgetAll();
    m_editor.forgetAll();
    m_imageDrag.forgetAll();
    m_layers.clear();
    m_clientOnlyLayers.clear();
    m_guides.clear();
}

QString DigitalCanvas::getCanvasXmlFile() const
{
    return m_folder.file(QStringLiteral("template.xml"));
}

QString DigitalCanvas::getCanvasDescriptionFile() const
{
    return m_folder.file(QStringLiteral("description.txt"));
}

QString DigitalCanvas::getLowResImageFile() const
{
    return m_folder.file(QStringLiteral("lowRes.jpg"));
}

QString DigitalCanvas::getThumbImageFile() const
{
    return m_folder.file(QStringLiteral("thumb.jpg"));
}

double DigitalCanvas::getCanvasVersionValue() const
{
    // A version that is not a number counts as 1.0.
    return NumberText::toDouble(m_version).value_or(1.0);
}

bool DigitalCanvas::hasImages() const
{
    return std::any_of(m_layers.begin(), m_layers.end(), [](const std::unique_ptr<Layer> &layer) {
        // Looks only at the first area of each ordinary layer. An image in a later area or in a
        // client-only layer does not count.
        return layer->getLayerType() == QLatin1String("type-layer") && layer->getFirstImageArea()
               && layer->getFirstImageArea()->getImageData() != nullptr;
    });
}

std::vector<Layer *> DigitalCanvas::getImageLayers() const
{
    std::vector<Layer *> found;
    for (const std::unique_ptr<Layer> &layer : m_layers) {
        // Asks whether the first area holds images, not whether one is loaded;
        // getComponentImageCnt tests the loaded data itself.
        if (layer->getLayerType() == QLatin1String("type-layer") && layer->getFirstImageArea()
            && layer->getFirstImageArea()->getHoldsImage())
            found.push_back(layer.get());
    }
    return found;
}

std::vector<ImageArea *> DigitalCanvas::getImageAreasList() const
{
    std::vector<ImageArea *> areas;
    // Ordinary layers come first, then the client-only ones. The pointers stay owned by their
    // layers and are valid only while those keep the areas.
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
        // Empty areas are left out, but an image placed in two areas appears twice.
        if (area->getImageData())
            images.push_back(area->getImageData());
    }
    return images;
}

int DigitalCanvas::getNumUsableImageAreas() const
{
    const std::vector<ImageArea *> areas = getImageAreasList();
    return static_cast<int>(std::count_if(areas.begin(), areas.end(), [](ImageArea *area) {
        // The list includes client-only layers, so they are excluded here by their tag.
        return area->getHoldsImage() && area->getLayer()->getBaseTag() != QLatin1String("ClientOnlyLayer");
    }));
}

int DigitalCanvas::getComponentImageCnt() const
{
    int count = 0;
    for (Layer *layer : getImageLayers()) {
        const auto &areas = layer->getImageAreas();
        // Counts layers, not images: a layer with three filled areas adds one.
        if (std::any_of(areas.begin(), areas.end(), [](const std::unique_ptr<ImageArea> &a) {
                return a->getImageData() != nullptr;
            }))
            ++count;
    }
    return count;
}

void DigitalCanvas::removeAllImages()
{
    // Client-only layers lose their images as well.
    for (ImageArea *area : getImageAreasList())
        area->removeImage();
}

Layer *DigitalCanvas::addLayer(std::unique_ptr<Layer> layer, bool save, bool notify)
{
    // Taken before the move, which leaves the unique pointer null.
    Layer *added = layer.get();
    // The end of the list is the top of the stack, so a new layer lies over the others.
    m_layers.push_back(std::move(layer));
    if (notify)
        notifyLayerAdded(added);
    // Set before the save, so that a save sees the canvas as modified.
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
        // When the layer is another's caption, the removal is handed to the layer it belongs to
        // and this call ends.
        if (held->getCaption() == layer) {
            held->removeCaption();
            return;
        }
    }
    const auto found
        = std::find_if(m_layers.begin(), m_layers.end(), [layer](const std::unique_ptr<Layer> &held) {
              return held.get() == layer;
          });
    // A layer that is not in the ordinary stack is ignored, without notice or save.
    if (found == m_layers.end())
        return;
    // Listeners are told while the layer still exists, so they can read it during the call.
    if (notify)
        notifyLayerRemoved(layer);
    // These must let go before the erase below destroys the layer, and its first image is removed
    // while the area is still there.
    m_selection.forget(layer);
    m_editor.forget(layer);
    m_imageDrag.forget(layer);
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
    // The target is the final index, so it needs no correction after the erase. Moving B by 2 in
    // A, B, C, D goes from 1 to 3 and gives A, C, D, B.
    const qsizetype to = from + places;
    // A move past either end is ignored, not cut short at the end.
    if (places == 0 || to < 0 || to >= static_cast<qsizetype>(m_layers.size()))
        return;
    // Ownership is taken out first, or the erase would destroy the layer.
    std::unique_ptr<Layer> moved = std::move(m_layers[from]);
    m_layers.erase(m_layers.begin() + from);
    m_layers.insert(m_layers.begin() + to, std::move(moved));
    notifyLayersSeqenceChanged();
    repaint();
    m_modified = true;
    saveCanvas();
}

void DigitalCanvas::addLayersUpdatedListener(LayersUpdated *listener)
{
    // Duplicates are not filtered: a listener added twice is told twice, and removing it drops
    // both entries.
    m_listeners.push_back(listener);
}

void DigitalCanvas::removeLayersUpdatedListener(LayersUpdated *listener)
{
    std::erase(m_listeners, listener);
}

void DigitalCanvas::notifyLayerAdded(Layer *layer)
{
    // Walks a copy, so a listener may add or remove listeners during the call. One removed
    // meanwhile is still called in this round and must live until it ends. The other notify
    // methods do the same.
    for (LayersUpdated *listener : std::vector<LayersUpdated *>(m_listeners))
        listener->layerAdded(layer);
}

void DigitalCanvas::notifyLayerRemoved(Layer *layer)
{
    for (LayersUpdated *listener : std::vector<LayersUpdated *>(m_listeners))
        listener->layerRemoved(layer);
}

void DigitalCanvas::notifyLayersSelected()
{
    for (LayersUpdated *listener : std::vector<LayersUpdated *>(m_listeners))
        listener->layersSelected();
}

void DigitalCanvas::notifyLayersSeqenceChanged()
{
    // Listeners receive plain pointers in stack order, bottom first, and own none of them.
    const std::vector<Layer *> layers = layerPointersOf(m_layers);
    for (LayersUpdated *listener : std::vector<LayersUpdated *>(m_listeners))
        listener->updateLayersSequence(layers);
}

void DigitalCanvas::notifyResetLayers()
{
    const std::vector<Layer *> layers = layerPointersOf(m_layers);
    for (LayersUpdated *listener : std::vector<LayersUpdated *>(m_listeners))
        listener->resetLayers(layers);
}

void DigitalCanvas::addGuideLine(std::unique_ptr<GuideLine> guide)
{
    m_guides.addGuideLine(std::move(guide));
}

void DigitalCanvas::setSelectedGuide(GuideLine *guide)
{
    m_guides.setSelectedGuide(guide);
    // Layers and a guide are not selected together, so picking a guide empties the layer
    // selection, without telling the listeners. A null guide leaves it alone, which lets
    // addSelectedLayer clear the guide after adding its layer.
    if (guide)
        m_selection.forgetAll();
}

// ---- Hit tests -----------------------------------------------------------------------------------

Layer *DigitalCanvas::getLayer(const QPoint &point) const
{
    // Walks from the top down, so the layer drawn over the others wins. Null means that no layer
    // contains the point.
    for (auto layer = m_layers.rbegin(); layer != m_layers.rend(); ++layer) {
        if ((*layer)->containsPt(point))
            return layer->get();
    }
    return nullptr;
}

ImageArea *DigitalCanvas::getImageArea(const QPoint &point, bool placeholdersOnly) const
{
    for (auto layer = m_layers.rbegin(); layer != m_layers.rend(); ++layer) {
        // A layer that has no matching area at the point does not stop the search; the ones
        // beneath it are tried too.
        if (ImageArea *area = (*layer)->getImage(point, placeholdersOnly))
            return area;
    }
    return nullptr;
}

ImageArea *DigitalCanvas::getImageLocation(const QPoint &point) const
{
    for (auto layer = m_layers.rbegin(); layer != m_layers.rend(); ++layer) {
        ImageArea *area = (*layer)->getImage(point, true);
        // A frame does not block the point: the search goes on to the layers beneath it.
        if (area && !dynamic_cast<const ImageFrame *>(area))
            return area;
    }
    return nullptr;
}

ImageArea *DigitalCanvas::getNonFrameImageArea(const QPoint &point) const
{
    for (auto layer = m_layers.rbegin(); layer != m_layers.rend(); ++layer) {
        // Skips frames as getImageLocation does, but without limiting the search to placeholders.
        ImageArea *area = (*layer)->getImageArea(point);
        if (area && !dynamic_cast<const ImageFrame *>(area))
            return area;
    }
    return nullptr;
}

QString DigitalCanvas::getToolTipText(const QPoint &point) const
{
    const ImageArea *area = getNonFrameImageArea(point);
    // An empty area gives a null string, even if a filled one lies beneath it.
    if (!area || !area->getImageData())
        return QString();
    return area->getImageData()->getName();
}

// ---- Measures ----------------------------------------------------------------------------------

QSize DigitalCanvas::getCanvasDimension() const
{
    // A page without a size yields an empty one, which also keeps the ratio below from dividing by
    // zero.
    if (m_canvasHeight <= 0 || m_canvasWidth <= 0)
        return QSize(0, 0);
    QSizeF available
        = m_designer ? QSizeF(m_designer->getCanvasContainer().getContainerSize()) : QSizeF(0, 0);
    // The value -1 means no limit. Any other replaces the designer's space, even when that is
    // smaller.
    if (m_maxDimension != -1)
        available = QSizeF(m_maxDimension, m_maxDimension);
    // The ruler takes 3 percent of each side: 1000 by 800 leaves 970 by 776. This applies to a
    // fixed limit as well.
    if (m_designer && m_designer->isRulerShowing())
        available = QSizeF(available.width() - available.width() * 0.03,
                           available.height() - available.height() * 0.03);
    if (available.height() <= 0)
        return QSize(0, 0);
    const double ratio = m_canvasWidth / m_canvasHeight;
    const double areaRatio = available.width() / available.height();
    // Fits the page inside the space at its own proportions. In 1000 by 800 an 8 by 10 inch page
    // has ratio 0.8 against 1.25, so height decides and it becomes 640 by 800. A 20 by 10 inch
    // page has ratio 2, so width decides and it becomes 1000 by 500.
    if (areaRatio >= ratio)
        return QSize(PageGeometry::nearest(ratio * available.height()),
                     PageGeometry::nearest(available.height()));
    return QSize(PageGeometry::nearest(available.width()), PageGeometry::nearest(available.width() / ratio));
}

float DigitalCanvas::getPixelStrokeSize(float width) const
{
    // Stroke widths are relative to the page height, so they scale with the page: a width of 2 on
    // a canvas 940 pixels high is 4 pixels.
    return static_cast<float>(m_size.height()) * width / 470.0f;
}

float DigitalCanvas::getInchStrokeSize(float width) const
{
    // The same rule in inches: on a page 10 inches high, a width of 4.7 is 0.1 inch.
    return static_cast<float>(m_canvasHeight) * width / 470.0f;
}

float DigitalCanvas::getScaleStrokeSize(float pixels) const
{
    // The inverse of getPixelStrokeSize: 4 pixels at a height of 940 give 2 again. A canvas not
    // yet sized gives 0 instead of a division by zero.
    return m_size.height() > 0 ? pixels * 470.0f / static_cast<float>(m_size.height()) : 0.0f;
}

void DigitalCanvas::paint(QPainter &g)
{
    CanvasRenderer(*this).paint(g);
}

QImage DigitalCanvas::generateImage()
{
    return CanvasRenderer(*this).generateImage();
}

QImage DigitalCanvas::generateLowResImage()
{
    return CanvasRenderer(*this).generateLowResImage();
}

void DigitalCanvas::repaint()
{
    // Does nothing without a designer or without its container, so edits off screen need no check
    // of their own.
    if (m_designer && m_designer->getContainer())
        m_designer->getContainer()->repaint(this);
}

void DigitalCanvas::showPopUpMenu(const QPoint &point)
{
    // Either argument may be null when the point hits no layer or no area.
    showPopUpMenu(getLayer(point), getImageArea(point, false));
}

void DigitalCanvas::setAllShadowsModified(bool modified)
{
    // Covers the ordinary layers only and skips those without a shadow.
    for (const std::unique_ptr<Layer> &layer : m_layers) {
        if (ImageShadow *shadow = layer->getShadow())
            shadow->setShadowModified(modified);
    }
}

void DigitalCanvas::rotateLayout90()
{
    m_editor.changeLayout([](Layer &layer) { layer.rotateLayout90(); });
}

void DigitalCanvas::rotateLayout180()
{
    // Both quarter turns run inside a single changeLayout call, so the half turn is one layout
    // change.
    m_editor.changeLayout([](Layer &layer) {
        layer.rotateLayout90();
        layer.rotateLayout90();
    });
}

void DigitalCanvas::rotateLayout270()
{
    m_editor.changeLayout([](Layer &layer) {
        // Three quarter turns in the direction of rotateLayout90 make the 270 degrees.
        for (int turn = 0; turn < 3; ++turn)
            layer.rotateLayout90();
    });
}

void DigitalCanvas::flipLayoutHorizontal()
{
    m_editor.changeLayout([](Layer &layer) { layer.flipLayoutHorizontally(); });
}

void DigitalCanvas::flipLayoutVertical()
{
    m_editor.changeLayout([](Layer &layer) { layer.flipLayoutVertically(); });
}

std::unique_ptr<pugi::xml_document> DigitalCanvas::toXML(bool identity, bool imageData)
{
    return m_record.toXML(identity, imageData);
}

IoStatus DigitalCanvas::writeDescriptionFile() const
{
    // A canvas without a folder, such as a new one made with no template directory, fails here
    // before a file path is formed.
    if (getCanvasDir().isEmpty())
        return IoStatus::failure(QStringLiteral("The composite has no folder for its description"));
    return writeDescriptionFile(getCanvasDescriptionFile());
}

} // namespace orvella
