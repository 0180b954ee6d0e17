/*
 * Turns a tree of pop-up items into Qt menus and actions, calling itself for submenus. However
 * deep an action sits, its trigger is connected to the top menu, so the owner needs just one
 * signal, commandChosen, for the whole tree.
 */
#include "canvas/ui/CanvasPopupMenu.h"

#include "canvas/CanvasPopupItem.h"

namespace orvella {

CanvasPopupMenu::CanvasPopupMenu(const std::vector<CanvasPopupItem> &items, QWidget *parent)
    : QMenu(parent)
{
    addItems(this, items);
}

void CanvasPopupMenu::addItems(QMenu *menu, const std::vector<CanvasPopupItem> &items)
{
    for (const CanvasPopupItem &item : items) {
        switch (item.kind) {
        case CanvasPopupItem::Kind::Separator:
            menu->addSeparator();
            break;
        case CanvasPopupItem::Kind::Submenu: {
            QMenu *sub = menu->addMenu(item.text);
            sub->setEnabled(item.enabled);
            // The recursion changes the menu being filled but not this: the top menu stays the
            // connection's context and the emitter.
            addItems(sub, item.items);
            break;
        }
        case CanvasPopupItem::Kind::Command:
        case CanvasPopupItem::Kind::Check: {
            QAction *action = menu->addAction(item.text);
            action->setObjectName(item.command);
            action->setEnabled(item.enabled);
            if (item.kind == CanvasPopupItem::Kind::Check) {
                action->setCheckable(true);
                // setChecked() does not emit triggered, so filling the menu announces no command.
                action->setChecked(item.checked);
            }
            const QString command = item.command;
            connect(action, &QAction::triggered, this, [this, command](bool checked) {
                Q_EMIT commandChosen(command, checked);
            });
            break;
        }
        }
    }
}

} // namespace orvella
