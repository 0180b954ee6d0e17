#include "lighttable/LightTable.h"

#include "framework/ImageOpening.h"
#include "lighttable/LightTableModel.h"

#include <QMouseEvent>

namespace orvella {

// Qt's own cell selection is never driven by the mouse here: the base class sees none of these
// events but a move with no button down (tool tips, hover).

// The pop-up's trigger is the right button's release, as file browsers have it: its press selects
// the image under the pointer as a left press does, so that the menu acts on the image the person
// clicked, and a press on one of several selected images keeps them all.
void LightTable::mousePressEvent(QMouseEvent *event)
{
    m_pressed = true;
    selectOnPress(*event);
}

LightTable::ImagePtr LightTable::imageAt(const QPoint &point) const
{
    const std::optional<int> index = cellIndexAt(point);
    return index && *index < int(m_images.size()) ? m_images[std::size_t(*index)] : nullptr;
}

void LightTable::selectOnPress(const QMouseEvent &event)
{
    const std::optional<int> index = cellIndexAt(event.position().toPoint());
    const ImagePtr clicked = imageAt(event.position().toPoint());
    if (!clicked)
        return;
    const Qt::KeyboardModifiers modifiers = event.modifiers();
    const int first = m_selection.empty() ? -1 : listIndexOf(m_selection.front().get());
    const int last = m_selection.empty() ? -1 : listIndexOf(m_selection.back().get());
    if (modifiers.testFlag(Qt::ShiftModifier) && first >= 0 && last >= 0) {
        // From the clicked image to the far end of the selection; a click inside it changes nothing.
        const auto range = [this](int from, int to) {
            return ImageList(m_images.begin() + std::min(from, to),
                             m_images.begin() + std::max(from, to) + 1);
        };
        const int at = *index;
        if (at < first)
            setSelection(range(at, last));
        else if (at > last)
            setSelection(range(first, at));
    } else if (modifiers.testFlag(Qt::ControlModifier)) {
        ImageList selection = m_selection;
        if (m_selected.contains(clicked.get()))
            selection.erase(std::find(selection.begin(), selection.end(), clicked));
        else
            selection.push_back(clicked);
        setSelection(selection);
    } else if (!m_selected.contains(clicked.get())) {
        setSelection({clicked});
    }
    // A plain press on one of several selected images keeps them all, so that they can be dragged.
    setCurrentCell(*index);
    viewport()->update();
}

void LightTable::mouseReleaseEvent(QMouseEvent *event)
{
    const bool pressed = m_pressed;
    m_pressed = false;
    if (!pressed)
        return;
    if (event->button() == Qt::RightButton) {
        // Over no image there is nothing for the menu to act on.
        if (imageAt(event->position().toPoint()))
            popup(event->globalPosition().toPoint());
        return;
    }
    selectOnRelease(*event);
}

void LightTable::selectOnRelease(const QMouseEvent &event)
{
    const Qt::KeyboardModifiers modifiers = event.modifiers();
    if (modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier) || m_dragging)
        return;
    const std::optional<int> index = cellIndexAt(event.position().toPoint());
    const ImagePtr under = imageAt(event.position().toPoint());
    if (under) {
        setSelection({under});
        setCurrentCell(*index);
    } else {
        setSelection({});
    }
}

void LightTable::mouseMoveEvent(QMouseEvent *event)
{
    if (event->buttons() == Qt::NoButton)
        QTableView::mouseMoveEvent(event);
}

void LightTable::focusInEvent(QFocusEvent *event)
{
    // Qt's item views make the first cell current when they gain the focus without one.
    QAbstractScrollArea::focusInEvent(event);
    viewport()->update();
}

void LightTable::mouseDoubleClickEvent(QMouseEvent *event)
{
    m_pressed = true;
    if (event->button() != Qt::LeftButton)
        return;
    const ImagePtr image = getSelectedImage();
    const std::shared_ptr<ImageOpening> &images = m_roles.images;
    if (image && images)
        images->openInEditor(image);
}

} // namespace orvella
