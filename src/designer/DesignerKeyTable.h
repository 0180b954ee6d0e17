#pragma once

#include "framework/HotKeyAction.h"
#include "framework/KeyStroke.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>

#include <functional>

class QWidget;

namespace orvella {

// The designer's keys in the key table of the window that holds it: each key is bound under an
// action name, and what it did in that window before is kept and given back when it is unbound,
// unless another has taken the key since. A bound key acts only while the designer accepts the
// key's event. The panel owns this. GUI thread.
class DesignerKeyTable
{
public:
    using Action = std::function<void(Qt::KeyboardModifiers)>;
    using Accepts = std::function<bool(const HotKeyAction::Event &event)>;

    explicit DesignerKeyTable(Accepts accepts);

    // Into the window's table; the window of the first binding holds every later one.
    void bind(QWidget *window, const QList<QKeyCombination> &keys, const QString &name, const Action &act);
    void unbind(const QString &name);
    void unbindAll();

private:
    Accepts m_accepts;
    QPointer<QWidget> m_window;                         // whose table holds the bound keys
    QHash<QString, QList<QKeyCombination>> m_boundKeys; // by action name
    QHash<KeyStroke, QString> m_displacedKeys;          // what a bound key did in that window before
};

} // namespace orvella
