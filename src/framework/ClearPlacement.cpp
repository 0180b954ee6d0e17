#include "framework/ClearPlacement.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QTabBar>
#include <QWidget>

#include <limits>

namespace orvella {

namespace {

// Candidate places are tried on a grid this fine.
constexpr int kClearPlacementStep = 8;
// A place beside a control keeps this far off it, so the two read apart.
constexpr int kClearPlacementGap = 2;

bool clearPlacementIsControl(const QWidget *widget)
{
    if (const auto *label = qobject_cast<const QLabel *>(widget))
        return !label->text().isEmpty() || !label->pixmap().isNull();
    return qobject_cast<const QAbstractButton *>(widget) || qobject_cast<const QLineEdit *>(widget)
           || qobject_cast<const QComboBox *>(widget) || qobject_cast<const QAbstractSpinBox *>(widget)
           || qobject_cast<const QAbstractSlider *>(widget) || qobject_cast<const QTabBar *>(widget);
}

// A picture the served window paints itself (a photograph's pane, a strip of thumbnails): a widget
// of the program's own, not the toolkit's, that holds no shown widget of its own.
bool clearPlacementIsPicture(const QWidget *widget)
{
    if (QByteArray(widget->metaObject()->className()).startsWith('Q'))
        return false;
    for (const QObject *child : widget->children()) {
        const auto *inner = qobject_cast<const QWidget *>(child);
        if (inner && !inner->isWindow() && inner->isVisible())
            return false;
    }
    return true;
}

bool clearPlacementHidesNone(const QRect &frame, const QList<QRect> &controls)
{
    for (const QRect &control : controls) {
        if (frame.intersects(control))
            return false;
    }
    return true;
}

} // namespace

QList<QPair<const QWidget *, QRect>> ClearPlacement::controlWidgetsOf(const QWidget *served)
{
    QList<QPair<const QWidget *, QRect>> controls;
    if (!served)
        return controls;
    for (const QWidget *child : served->findChildren<QWidget *>()) {
        if (child->window() != served || !child->isVisibleTo(served)
            || !(clearPlacementIsControl(child) || clearPlacementIsPicture(child)))
            continue;
        // A tab bar is as wide as its tabs only where it lies in a tab widget; elsewhere its tabs.
        QRect local = child->rect();
        if (const auto *tabs = qobject_cast<const QTabBar *>(child)) {
            local = QRect();
            for (int index = 0; index < tabs->count(); ++index)
                local |= tabs->tabRect(index);
        }
        controls.append({child, QRect(child->mapToGlobal(local.topLeft()), local.size())});
    }
    return controls;
}

QList<QRect> ClearPlacement::controlsOf(const QWidget *served)
{
    QList<QRect> controls;
    for (const auto &control : controlWidgetsOf(served))
        controls.append(control.second);
    return controls;
}

QPoint ClearPlacement::clearPlace(const QSize &size, const QPoint &preferred, const QRect &area,
                                  const QList<QRect> &controls)
{
    if (clearPlacementHidesNone(QRect(preferred, size), controls))
        return preferred;
    // Besides a grid, the places just beside each control: the band that fits between two may
    // be narrower than the grid's step.
    QList<int> xs;
    QList<int> ys;
    for (int x = area.left(); x + size.width() <= area.right() + 1; x += kClearPlacementStep)
        xs.append(x);
    for (int y = area.top(); y + size.height() <= area.bottom() + 1; y += kClearPlacementStep)
        ys.append(y);
    for (const QRect &control : controls) {
        for (const int x :
             {control.right() + 1 + kClearPlacementGap, control.left() - size.width() - kClearPlacementGap}) {
            if (x >= area.left() && x + size.width() <= area.right() + 1)
                xs.append(x);
        }
        for (const int y : {control.bottom() + 1 + kClearPlacementGap,
                            control.top() - size.height() - kClearPlacementGap}) {
            if (y >= area.top() && y + size.height() <= area.bottom() + 1)
                ys.append(y);
        }
    }
    QPoint best;
    qint64 bestDistance = std::numeric_limits<qint64>::max();
    for (const int y : ys) {
        for (const int x : xs) {
            const QPoint place(x, y);
            const QPoint away = place - preferred;
            const qint64 distance = qint64(away.x()) * away.x() + qint64(away.y()) * away.y();
            if (distance < bestDistance && clearPlacementHidesNone(QRect(place, size), controls)) {
                best = place;
                bestDistance = distance;
            }
        }
    }
    if (bestDistance != std::numeric_limits<qint64>::max())
        return best;
    int lowest = area.top();
    for (const QRect &control : controls)
        lowest = qMax(lowest, control.bottom() + 1);
    return QPoint(preferred.x(), lowest);
}

void ClearPlacement::moveClear(QWidget *window, const QWidget *served)
{
    if (!window || !served)
        return;
    const QRect frame = window->frameGeometry();
    const QList<QRect> controls = controlsOf(served);
    QPoint place = clearPlace(frame.size(), frame.topLeft(), served->geometry(), controls);
    const QRect placed(place, frame.size());
    // With no room over the served window, a place beside it on its screen hides nothing of it.
    const bool noRoom = place != frame.topLeft() && !served->geometry().contains(placed);
    if ((noRoom || !clearPlacementHidesNone(placed, controls)) && served->screen()) {
        const QRect free = served->screen()->availableGeometry();
        // Nowhere clear on the screen either: it stays where it stands rather than off the screen.
        if (!free.contains(placed))
            place = frame.topLeft();
        const QRect outer = served->frameGeometry();
        const QSize size = frame.size();
        const int y = qBound(free.top(), frame.top(), free.bottom() + 1 - size.height());
        const int x = qBound(free.left(), frame.left(), free.right() + 1 - size.width());
        for (const QPoint &beside : {QPoint(outer.right() + 1 + kClearPlacementGap, y),
                                     QPoint(outer.left() - size.width() - kClearPlacementGap, y),
                                     QPoint(x, outer.bottom() + 1 + kClearPlacementGap),
                                     QPoint(x, outer.top() - size.height() - kClearPlacementGap)}) {
            if (free.contains(QRect(beside, size))) {
                place = beside;
                break;
            }
        }
    }
    window->move(window->pos() + (place - frame.topLeft()));
}

} // namespace orvella
