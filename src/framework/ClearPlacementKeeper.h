#pragma once

#include <QObject>
#include <QPointer>

class QWidget;

namespace orvella {

// Keeps a palette or progress window clear of the controls of the window it serves while that
// window's layout changes: a project opening widens a toolbar, a panel shows, the window is
// resized or moved. Each such change, in the served window or any widget inside it, places the
// served-for window again by ClearPlacement, once per turn of the event loop however many widgets
// changed. Owned by the kept window (its Qt parent). GUI thread.
class ClearPlacementKeeper : public QObject
{
    Q_OBJECT

public:
    // Starts keeping `window` (a top-level window) clear of the controls of `served`.
    static void keep(QWidget *window, QWidget *served);
    // Whether `window` stands where its keeper last placed it: no change in what it serves waits
    // to be placed for. A window no keeper keeps has none waiting.
    static bool isPlaced(const QWidget *window);

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    ClearPlacementKeeper(QWidget *window, QWidget *served);

    void watch(QWidget *widget);
    void placeSoon();
    void place();

    QWidget *m_window; // not owned: the parent
    QPointer<QWidget> m_served;
    bool m_pending = false;
};

} // namespace orvella
