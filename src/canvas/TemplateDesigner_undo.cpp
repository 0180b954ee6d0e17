// The interactive designer's history, zoom steps and window title.
#include "canvas/TemplateDesigner.h"

#include "base/Console.h"
#include "canvas/DesignerViews.h"
#include "canvas/DigitalCanvas.h"
#include "canvas/Layer.h"

#include <pugixml.hpp>

#include <cmath>
#include <new>

namespace orvella {

// The last entry of m_undo is the state on show and the ones before it are older. A new state ends
// the redo branch, since the states in it no longer follow from what is shown.
void TemplateDesigner::addUndo(const Snapshot &snapshot)
{
    // The same document handed in twice is one state; a snapshot built afresh never is.
    if (!m_undo.empty() && m_undo.back() == snapshot)
        return;
    m_undo.push_back(snapshot);
    m_redo.clear();
    // At most one entry was added, so dropping the oldest one is enough to get back to the limit.
    if (m_undo.size() > std::size_t(MAX_UNDO))
        m_undo.erase(m_undo.begin());
    updateUndoButtons();
}

bool TemplateDesigner::undo()
{
    // A single entry is the current state itself, with nothing older to return to. With A, B and C
    // recorded, undo moves C to m_redo and shows B; redo moves C back.
    if (!m_canvas || m_undo.size() <= 1)
        return false;
    m_redo.push_back(m_undo.back());
    m_undo.pop_back();
    if (m_views)
        m_views->enableRedo(true);
    return showSnapshot(m_undo.back());
}

bool TemplateDesigner::redo()
{
    if (!m_canvas || m_redo.empty())
        return false;
    m_undo.push_back(m_redo.back());
    m_redo.pop_back();
    return showSnapshot(m_undo.back());
}

bool TemplateDesigner::showSnapshot(const Snapshot &snapshot)
{
    try {
        // A failed rebuild is not reported at once: the layers, views, buttons and tools are first
        // brought in line with whatever the canvas now holds, and the status is looked at last.
        const IoStatus rebuilt = m_canvas->undo(*snapshot);
        m_canvas->notifyResetLayers();
        if (m_views)
            m_views->revalidateCanvasSize();
        updateUndoButtons();
        if (!m_canvas->getLayers().empty())
            setToolsToLayerValues(m_canvas->getLayers().front().get());
        else
            setToolsToDefaultValues();
        m_canvas->setCanvasModified(true);
        m_canvas->setAllShadowsModified(true);
        if (!rebuilt) {
            Console::errorLog(QStringLiteral(" COULD NOT UNDO ") + rebuilt.errorMessage());
            return false;
        }
        return true;
    } catch (const std::bad_alloc &) {
        showOutOfMemoryError();
        return false;
    }
}

void TemplateDesigner::resetUndo()
{
    m_undo.clear();
    m_redo.clear();
    if (m_views) {
        m_views->enableRedo(false);
        m_views->enableUndo(false);
    }
    // The current document becomes the base entry, the state that the first undo returns to. A
    // designer that is not interactive keeps no history.
    if (m_canvas && isInteractive())
        m_undo.push_back(Snapshot(m_canvas->toXML(true, true)));
}

void TemplateDesigner::updateUndoButtons()
{
    if (!m_views)
        return;
    m_views->enableRedo(!m_redo.empty());
    m_views->enableUndo(m_undo.size() > 1);
}

void TemplateDesigner::zoomIn()
{
    if (!m_canvas || m_zoom >= 4.0f)
        return;
    zoomTo(m_zoom * 2.0f);
}

void TemplateDesigner::zoomOut()
{
    if (!m_canvas || m_zoom <= 0.25f)
        return;
    zoomTo(m_zoom / 2.0f);
}

void TemplateDesigner::zoomTo(float zoom)
{
    // Taken before m_zoom changes, or there would be no earlier value to put back.
    m_previousZoom = m_zoom;
    m_zoom = zoom;
    if (!m_views)
        return;
    try {
        m_operation = Operation::Zooming;
        m_views->revalidateCanvasSize();
        m_operation = Operation::None;
    } catch (const std::bad_alloc &) {
        // The message puts the previous zoom back.
        showOutOfMemoryError();
    }
    m_views->zoomChanged();
}

bool TemplateDesigner::setZoom(float zoom)
{
    // Only zooms for which 8 / zoom truncates to an even number pass: 3 gives 2 and is taken, 1.5
    // gives 5 and is refused.
    if (!m_canvas || zoom < 0.25f || zoom > 4.0f || int(std::trunc(8.0 / zoom)) % 2 != 0)
        return false;
    m_zoom = zoom;
    if (m_views)
        m_views->revalidateCanvasSize();
    return true;
}

QString TemplateDesigner::windowTitleFor(const QString &name)
{
    const QString title = QStringLiteral("Composite Designer");
    // The name "Card" gives "Composite Designer: Card.comp"; an empty name gives the bare title.
    return name.isEmpty() ? title : title + QStringLiteral(": ") + name + QStringLiteral(".comp");
}

QString DesignerViews::windowTitle(const QString &name) const
{
    return TemplateDesigner::windowTitleFor(name);
}

void TemplateDesigner::setWindowTitle(const QString &name)
{
    if (isInteractive())
        m_views->showWindowTitle(m_views->windowTitle(name));
}

} // namespace orvella
