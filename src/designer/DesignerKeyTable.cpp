/*
 * Writes key strokes into a window's input map under an action name, and the matching action into
 * its action map. A stroke that already had another name there gets that name remembered, and
 * unbinding uses this record to put it back or to clear the stroke. Both directions work on the
 * window kept from binding.
 */
#include "designer/DesignerKeyTable.h"

#include "framework/GlobalHotkeyManager.h"

namespace orvella {

DesignerKeyTable::DesignerKeyTable(Accepts accepts)
    : m_accepts(std::move(accepts))
{}

void DesignerKeyTable::bind(QWidget *window,
                            const QList<QKeyCombination> &keys,
                            const QString &name,
                            const Action &act)
{
    m_window = window;
    GlobalHotkeyManager &manager = GlobalHotkeyManager::getInstance();
    const std::shared_ptr<GlobalHotkeyManager::InputMap> inputs = manager.getInputMap(m_window);
    for (const QKeyCombination &key : keys) {
        const KeyStroke stroke = KeyStroke::pressed(key);
        const QString before = inputs->value(stroke);
        // Binding a key again under its own name records nothing; otherwise unbinding would
        // restore the very name being removed.
        if (!before.isEmpty() && before != name)
            m_displacedKeys.insert(stroke, before);
        inputs->insert(stroke, name);
    }
    m_boundKeys.insert(name, keys);
    // The action holds copies of accepts and act, so it does not refer back to this object.
    manager.getActionMap(m_window)->insert(
        name, HotKeyAction::create([accepts = m_accepts, act](const HotKeyAction::Event &event) {
            if (accepts(event))
                act(event.modifiers);
        }));
}

void DesignerKeyTable::unbind(const QString &name)
{
    GlobalHotkeyManager &manager = GlobalHotkeyManager::getInstance();
    // A window closed since has dropped its tables, the keys with them.
    const bool tables = m_window && manager.hasHotKeys(m_window);
    const std::shared_ptr<GlobalHotkeyManager::InputMap> inputs
        = tables ? manager.getInputMap(m_window) : nullptr;
    for (const QKeyCombination &key : m_boundKeys.take(name)) {
        const KeyStroke stroke = KeyStroke::pressed(key);
        // Taken out even if the key is not restored below, so no old entry lingers for a later
        // binding.
        const QString before = m_displacedKeys.take(stroke);
        // A key another has taken since stays with it.
        if (!inputs || inputs->value(stroke) != name)
            continue;
        if (before.isEmpty())
            inputs->remove(stroke);
        else
            inputs->insert(stroke, before);
    }
    if (tables)
        manager.getActionMap(m_window)->remove(name);
}

void DesignerKeyTable::unbindAll()
{
    // keys() returns a copy, which lets unbind() take entries out of the hash during the loop.
    for (const QString &name : m_boundKeys.keys())
        unbind(name);
}

} // namespace orvella
