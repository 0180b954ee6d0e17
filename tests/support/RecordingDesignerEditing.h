#pragma once

#include "designer/DesignerEditing.h"

#include <QStringList>

namespace orvella::test {

// The designer's editing as its effect dialogs reach it, recording each call by name ("undo",
// "saveUndoStep", ...). Header only; GUI thread.
class RecordingDesignerEditing : public DesignerEditing
{
public:
    void undo() override { calls.append(QStringLiteral("undo")); }
    void redo() override { calls.append(QStringLiteral("redo")); }
    void copySelectedLayers() override { calls.append(QStringLiteral("copySelectedLayers")); }
    void pasteSelectedLayers() override { calls.append(QStringLiteral("pasteSelectedLayers")); }
    void removeSelectedLayers() override { calls.append(QStringLiteral("removeSelectedLayers")); }
    void saveUndoStep() override { calls.append(QStringLiteral("saveUndoStep")); }

    QStringList calls;
};

} // namespace orvella::test
