#pragma once

#include <cstddef>
#include <memory>
#include <vector>

namespace pugi {
class xml_document;
}

namespace orvella {

class DesignerWindowLink;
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

    // The link tells whether the designer is interactive and reaches its views' buttons.
    DesignerUndoHistory(TemplateDesigner &designer, const DesignerWindowLink &link);

    // A snapshot is skipped only when it is the very document last added.
    void addUndo(const Snapshot &snapshot);
    bool undo();
    bool redo();
    // Both lists emptied; the current canvas's state becomes the one snapshot.
    void resetUndo();
    void updateUndoButtons();
    const std::vector<Snapshot> &getUndoSnapshots() const { return m_undo; }
    const std::vector<Snapshot> &getRedoSnapshots() const { return m_redo; }

private:
    bool showSnapshot(const Snapshot &snapshot);

    TemplateDesigner &m_designer;
    const DesignerWindowLink &m_link;
    std::vector<Snapshot> m_undo; // oldest first
    std::vector<Snapshot> m_redo; // most recent last
};

} // namespace orvella
