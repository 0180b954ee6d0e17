/*
 * Turns mouse input, menu commands and image drags into changes to the layers, guides and
 * selection. A press chooses what is under the pointer and gives the selected layers a starting
 * point, a drag is handed to the layers, and a release ends the action and saves if a layer was
 * dragged. A pop-up press only stores the layer and area it hit; the command that follows reads
 * them back, while other commands work on the selection or the whole canvas. Raw pointers to
 * layers and areas are kept between events, so they have to be dropped when a layer leaves.
 */
#include "canvas/DigitalCanvas.h"

#include "base/Question.h"
#include "base/UiUtils.h"
#include "base/UserDialogs.h"
#include "base/settings/MessageSwitches.h"
#include "base/settings/PreferencesFile.h"
#include "canvas/GuideLine.h"
#include "canvas/ImageArea.h"
#include "canvas/ImageShadow.h"
#include "canvas/Layer.h"
#include "canvas/PageGeometry.h"
#include "canvas/TemplateDesigner.h"
#include "canvas/TextLayer.h"
#include "image/ImageData.h"
#include "labproducts/DesignerPreferences.h"

#include <algorithm>
#include <functional>
#include <cmath>
#include <new>

namespace orvella {

namespace {

// Goes by the type string the layer reports, so the layer must not be null.
bool canvasIsTextLayer(const Layer *layer)
{
    return layer->getLayerType() == QLatin1String("type-text");
}

// The command string is what actionPerformed compares against, so both spellings must match
// exactly; a string it does not know has no effect there.
CanvasPopupItem canvasCommand(const QString &text, const QString &command)
{
    CanvasPopupItem item;
    item.text = text;
    item.command = command;
    return item;
}

// A submenu entry carries no command of its own, only its items do.
CanvasPopupItem canvasSubmenu(const QString &text, std::vector<CanvasPopupItem> items, bool enabled = true)
{
    CanvasPopupItem item;
    item.kind = CanvasPopupItem::Kind::Submenu;
    item.text = text;
    item.enabled = enabled;
    item.items = std::move(items);
    return item;
}

CanvasPopupItem canvasSeparator()
{
    CanvasPopupItem item;
    item.kind = CanvasPopupItem::Kind::Separator;
    return item;
}

} // namespace

// ---- Mouse ---------------------------------------------------------------------------------------

bool DigitalCanvas::mousePressed(const QPoint &point, Qt::KeyboardModifiers modifiers, bool popupTrigger)
{
    // The cases below run in order of priority: pop-up, the three-key toggle, drawing a new layer,
    // guides, then layer selection. The result is true only for a pop-up trigger.
    if (m_designer)
        m_designer->removeTextFieldFocus();
    if (popupTrigger) {
        showPopUpMenu(point);
        return true;
    }
    // Set after the pop-up test, so that a pop-up press does not arm the guide drag in
    // mouseDragged.
    m_mousePressed = true;
    const bool shift = modifiers.testFlag(Qt::ShiftModifier);
    const bool control = modifiers.testFlag(Qt::ControlModifier);
    // With Ctrl, Shift and Alt held, the press flips whether the area under it may hold an image.
    // The press ends here even if it hits no area, and the selection stays as it was.
    if (shift && control && modifiers.testFlag(Qt::AltModifier)) {
        if (ImageArea *area = getNonFrameImageArea(point)) {
            area->setHoldsImage(!area->getHoldsImage());
            repaint();
        }
        return false;
    }
    if (m_designer && m_designer->addingLayer()) {
        clearSelectedLayers();
        const double w = getWidth();
        const double h = getHeight();
        // Layer bounds are given as fractions of the canvas, so a canvas without size would mean a
        // division by zero.
        if (w <= 0 || h <= 0)
            return false;
        // The new layer starts one pixel wide and high. On an 800 by 600 canvas a press at (200,
        // 150) gives the position (0.25, 0.25) and the size 1/800 by 1/600.
        Layer *layer = addLayer(std::make_unique<Layer>(this,
                                                        getNextLayerSequenceNum(),
                                                        QRectF(point.x() / w, point.y() / h, 1 / w, 1 / h),
                                                        m_project,
                                                        Qt::white,
                                                        1.0f,
                                                        false));
        addSelectedLayer(layer);
        // The press point and the bottom right action are set by hand, so that the drag that
        // follows pulls the new layer open from its top left corner.
        layer->setStartingPoint(point);
        layer->setDragAction(Layer::ACTION_BOTTOM_RIGHT);
        repaint();
        return false;
    }
    GuideLine *guide = getGuideLine(QPointF(point));
    // A movable guide wins over a layer beneath it, but only while custom guides are enabled. With
    // the layers locked it can still be selected, yet mouseDragged will not move it.
    if (guide && m_designer && m_designer->areCustomGuidesEnabled() && guide->canMove()) {
        setSelectedGuide(guide);
        if (!m_designer->isLayersLocked())
            m_cursor = Qt::SizeAllCursor;
        repaint();
        return false;
    }
    // No guide was taken, so an earlier guide selection has to end here; otherwise the next drag
    // would move that guide along with the layer.
    setSelectedGuide(nullptr);
    Layer *layer = getLayer(point);
    const bool wasSelected = layer && isSelected(layer);
    // A plain press on an unselected layer replaces the selection, while one on a selected layer
    // keeps the group so that it can be dragged as a whole. A press on empty canvas clears the
    // selection only if the designer has the focus.
    if (!shift && !control && !wasSelected && (layer || (m_designer && m_designer->hasFocus())))
        clearSelectedLayers();
    if (layer) {
        const int action = layer->getDragAction(point);
        // Shift or Ctrl takes a selected layer out of the selection only where the press would
        // move it. For another action, such as pulling a corner, the layer stays selected.
        if ((shift || control) && wasSelected && action == Layer::ACTION_MOVE)
            removeSelectedLayer(layer);
        else
            addSelectedLayer(layer);
    }
    if (!m_selectedLayers.empty()) {
        // All selected layers get the same starting point, so one drag shifts them together. The
        // loop runs over a copy and stays valid should a call change the selection.
        for (Layer *selected : std::vector<Layer *>(m_selectedLayers))
            selected->setStartingPoint(point);
    } else if (m_designer) {
        m_designer->setToolsToDefaultValues();
    }
    repaint();
    return false;
}

void DigitalCanvas::mouseDragged(const QPoint &point, Qt::KeyboardModifiers modifiers)
{
    // The drag is not filtered by selection here; what it does is left to the layer.
    for (Layer *layer : layerPointers())
        layer->mouseDragged(point, modifiers);
    // A vertical guide follows only the x of the pointer, a horizontal one only the y. The press
    // flag is needed because a guide stays selected after the release.
    if (m_mousePressed && m_selectedGuide && !(m_designer && m_designer->isLayersLocked())) {
        m_selectedGuide->setPosition(m_selectedGuide->getOrientation() == GuideLine::VERTICAL ? point.x()
                                                                                              : point.y());
        repaint();
    }
}

bool DigitalCanvas::mouseReleased(const QPoint &point, bool popupTrigger)
{
    // Platforms differ in whether the press or the release raises a context menu, so both are
    // tested.
    if (popupTrigger) {
        showPopUpMenu(point);
        return true;
    }
    m_mousePressed = false;
    // Whether the pointer has left is known from mouseEntered and mouseExited, not worked out from
    // the release point.
    if (m_selectedGuide && !m_inCanvas) {
        // A guide dragged off the canvas is gone.
        removeGuideLine(m_selectedGuide);
        m_cursor = Qt::ArrowCursor;
        repaint();
        return false;
    }
    m_cursor = Qt::ArrowCursor;
    bool dragged = false;
    for (Layer *layer : std::vector<Layer *>(m_selectedLayers)) {
        // The drag flag is read before endAction closes the action, and one dragged layer is
        // enough to cause the save below.
        if (!dragged)
            dragged = layer->getMouseDragged();
        layer->endAction();
    }
    repaint();
    if (m_designer && m_designer->addingLayer()) {
        // The press that began the drawing left the new layer as the sole selection, which is how
        // it is found again.
        if (m_selectedLayers.size() == 1) {
            Layer *drawn = m_selectedLayers.front();
            // Both sides must be under two pixels for the layer to go: bounds of 40 by 1 are kept
            // as a thin strip, the untouched 1 by 1 layer is not.
            const QRectF size = drawn->getBounds();
            // A click without a drag leaves no empty layer behind.
            if (size.width() < 2.0 && size.height() < 2.0) {
                // The pointer leaves the selection before the layer itself is removed. Clearing
                // the flag afterwards skips the save at the end.
                removeSelectedLayer(drawn);
                removeLayer(drawn);
                dragged = false;
            }
        }
        // Drawing mode lasts for one press and release, whether or not the layer was kept.
        m_designer->setAddingLayer(false);
    }
    if (dragged)
        saveCanvas();
    return false;
}

void DigitalCanvas::mouseClicked(const QPoint &point, int clickCount)
{
    // A single click matters only in text mode, where it places a text layer; opening an editor
    // takes two clicks or more.
    if (clickCount <= 1) {
        if (m_designer && m_designer->editingText())
            addTextLayer(point);
        return;
    }
    // A text layer keeps its text image beside its image areas, so it is hit by its own shape.
    for (auto layer = m_layers.rbegin(); layer != m_layers.rend(); ++layer) {
        if (canvasIsTextLayer(layer->get()) && (*layer)->containsPt(point)) {
            (*layer)->showTextEditor();
            return;
        }
        // Frame images are passed over, so that a picture in a layer below the frame can still be
        // opened.
        ImageArea *area = (*layer)->getImage(point, true);
        if (!area || area->isFrameImage())
            continue;
        // The first area that is no frame ends the search even if it has no image or crop, so a
        // click does not reach through it to a picture further down.
        if (area->getImageData() && area->getCropSet() && m_designer)
            m_designer->editImage(area->getImageData(), area->getCropSet(), area);
        return;
    }
}

void DigitalCanvas::addTextLayer(const QPoint &point)
{
    const double w = getWidth();
    const double h = getHeight();
    if (w > 0 && h > 0) {
        // The box starts 100 by 14 pixels in size, stored as fractions: on an 800 by 700 canvas
        // that is 0.125 by 0.02.
        auto layer = std::make_unique<TextLayer>(this,
                                                 getNextLayerSequenceNum(),
                                                 QRectF(point.x() / w, point.y() / h, 100 / w, 14 / h),
                                                 m_project,
                                                 Qt::white,
                                                 true);
        if (m_designer && m_designer->editingText())
            addLayer(std::move(layer));
    }
    // Runs whether or not a layer was added, so one click always uses up the text mode.
    m_cursor = Qt::ArrowCursor;
    if (m_designer)
        m_designer->setEditText(false);
}

void DigitalCanvas::mouseEntered()
{
    if (m_designer)
        m_designer->closeEffectsMenu();
    m_inCanvas = true;
}

void DigitalCanvas::mouseExited()
{
    // While this is false, a mouse release removes the selected guide.
    m_inCanvas = false;
}

// ---- Hit tests -----------------------------------------------------------------------------------

Layer *DigitalCanvas::getLayer(const QPoint &point) const
{
    // Layers are painted from first to last, so walking backwards finds the topmost hit.
    // Client-only layers are held in another list and cannot be hit. The result is null where no
    // layer lies under the point.
    for (auto layer = m_layers.rbegin(); layer != m_layers.rend(); ++layer) {
        if ((*layer)->containsPt(point))
            return layer->get();
    }
    return nullptr;
}

ImageArea *DigitalCanvas::getImageArea(const QPoint &point, bool placeholdersOnly) const
{
    // Frame images count here, unlike in getImageLocation, because the pop-up menu also offers to
    // remove the image of a frame.
    for (auto layer = m_layers.rbegin(); layer != m_layers.rend(); ++layer) {
        if (ImageArea *area = (*layer)->getImage(point, placeholdersOnly))
            return area;
    }
    return nullptr;
}

ImageArea *DigitalCanvas::getImageLocation(const QPoint &point) const
{
    // If a layer answers with a frame image, the search goes on in the layer below. Image drags
    // start from the area found here, and drops land on it.
    for (auto layer = m_layers.rbegin(); layer != m_layers.rend(); ++layer) {
        ImageArea *area = (*layer)->getImage(point, true);
        if (area && !area->isFrameImage())
            return area;
    }
    return nullptr;
}

ImageArea *DigitalCanvas::getNonFrameImageArea(const QPoint &point) const
{
    for (auto layer = m_layers.rbegin(); layer != m_layers.rend(); ++layer) {
        ImageArea *area = (*layer)->getImageArea(point);
        if (area && !area->isFrameImage())
            return area;
    }
    return nullptr;
}

QString DigitalCanvas::getToolTipText(const QPoint &point) const
{
    // An area without an image yields an empty string, so no tool tip text is offered for it.
    const ImageArea *area = getNonFrameImageArea(point);
    if (!area || !area->getImageData())
        return QString();
    return area->getImageData()->getName();
}

// ---- Selection -----------------------------------------------------------------------------------

void DigitalCanvas::notifyLayersSelected()
{
    // Working from a copy lets a listener register or leave during the call. One that leaves is
    // still called in this round, so it has to live until the round is over.
    for (LayersUpdated *listener : std::vector<LayersUpdated *>(m_listeners))
        listener->layersSelected();
}

void DigitalCanvas::addSelectedLayer(Layer *layer)
{
    // Keeps a layer from being listed twice, which the group commands rely on: a layer listed
    // twice would be nudged twice.
    if (!layer || isSelected(layer))
        return;
    // Tested before the layer is added: the tools take the values of the layer that starts a
    // selection, and those that join it later leave them alone.
    if (m_selectedLayers.empty() && m_designer)
        m_designer->setToolsToLayerValues(layer);
    m_selectedLayers.push_back(layer);
    notifyLayersSelected();
    // Selecting a layer lets go of the guide, so that one drag cannot move both.
    m_selectedGuide = nullptr;
}

void DigitalCanvas::removeSelectedLayer(Layer *layer)
{
    // The order of the remaining layers is kept, which matters because alignSelectedLayers
    // measures against the first. Listeners are told even if the layer was not selected.
    std::erase(m_selectedLayers, layer);
    notifyLayersSelected();
}

void DigitalCanvas::clearSelectedLayers()
{
    m_selectedLayers.clear();
    notifyLayersSelected();
}

void DigitalCanvas::selectAllLayers()
{
    // The first layer from layerPointers becomes the reference for alignSelectedLayers and the one
    // duplicateSelectedLayer copies.
    m_selectedLayers = layerPointers();
    notifyLayersSelected();
    m_selectedGuide = nullptr;
}

void DigitalCanvas::removeAllSelectedLayers()
{
    // The copy keeps the loop valid should removeLayer edit the selection.
    for (Layer *layer : std::vector<Layer *>(m_selectedLayers))
        removeLayer(layer);
    m_selectedLayers.clear();
    if (m_designer)
        m_designer->setToolsToDefaultValues();
}

// ---- Layer commands ------------------------------------------------------------------------------

void DigitalCanvas::nudgeLayers(int dx, int dy)
{
    for (Layer *layer : m_selectedLayers) {
        // Plays a small drag, pressing at the centre and moving by the offset. A layer at (10, 20)
        // of 100 by 50 has its centre at (60, 45), so one step to the right moves it to (61, 45).
        const QRect r = layer->getLayerPosition();
        const QPoint centre(r.x() + r.width() / 2, r.y() + r.height() / 2);
        layer->setStartingPoint(centre);
        layer->moveLocation(centre + QPoint(dx, dy));
        // A nudge is no press: the layer is left without a drag under way.
        layer->setDragAction(Layer::ACTION_NONE);
    }
    m_cursor = Qt::ArrowCursor;
    // The tools can show the values of one layer only; the last one selected is used.
    if (!m_selectedLayers.empty() && m_designer)
        m_designer->setToolsToLayerValues(m_selectedLayers.back());
}

void DigitalCanvas::nudgeLayersLeft(bool largeStep)
{
    // Steps are in canvas pixels, one for a plain nudge and five for a large one.
    nudgeLayers(largeStep ? -5 : -1, 0);
}

void DigitalCanvas::nudgeLayersRight(bool largeStep)
{
    nudgeLayers(largeStep ? 5 : 1, 0);
}

void DigitalCanvas::nudgeLayersUp(bool largeStep)
{
    // The y axis points down, so moving up takes a negative step.
    nudgeLayers(0, largeStep ? -5 : -1);
}

void DigitalCanvas::nudgeLayersDown(bool largeStep)
{
    nudgeLayers(0, largeStep ? 5 : 1);
}

void DigitalCanvas::alignSelectedLayers(int mode)
{
    // The first selected layer stays where it is and the others are moved to its edge, keeping
    // their size. With fewer than two there is nothing to align.
    if (m_selectedLayers.size() < 2)
        return;
    const QRect reference = m_selectedLayers.front()->getLayerPosition();
    for (auto layer = m_selectedLayers.begin() + 1; layer != m_selectedLayers.end(); ++layer) {
        QRect r = (*layer)->getLayerPosition();
        switch (mode) {
        case ALIGN_LEFT:
            r.moveLeft(reference.x());
            break;
        case ALIGN_RIGHT:
            // The far edge is x plus width, since QRect::right() is one less. With a reference at
            // 100 of width 200, a layer 50 wide goes to 250 and both end at 300.
            r.moveLeft(reference.x() + reference.width() - r.width());
            break;
        case ALIGN_TOP:
            r.moveTop(reference.y());
            break;
        case ALIGN_BOTTOM:
            r.moveTop(reference.y() + reference.height() - r.height());
            break;
        default:
            // An unknown mode leaves on the first pass, before a layer has been moved.
            return;
        }
        (*layer)->setLayerLocation(r);
    }
    repaint();
}

void DigitalCanvas::rotateLayers(float degrees)
{
    // There is no call to saveCanvas here, unlike in setLayerRotation, so a run of small turns
    // needs setLayerRotating(false) at its end to have the result saved.
    for (Layer *layer : m_selectedLayers)
        layer->rotateLayer(degrees);
    repaint();
    if (!m_selectedLayers.empty() && m_designer)
        m_designer->setToolsToLayerValues(m_selectedLayers.back());
}

void DigitalCanvas::setLayerRotation(float degrees)
{
    for (Layer *layer : m_selectedLayers)
        layer->setLayerRotation(degrees);
    repaint();
    if (!m_selectedLayers.empty() && m_designer)
        m_designer->setToolsToLayerValues(m_selectedLayers.back());
    saveCanvas();
    m_modified = true;
}

void DigitalCanvas::setLayerRotating(bool rotating)
{
    for (Layer *layer : m_selectedLayers)
        layer->setLayerRotating(rotating);
    // Repainting and saving wait until the rotation is over, so the start of one costs no save.
    if (!rotating) {
        repaint();
        saveCanvas();
    }
}

void DigitalCanvas::setImageAreaShape(const QString &type)
{
    for (Layer *layer : m_selectedLayers)
        layer->setImageAreaShape(type);
    // Without a selection nothing has changed, so the repaint and the save are spared.
    if (!m_selectedLayers.empty()) {
        repaint();
        saveCanvas();
    }
}

void DigitalCanvas::setAllShadowsModified(bool modified)
{
    // Layers without a shadow return null and are skipped. Client-only layers are not touched.
    for (const std::unique_ptr<Layer> &layer : m_layers) {
        if (ImageShadow *shadow = layer->getShadow())
            shadow->setShadowModified(modified);
    }
}

void DigitalCanvas::duplicateSelectedLayer()
{
    if (m_selectedLayers.empty())
        return;
    // However many layers are selected, only the first is copied. If cloneLayer returns null,
    // nothing is added.
    if (std::unique_ptr<Layer> copy = m_selectedLayers.front()->cloneLayer())
        addLayer(std::move(copy));
}

void DigitalCanvas::changeLayout(const std::function<void(Layer &)> &change)
{
    // Shared by the rotate and flip commands. The change goes to each layer in m_layers, selected
    // or not, and its first image area is reset afterwards, once the new layout is in place. One
    // repaint and one save then serve the whole canvas.
    for (const std::unique_ptr<Layer> &layer : m_layers) {
        change(*layer);
        if (ImageArea *first = layer->getFirstImageArea())
            first->resetImageArea();
    }
    repaint();
    saveCanvas();
    m_modified = true;
}

void DigitalCanvas::rotateLayout90()
{
    changeLayout([](Layer &layer) { layer.rotateLayout90(); });
}

void DigitalCanvas::rotateLayout180()
{
    // Both quarter turns happen within one change, so the areas are reset and the canvas saved
    // once instead of twice.
    changeLayout([](Layer &layer) {
        layer.rotateLayout90();
        layer.rotateLayout90();
    });
}

void DigitalCanvas::rotateLayout270()
{
    changeLayout([](Layer &layer) {
        for (int turn = 0; turn < 3; ++turn)
            layer.rotateLayout90();
    });
}

void DigitalCanvas::flipLayoutHorizontal()
{
    changeLayout([](Layer &layer) { layer.flipLayoutHorizontally(); });
}

void DigitalCanvas::flipLayoutVertical()
{
    changeLayout([](Layer &layer) { layer.flipLayoutVertically(); });
}

std::vector<std::array<int, 4>> DigitalCanvas::getSnapPoints(const Layer *moving) const
{
    std::vector<std::array<int, 4>> points;
    // The moving layer is counted too, so a total of one leaves nothing to snap to. Entries are
    // ordered left, top, right, bottom in canvas pixels.
    if (m_layers.size() + m_guideLines.size() <= 1)
        return points;
    // Halves round up on both sides of zero: 2.5 gives 3 and -2.5 gives -2, where std::round would
    // give -3.
    const auto nearest = [](double v) {
        return static_cast<int>(std::floor(static_cast<float>(v) + 0.5f));
    };
    for (const std::unique_ptr<Layer> &layer : m_layers) {
        if (layer.get() == moving)
            continue;
        // The rotated bounds make a turned layer offer the edges of the box it really fills.
        const QRectF b = layer->getRotatedBounds();
        points.push_back({nearest(b.left()), nearest(b.top()), nearest(b.right()), nearest(b.bottom())});
    }
    for (const std::unique_ptr<GuideLine> &guide : m_guideLines) {
        const int at = guide->getPosition();
        // A guide becomes a rectangle without thickness: a vertical one at 120 on an 800 by 600
        // canvas gives {120, 0, 120, 600}.
        if (guide->getOrientation() == GuideLine::VERTICAL)
            points.push_back({at, 0, at, getHeight()});
        else
            points.push_back({0, at, getWidth(), at});
    }
    return points;
}

// ---- Image drags and drops -----------------------------------------------------------------------

std::vector<std::shared_ptr<ImageData>> DigitalCanvas::getDragData(const QPoint &point)
{
    ImageArea *area = getImageLocation(point);
    if (!area || !area->getImageData())
        return {};
    // Remembered so that setImageList can tell an image moved within the canvas from one brought
    // in from elsewhere.
    m_imageAreaDragSource = area;
    return {area->getImageData()};
}

std::vector<std::shared_ptr<ImageData>> DigitalCanvas::handleDragRecgonized(const QPoint &origin)
{
    // Images can be dragged out only while the layers are locked. m_threadEnd stays false until
    // the previous drag has fully ended, which keeps two drags from overlapping.
    if (!m_designer || !m_designer->isLayersLocked() || !m_threadEnd)
        return {};
    std::vector<std::shared_ptr<ImageData>> images = getDragData(origin);
    if (!images.empty()) {
        // Two calls close a drag, in either order: dragDropEnd sets m_dragFinished and
        // setImageList sets m_dropEnd. Whichever comes second finds the other flag set and so
        // raises m_threadEnd.
        m_dragFinished = false;
        m_dropEnd = false;
        m_threadEnd = false;
    }
    return images;
}

void DigitalCanvas::dragDropEnd()
{
    // A drag can end while still over an area, without dragExitNotify, so the highlight is put out
    // here too.
    if (m_imageAreaHighlight) {
        m_imageAreaHighlight->setHighlighted(false);
        m_imageAreaHighlight = nullptr;
        repaint();
    }
    m_dragFinished = true;
    m_threadEnd = m_dropEnd;
}

void DigitalCanvas::dragOverNotify(const QPoint &point)
{
    ImageArea *area = getImageLocation(point);
    // Moving from an area to bare canvas is treated like leaving, or the last area would stay lit.
    if (!area) {
        dragExitNotify();
        return;
    }
    // The old area goes dark before the new one lights up, so the two are never lit together.
    if (m_imageAreaHighlight && m_imageAreaHighlight != area)
        m_imageAreaHighlight->setHighlighted(false);
    area->setHighlighted(true);
    m_imageAreaHighlight = area;
    repaint();
}

void DigitalCanvas::dragExitNotify()
{
    // dragOverNotify comes here for each move over bare canvas; returning early spares a repaint
    // when nothing is lit.
    if (!m_imageAreaHighlight)
        return;
    m_imageAreaHighlight->setHighlighted(false);
    m_imageAreaHighlight = nullptr;
    repaint();
}

void DigitalCanvas::setImageList(const std::vector<std::shared_ptr<ImageData>> &images, const QPoint &point)
{
    // Only the first image counts. One from the trash is refused, a drop on another area is
    // placed, and a drop outside the areas takes the image out of the area it was dragged from.
    if (!images.empty() && images.front()) {
        if (images.front()->isTrash()) {
            UiUtils::showMessageAndWait(
                nullptr,
                QStringLiteral(
                    "<html>Please take the image out of the trash <p>before adding it to a composite."),
                QStringLiteral("Remove From Trash"),
                UserDialogs::WARNING_MESSAGE);
            dragExitNotify();
        } else {
            ImageArea *target = getImageLocation(point);
            // Dropping an image back on its own area, or on a text layer, changes nothing. The
            // source is still forgotten, so the next drop is not taken for a move from it.
            if (target && (target == m_imageAreaDragSource || canvasIsTextLayer(target->getLayer()))) {
                m_imageAreaDragSource = nullptr;
            } else if (target) {
                placeImage(m_imageAreaDragSource, target, images.front());
            } else if (m_imageAreaDragSource) {
                m_imageAreaDragSource->removeImage();
                m_imageAreaDragSource = nullptr;
                repaint();
                m_modified = true;
                saveCanvas();
            }
        }
    }
    // Reached on every path, even with an empty list or a refused image; otherwise m_threadEnd
    // would stay false and handleDragRecgonized would turn down further drags.
    m_dropEnd = true;
    m_threadEnd = m_dragFinished;
}

void DigitalCanvas::placeImage(ImageArea *source, ImageArea *target, const std::shared_ptr<ImageData> &image)
{
    try {
        // Within the canvas this is a swap: if A is dragged onto an area holding B, the source
        // ends up with B and the target with A. The old image has to reach the source before the
        // target is overwritten. Without a source, the target's image is simply replaced.
        if (source) {
            if (target->getImageData())
                source->setImageData(target->getImageData());
            else
                source->removeImage();
        }
        target->setImageData(image);
        if (m_imageAreaHighlight == target)
            m_imageAreaHighlight = nullptr;
        // Cleared directly so that listeners hear of the change once, from addSelectedLayer, which
        // also sets the tools because it finds the selection empty.
        m_selectedLayers.clear();
        addSelectedLayer(target->getLayer());
        m_imageAreaDragSource = nullptr;
        m_modified = true;
        saveCanvas();
        repaint();
    } catch (const std::bad_alloc &) {
        showOutOfMemoryError();
    }
}

void DigitalCanvas::forgetArea(const Layer *layer)
{
    // Call this while the layer and its areas still exist, because each stored area is asked for
    // its layer. Going through the addresses lets the members themselves be reset.
    for (ImageArea **area : {&m_popUpArea, &m_imageAreaHighlight, &m_imageAreaDragSource}) {
        if (*area && (*area)->getLayer() == layer)
            *area = nullptr;
    }
    if (m_popUpLayer == layer)
        m_popUpLayer = nullptr;
}

void DigitalCanvas::forgetEditedLayers()
{
    // Resets the pointers without following them, so unlike forgetArea it also works once the
    // layers are gone.
    m_popUpLayer = nullptr;
    m_popUpArea = nullptr;
    m_imageAreaHighlight = nullptr;
    m_imageAreaDragSource = nullptr;
}

// ---- Pop-up menu ---------------------------------------------------------------------------------

void DigitalCanvas::showPopUpMenu(const QPoint &point)
{
    // Layer and area are looked up separately, so the area may belong to a lower layer than the
    // one hit, and either can be null.
    showPopUpMenu(getLayer(point), getImageArea(point, false));
}

void DigitalCanvas::showPopUpMenu(Layer *layer, ImageArea *area)
{
    // Opens nothing itself; it keeps the targets until actionPerformed needs them.
    m_popUpLayer = layer;
    m_popUpArea = area;
}

std::vector<CanvasPopupItem> DigitalCanvas::getPopupMenu(const Layer *, const ImageArea *area) const
{
    // Built afresh on each call, because the entries depend on the selection, the area and the lab
    // login.
    std::vector<CanvasPopupItem> menu;
    menu.push_back(
        canvasSubmenu(QStringLiteral("Move Layer"),
                      {canvasCommand(QStringLiteral("Up"), QStringLiteral("movelayerup")),
                       canvasCommand(QStringLiteral("Down"), QStringLiteral("movelayerdown")),
                       canvasCommand(QStringLiteral("To Front"), QStringLiteral("movelayerfront")),
                       canvasCommand(QStringLiteral("To Back"), QStringLiteral("movelayerback"))}));
    // Disabled below two selected layers, in step with the test in alignSelectedLayers.
    menu.push_back(
        canvasSubmenu(QStringLiteral("Align Layers"),
                      {canvasCommand(QStringLiteral("To Left"), QStringLiteral("alignlayerleft")),
                       canvasCommand(QStringLiteral("To Right"), QStringLiteral("alignlayerright")),
                       canvasCommand(QStringLiteral("To Top"), QStringLiteral("alignlayertop")),
                       canvasCommand(QStringLiteral("To Bottom"), QStringLiteral("alignlayerbottom"))},
                      m_selectedLayers.size() >= 2));
    menu.push_back(canvasCommand(QStringLiteral("Remove Layer"), QStringLiteral("removelayer")));
    menu.push_back(canvasCommand(QStringLiteral("Duplicate Layer"), QStringLiteral("duplicatelayer")));
    // Offered for frame images as well, whereas the Allow Image entry is not.
    if (area && area->getImageData())
        menu.push_back(canvasCommand(QStringLiteral("Remove Image"), QStringLiteral("removeimage")));
    if (area && !area->isFrameImage()) {
        CanvasPopupItem allow = canvasCommand(QStringLiteral("Allow Image"), QStringLiteral("setholdsimage"));
        allow.kind = CanvasPopupItem::Kind::Check;
        // Shows the present state; the state after the click comes back as the checked argument of
        // actionPerformed.
        allow.checked = area->getHoldsImage();
        menu.push_back(allow);
    }
    if (TemplateDesigner::getPreferences().isLabLoggedIn())
        menu.push_back(canvasCommand(QStringLiteral("Make Client-Only"), QStringLiteral("makeclientonly")));
    menu.push_back(canvasSeparator());
    menu.push_back(
        canvasSubmenu(QStringLiteral("Shape"),
                      {canvasCommand(QStringLiteral("Make Oval"), QStringLiteral("shapeellipse")),
                       canvasCommand(QStringLiteral("Make Rectangle"), QStringLiteral("shaperectangle"))}));
    menu.push_back(canvasSeparator());
    menu.push_back(
        canvasSubmenu(QStringLiteral("Layout"),
                      {canvasCommand(QStringLiteral("Rotate 90"), QStringLiteral("rotatelayout90")),
                       canvasCommand(QStringLiteral("Rotate 180"), QStringLiteral("rotatelayout180")),
                       canvasCommand(QStringLiteral("Rotate 270"), QStringLiteral("rotatelayout270")),
                       canvasCommand(QStringLiteral("Flip Horizontally"), QStringLiteral("fliphorizontally")),
                       canvasCommand(QStringLiteral("Flip Vertically"), QStringLiteral("flipvertically"))}));
    return menu;
}

void DigitalCanvas::moveSelectedUp()
{
    // Walks from the top down. Selected layers that already fill the top stay there, or they would
    // only trade places with each other. With A B C D from bottom to top and B and D selected, D
    // stays and B passes C, giving A C B D.
    bool topRun = true;
    const std::vector<Layer *> layers = layerPointers();
    for (auto layer = layers.rbegin(); layer != layers.rend(); ++layer) {
        if (!isSelected(*layer))
            topRun = false;
        else if (!topRun)
            moveLayer(*layer, 1);
    }
}

void DigitalCanvas::moveSelectedDown()
{
    // The mirror image of moveSelectedUp, walking from the bottom. With A and C of A B C D
    // selected, A stays and C passes B, giving A C B D.
    bool bottomRun = true;
    for (Layer *layer : layerPointers()) {
        if (!isSelected(layer))
            bottomRun = false;
        else if (!bottomRun)
            moveLayer(layer, -1);
    }
}

void DigitalCanvas::moveSelectedToFront()
{
    // Sending the layers to the top one by one, lowest first, keeps their order. With A and C of A
    // B C D selected, the steps are B C D A and then B D A C.
    for (Layer *layer : layerPointers()) {
        if (!isSelected(layer))
            continue;
        // Each move shifts the others, so the index is looked up afresh. In the second step C
        // stands at 1 and moves by 4 - 1 - 1 = 2.
        const std::vector<Layer *> now = layerPointers();
        const auto at = std::find(now.begin(), now.end(), layer) - now.begin();
        moveLayer(layer, static_cast<int>(now.size()) - 1 - static_cast<int>(at));
    }
}

void DigitalCanvas::moveSelectedToBack()
{
    // The slot for the next selected layer, counted from the bottom, which keeps their order. With
    // B and D of A B C D selected, B moves by 0 - 1 = -1 and D by 1 - 3 = -2, giving B D A C.
    int next = 0;
    for (Layer *layer : layerPointers()) {
        if (!isSelected(layer))
            continue;
        const std::vector<Layer *> now = layerPointers();
        const auto at = std::find(now.begin(), now.end(), layer) - now.begin();
        moveLayer(layer, next - static_cast<int>(at));
        ++next;
    }
}

void DigitalCanvas::makeSelectedClientOnly()
{
    if (MessageSwitches::getShowClientOnlyWarning()) {
        const UserDialogs::Answer answer
            = Question(
                  nullptr,
                  QStringLiteral("Make Layer Client-Only?"),
                  QStringLiteral(
                      "<html>Marking a layer as client-only means that it will just be displayed<br>in the "
                      "photographer software and will NOT be rendered for printing<br>at the lab.<br><br>If "
                      "you mark this layer as client-only, you will no longer be able<br>to interact with "
                      "this layer in any way.  Before doing this, you <br>should make sure that nothing "
                      "needs to be changed with the layer.<br><br>Do you wish to continue?"))
                  .kind(UserDialogs::WARNING_MESSAGE)
                  .buttons({QStringLiteral("Cancel"), QStringLiteral("Continue")})
                  .defaultButton(0)
                  .checkBox(QStringLiteral("Do not show this message again"))
                  .answer();
        // The tick is stored before the choice is looked at, so it counts even if the user
        // cancels.
        if (answer.ticked) {
            MessageSwitches::setShowClientOnlyWarning(false);
            PreferencesFile::saveSystemPreferences();
        }
        // Option 1 is Continue, the second button; any other result leaves the layers as they are.
        if (answer.option != 1)
            return;
    }
    // Each pass erases from the selection, so the loop needs its own copy.
    for (Layer *layer : std::vector<Layer *>(m_selectedLayers)) {
        const auto found
            = std::find_if(m_layers.begin(), m_layers.end(), [layer](const std::unique_ptr<Layer> &held) {
                  return held.get() == layer;
              });
        if (found == m_layers.end())
            continue;
        // Both calls come while the layer is still in its list, and neither may change m_layers,
        // because the iterator is used again below.
        notifyLayerRemoved(layer);
        forgetArea(layer);
        // Ownership is taken out first, since erasing a slot that still held the layer would
        // delete it.
        std::unique_ptr<Layer> moved = std::move(*found);
        m_layers.erase(found);
        moved->setClientOnly(true);
        // From here on the layer is still painted, but hit tests and layout changes no longer
        // reach it.
        m_clientOnlyLayers.push_back(std::move(moved));
        std::erase(m_selectedLayers, layer);
    }
    m_modified = true;
    repaint();
    saveCanvas();
}

void DigitalCanvas::actionPerformed(const QString &command, bool checked)
{
    // Commands to remove a layer or image and to allow images act on what the pop-up stored;
    // moving, aligning, duplicating, shaping and client-only use the selection, and layout changes
    // the whole canvas. Only setholdsimage reads checked.
    if (m_actionsIgnored)
        return;
    if (command == QLatin1String("movelayerup")) {
        moveSelectedUp();
    } else if (command == QLatin1String("movelayerdown")) {
        moveSelectedDown();
    } else if (command == QLatin1String("movelayerfront")) {
        moveSelectedToFront();
    } else if (command == QLatin1String("movelayerback")) {
        moveSelectedToBack();
    } else if (command == QLatin1String("alignlayerleft")) {
        alignSelectedLayers(ALIGN_LEFT);
    } else if (command == QLatin1String("alignlayerright")) {
        alignSelectedLayers(ALIGN_RIGHT);
    } else if (command == QLatin1String("alignlayertop")) {
        alignSelectedLayers(ALIGN_TOP);
    } else if (command == QLatin1String("alignlayerbottom")) {
        alignSelectedLayers(ALIGN_BOTTOM);
    } else if (command == QLatin1String("removeimage")) {
        // The stored area may be null, either because the press hit none or because forgetArea has
        // cleared it since.
        if (m_popUpArea) {
            m_popUpArea->removeImage();
            repaint();
            m_modified = true;
            saveCanvas();
        }
    } else if (command == QLatin1String("removelayer")) {
        if (m_popUpLayer)
            removeLayer(m_popUpLayer);
    } else if (command == QLatin1String("savetemplate")) {
        saveCanvas();
    } else if (command == QLatin1String("duplicatelayer")) {
        duplicateSelectedLayer();
    } else if (command == QLatin1String("rotatelayout90")) {
        rotateLayout90();
    } else if (command == QLatin1String("rotatelayout180")) {
        rotateLayout180();
    } else if (command == QLatin1String("rotatelayout270")) {
        rotateLayout270();
    } else if (command == QLatin1String("fliphorizontally")) {
        flipLayoutHorizontal();
    } else if (command == QLatin1String("flipvertically")) {
        flipLayoutVertical();
    } else if (command == QLatin1String("setholdsimage")) {
        if (m_popUpArea) {
            m_popUpArea->setHoldsImage(checked);
            repaint();
            m_modified = true;
            saveCanvas();
        }
    } else if (command == QLatin1String("shapeellipse")) {
        setImageAreaShape(QStringLiteral("ellipse"));
    } else if (command == QLatin1String("shaperectangle")) {
        setImageAreaShape(QStringLiteral("rectangle"));
    } else if (command == QLatin1String("makeclientonly")) {
        makeSelectedClientOnly();
    }
}

} // namespace orvella
