/*
 * Carries images from one image area of a canvas to another and takes in those dropped from
 * elsewhere. A drag starts in handleDragRecgonized, which records its source area; dragOverNotify
 * and dragExitNotify move the highlight along, and setImageList carries out the drop. setImageList
 * and dragDropEnd may arrive in either order: whichever comes second sets m_threadEnd to true, and
 * only then can handleDragRecgonized start another drag.
 */
#include "canvas/CanvasImageDrag.h"

#include "base/UiUtils.h"
#include "base/UserDialogs.h"
#include "canvas/CanvasSelection.h"
#include "canvas/DigitalCanvas.h"
#include "canvas/ImageArea.h"
#include "canvas/Layer.h"
#include "canvas/TemplateDesigner.h"
#include "image/ImageData.h"

#include <new>

namespace orvella {

CanvasImageDrag::CanvasImageDrag(DigitalCanvas &canvas, CanvasSelection &selection)
    : m_canvas(canvas)
    , m_selection(selection)
{}

std::vector<std::shared_ptr<ImageData>> CanvasImageDrag::getDragData(const QPoint &point)
{
    ImageArea *area = m_canvas.getImageLocation(point);
    if (!area || !area->getImageData())
        return {};
    m_source = area;
    return {area->getImageData()};
}

std::vector<std::shared_ptr<ImageData>> CanvasImageDrag::handleDragRecgonized(const QPoint &origin)
{
    const TemplateDesigner *designer = m_canvas.getTemplateDesigner();
    if (!designer || !designer->isLayersLocked() || !m_threadEnd)
        return {};
    std::vector<std::shared_ptr<ImageData>> images = getDragData(origin);
    // The flags fall only when there is an image to drag; a press on an empty spot leaves
    // m_threadEnd true, so the next attempt is not refused.
    if (!images.empty()) {
        m_dragFinished = false;
        m_dropEnd = false;
        m_threadEnd = false;
    }
    return images;
}

void CanvasImageDrag::dragDropEnd()
{
    if (m_highlight) {
        m_highlight->setHighlighted(false);
        m_highlight = nullptr;
        m_canvas.repaint();
    }
    m_dragFinished = true;
    m_threadEnd = m_dropEnd;
}

void CanvasImageDrag::dragOverNotify(const QPoint &point)
{
    ImageArea *area = m_canvas.getImageLocation(point);
    if (!area) {
        dragExitNotify();
        return;
    }
    // When the drag passes straight from one area to the next, the old one loses its mark here,
    // before m_highlight moves on and its address is gone.
    if (m_highlight && m_highlight != area)
        m_highlight->setHighlighted(false);
    area->setHighlighted(true);
    m_highlight = area;
    m_canvas.repaint();
}

void CanvasImageDrag::dragExitNotify()
{
    if (!m_highlight)
        return;
    m_highlight->setHighlighted(false);
    m_highlight = nullptr;
    m_canvas.repaint();
}

void CanvasImageDrag::setImageList(const std::vector<std::shared_ptr<ImageData>> &images, const QPoint &point)
{
    // Only the first image counts. An empty list or a null first entry changes no area but still
    // reaches the flags at the end.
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
            ImageArea *target = m_canvas.getImageLocation(point);
            // A drop on the source itself or on a text layer moves no image; it only ends the
            // drag's hold on its source.
            if (target
                && (target == m_source || target->getLayer()->getLayerType() == QLatin1String("type-text"))) {
                m_source = nullptr;
            } else if (target) {
                placeImage(target, images.front());
            } else if (m_source) {
                // The image was dragged off its area and dropped beside all of them. One from
                // elsewhere has no source, so such a drop changes nothing.
                m_source->removeImage();
                m_source = nullptr;
                m_canvas.repaint();
                m_canvas.setCanvasModified(true);
                m_canvas.saveCanvas();
            }
        }
    }
    // Set for trashed and empty lists too: with m_dropEnd still false, a later dragDropEnd would
    // leave m_threadEnd false and no new drag could start.
    m_dropEnd = true;
    m_threadEnd = m_dragFinished;
}

void CanvasImageDrag::placeImage(ImageArea *target, const std::shared_ptr<ImageData> &image)
{
    try {
        // The target's old image has to reach the source before the target is overwritten below.
        // With A in the source and B in the target, the source ends with B and the target with A;
        // an empty target leaves the source empty.
        if (m_source) {
            if (target->getImageData())
                m_source->setImageData(target->getImageData());
            else
                m_source->removeImage();
        }
        target->setImageData(image);
        if (m_highlight == target)
            m_highlight = nullptr;
        m_selection.forgetAll();
        m_canvas.addSelectedLayer(target->getLayer());
        m_source = nullptr;
        m_canvas.setCanvasModified(true);
        m_canvas.saveCanvas();
        m_canvas.repaint();
    } catch (const std::bad_alloc &) {
        if (TemplateDesigner *designer = m_canvas.getTemplateDesigner())
            designer->showOutOfMemoryError();
    }
}

void CanvasImageDrag::forget(const Layer *layer)
{
    // Going over the members' addresses makes the assignment clear the member itself and not a
    // copy of the pointer.
    for (ImageArea **area : {&m_highlight, &m_source}) {
        if (*area && (*area)->getLayer() == layer)
            *area = nullptr;
    }
}

void CanvasImageDrag::forgetAll()
{
    m_highlight = nullptr;
    m_source = nullptr;
}

} // namespace orvella
