/*
 * Moves snapshots between two lists to go back and forth through a composite's states. The last
 * undo entry is the state shown: undo moves it to the redo list and shows the one before, and redo
 * moves it back. Both then rebuild the canvas through showSnapshot, which also refreshes the layer
 * listeners, tools and buttons. resetUndo supplies the first entry, without which there is nothing
 * to return to.
 */
#include "canvas/DesignerUndoHistory.h"

#include "base/Console.h"
#include "canvas/DesignerViews.h"
#include "canvas/DesignerWindowLink.h"
#include "canvas/DigitalCanvas.h"
#include "canvas/Layer.h"
#include "canvas/TemplateDesigner.h"

#include <pugixml.hpp>

#include <new>

namespace orvella {

DesignerUndoHistory::DesignerUndoHistory(TemplateDesigner &designer, const DesignerWindowLink &link)
    : m_designer(designer)
    , m_link(link)
{}

void DesignerUndoHistory::addUndo(const Snapshot &snapshot)
{
    // The same document handed in twice is one state; a snapshot built afresh never is.
    if (!m_undo.empty() && m_undo.back() == snapshot)
        return;
    m_undo.push_back(snapshot);
    // A new state starts another line of edits, which the undone states no longer follow.
    m_redo.clear();
    // Drops the oldest. A full list of MAX_UNDO entries allows one step back fewer than that, as
    // the last is the state shown.
    if (m_undo.size() > std::size_t(TemplateDesigner::MAX_UNDO))
        m_undo.erase(m_undo.begin());
    updateUndoButtons();
}

bool DesignerUndoHistory::undo()
{
    // A single entry is the state on screen, with nothing before it. From A, B, C an undo leaves
    // A, B, puts C on the redo list and shows B.
    if (!m_designer.getDigitalCanvas() || m_undo.size() <= 1)
        return false;
    m_redo.push_back(m_undo.back());
    m_undo.pop_back();
    if (DesignerViews *views = m_link.getViews())
        views->enableRedo(true);
    return showSnapshot(m_undo.back());
}

bool DesignerUndoHistory::redo()
{
    if (!m_designer.getDigitalCanvas() || m_redo.empty())
        return false;
    m_undo.push_back(m_redo.back());
    m_redo.pop_back();
    return showSnapshot(m_undo.back());
}

bool DesignerUndoHistory::showSnapshot(const Snapshot &snapshot)
{
    DigitalCanvas *canvas = m_designer.getDigitalCanvas();
    try {
        // The result is examined only after the listeners, views and tools are refreshed, so they
        // follow the canvas even when the rebuild fails.
        const IoStatus rebuilt = canvas->undo(*snapshot);
        canvas->notifyResetLayers();
        if (DesignerViews *views = m_link.getViews())
            views->revalidateCanvasSize();
        updateUndoButtons();
        if (!canvas->getLayers().empty())
            m_designer.setToolsToLayerValues(canvas->getLayers().front().get());
        else
            m_designer.setToolsToDefaultValues();
        canvas->setCanvasModified(true);
        canvas->setAllShadowsModified(true);
        if (!rebuilt) {
            Console::errorLog(QStringLiteral(" COULD NOT UNDO ") + rebuilt.errorMessage());
            return false;
        }
        return true;
    } catch (const std::bad_alloc &) {
        m_designer.showOutOfMemoryError();
        return false;
    }
}

void DesignerUndoHistory::resetUndo()
{
    m_undo.clear();
    m_redo.clear();
    if (DesignerViews *views = m_link.getViews()) {
        views->enableRedo(false);
        views->enableUndo(false);
    }
    DigitalCanvas *canvas = m_designer.getDigitalCanvas();
    // Off screen the list stays empty, so undo has nothing to do there.
    if (canvas && m_link.isInteractive())
        m_undo.push_back(Snapshot(canvas->toXML(true, true)));
}

void DesignerUndoHistory::updateUndoButtons()
{
    DesignerViews *views = m_link.getViews();
    if (!views)
        return;
    views->enableRedo(!m_redo.empty());
    views->enableUndo(m_undo.size() > 1);
}

} // namespace orvella
