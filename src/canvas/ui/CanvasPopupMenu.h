#pragma once

#include <QMenu>

#include <vector>

namespace orvella {

struct CanvasPopupItem;

// The menu of a canvas's pop-up entries (DigitalCanvas::getPopupMenu): each command or check item
// chosen is announced with its command, for the owner to hand to its canvas. GUI thread.
class CanvasPopupMenu : public QMenu
{
    Q_OBJECT

public:
    CanvasPopupMenu(const std::vector<CanvasPopupItem> &items, QWidget *parent);

Q_SIGNALS:
    // checked is a check item's new state.
    void commandChosen(const QString &command, bool checked);

private:
    void addItems(QMenu *menu, const std::vector<CanvasPopupItem> &items);
};

} // namespace orvella
