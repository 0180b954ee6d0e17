#pragma once

#include <QString>

class QAction;

namespace orvella {

// A greyed menu item tells what it waits for: while the item is disabled its tool tip carries
// the text, and its menus show tool tips; enabled, it shows the tip it had of its own, if any.
// GUI thread.
class WaitingItemTip
{
public:
    WaitingItemTip() = delete;

    // From now on the item's tool tip follows its enabled state; set again, the new text holds.
    static void attach(QAction *item, const QString &waitsFor);
};

} // namespace orvella
