#pragma once

#include <functional>

class QDialog;

namespace orvella {

class DesignerEditing;
class DigitalCanvas;
class Layer;

// What the designer's effect dialogs (shadows, masks) share. GUI thread only.
namespace EffectDialogs {

// The designer's editing keys in an effect dialog's own hot-key maps, so that they keep working
// while the dialog is the active window: Ctrl+Z "TEMPLATE_Z" (undo), Ctrl+Y "TEMPLATE_Y" (redo),
// Ctrl+C "TEMPLATE_C" (copy layers), Ctrl+V "TEMPLATE_V" (paste layers) and Delete
// "TEMPLATE_DELETE" (remove the selected layers), with exactly these modifiers. A key acts only
// while the keyboard focus is inside a dialog bound here; copy, paste and Delete not while it is
// in a text field, which they edit. A delete handler that answers true has
// taken the Delete key itself. Bound after the dialog is shown (a window's tables start empty when
// it shows); the editing (not owned, may be null) outlives the dialog. GUI thread only.
void bindKeys(QDialog *dialog, DesignerEditing *editing, std::function<bool()> deleteHandler = {});

// The layer whose values an effect dialog shows: the canvas's first selected layer, else its
// first layer; null on an empty canvas.
Layer *layerToShow(const DigitalCanvas &canvas);

} // namespace EffectDialogs

} // namespace orvella
