#pragma once

#include <QString>

#include <vector>

namespace orvella {

// One entry of the canvas's pop-up menu as the canvas builds it: a command item (its command goes
// back to DigitalCanvas::actionPerformed), a check item, a submenu or a separator. The view turns
// the list into its menu. Plain data.
struct CanvasPopupItem
{
    enum class Kind { Command, Check, Submenu, Separator };

    Kind kind = Kind::Command;
    QString text;
    QString command;
    bool enabled = true;
    bool checked = false;
    std::vector<CanvasPopupItem> items; // of a submenu
};

} // namespace orvella
