#pragma once

#include <cstddef>
#include <memory>
#include <vector>

namespace pugi {
class xml_document;
}

namespace orvella {

class TemplateDesigner;

// The undo and redo lists of an interactive designer's current composite: a snapshot of its
// record for every save step, at most TemplateDesigner::MAX_UNDO kept, the last being the state
// shown. Going back or forth rebuilds the canvas from a snapshot in place and tells the views'
// buttons.
//
// Threads: as its designer (the GUI thread's).
class DesignerUndoHistory
{
public:
    using Snapshot = std::shared_ptr<const pugi::xml_document>;

    explicit DesignerUndoHistory(TemplateDesigner &designer);

    // A snapshot is skipped only when it is the very document last added.
    void addUndo(const Snapshot &snapshot);
    bool undo();
    bool redo();
    // Both lists emptied; the current canvas's state becomes the one snapshot.
    void resetUndo();
    void updateUndoButtons();
    std::size_t getUndoCount() const { return m_undo.size(); }
    std::size_t getRedoCount() const { return m_redo.size(); }

private:
    bool showSnapshot(const Snapshot &snapshot);

    TemplateDesigner &m_designer;
    std::vector<Snapshot> m_undo; // oldest first
    std::vector<Snapshot> m_redo; // most recent last
};

} // namespace orvella
