/*
 * Gives effect dialogs the designer's editing keys and picks the layer they start from. bindKeys
 * marks the dialog with a property and fills its two hot-key tables, one from stroke to name and
 * one from name to action. When a stroke fires, the action first checks where the keyboard focus
 * is and only then calls the designer's editing.
 */
#include "designer/EffectDialogs.h"

#include "canvas/DigitalCanvas.h"
#include "canvas/Layer.h"
#include "designer/DesignerEditing.h"
#include "framework/GlobalHotkeyManager.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>

namespace orvella {

namespace {

// Set on the dialog by bindKeys and read from the focus widget's window, so focus in one bound
// dialog also satisfies the check for another's keys.
const char kEffectDialogProperty[] = "orvella-effect-dialog";

bool focusInEffectDialog()
{
    const QWidget *focus = QApplication::focusWidget();
    // A window without the property yields an invalid value, which reads as false.
    return focus && focus->window()->property(kEffectDialogProperty).toBool();
}

// Delete, copy and paste in a text field edit its text, never the composite's layers.
bool focusInTextField()
{
    return qobject_cast<const QLineEdit *>(QApplication::focusWidget()) != nullptr;
}

} // namespace

void EffectDialogs::bindKeys(QDialog *dialog, DesignerEditing *editing, std::function<bool()> deleteHandler)
{
    dialog->setProperty(kEffectDialogProperty, true);
    GlobalHotkeyManager &manager = GlobalHotkeyManager::getInstance();
    const std::shared_ptr<GlobalHotkeyManager::InputMap> inputs = manager.getInputMap(dialog);
    const std::shared_ptr<GlobalHotkeyManager::ActionMap> actions = manager.getActionMap(dialog);
    // A stroke is looked up with its modifiers, so Ctrl+Shift+Z or a plain Z finds nothing.
    const auto add
        = [&](QKeyCombination key, const QString &name, std::function<void()> run, bool textKey = false) {
              inputs->insert(KeyStroke::pressed(key), name);
              // The focus is checked at the time of the stroke, not when binding. Undo and redo
              // leave textKey false, so they act on the composite even from a text field.
              actions->insert(name, HotKeyAction::create([run, textKey](const HotKeyAction::Event &) {
                                  if (focusInEffectDialog() && !(textKey && focusInTextField()))
                                      run();
                              }));
          };
    // Wraps a DesignerEditing method as a callable that does nothing when editing is null. The
    // pointers are captured by value because the callable outlives this function.
    const auto forward = [editing](void (DesignerEditing::*operation)()) {
        return [editing, operation] {
            if (editing)
                (editing->*operation)();
        };
    };
    add(Qt::CTRL | Qt::Key_Z, QStringLiteral("TEMPLATE_Z"), forward(&DesignerEditing::undo));
    add(Qt::CTRL | Qt::Key_Y, QStringLiteral("TEMPLATE_Y"), forward(&DesignerEditing::redo));
    add(Qt::CTRL | Qt::Key_C,
        QStringLiteral("TEMPLATE_C"),
        forward(&DesignerEditing::copySelectedLayers),
        true);
    add(Qt::CTRL | Qt::Key_V,
        QStringLiteral("TEMPLATE_V"),
        forward(&DesignerEditing::pasteSelectedLayers),
        true);
    const std::function<void()> removeLayers = forward(&DesignerEditing::removeSelectedLayers);
    add(
        QKeyCombination(Qt::Key_Delete),
        QStringLiteral("TEMPLATE_DELETE"),
        [deleteHandler, removeLayers] {
            // The handler is asked first; without one, or when it answers false, the selected
            // layers are removed. In a text field neither happens, as the check in add stops the
            // key earlier.
            if (!deleteHandler || !deleteHandler())
                removeLayers();
        },
        true);
}

Layer *EffectDialogs::layerToShow(const DigitalCanvas &canvas)
{
    // The returned layer still belongs to the canvas; the caller must not delete it.
    if (!canvas.getSelectedLayers().empty())
        return canvas.getSelectedLayers().front();
    return canvas.getLayers().empty() ? nullptr : canvas.getLayers().front().get();
}

} // namespace orvella
