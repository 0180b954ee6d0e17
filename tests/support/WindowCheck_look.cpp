#include "support/WindowCheck.h"

#include "framework/ComponentBorder.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QHash>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QRegion>
#include <QScrollArea>
#include <QSet>
#include <QSignalBlocker>
#include <QTabBar>

#include <algorithm>
#include <cstdlib>

namespace orvella::test {

namespace {

// The least contrast a text needs against its surface to be read.
constexpr double kWindowLookLeastTextContrast = 4.5;
// Two pixels whose channels lie this close are one colour: a painted gradient's steps lie further
// apart, and so does anything drawn on the surface.
constexpr int kWindowLookSameColour = 1;
// A pixel whose channels lie this far from its surface is something painted on it (a letter, a
// line), not the surface's own shading, which the middle of a tab keeps flat.
constexpr int kWindowLookInk = 12;
// The breadth of the slices across a tab's reading direction in which its words are measured:
// about a letter's stroke, so that each slice over a letter holds a pixel of its core.
constexpr int kWindowLookSlice = 3;

int windowLookDistance(QRgb one, QRgb other)
{
    return std::max({std::abs(qRed(one) - qRed(other)),
                     std::abs(qGreen(one) - qGreen(other)),
                     std::abs(qBlue(one) - qBlue(other))});
}

bool windowLookShown(const QWidget &widget, const QWidget *window)
{
    return widget.window() == window && widget.isVisible() && widget.width() > 0 && widget.height() > 0;
}

QRgb windowLookSurface(const QImage &picture, const QRect &area)
{
    return WindowCheck::commonColour(picture, area).rgb();
}

// The share of the area's pixels that are the colour.
double windowLookShareOf(const QImage &picture, const QRect &area, QRgb colour)
{
    const QRect inside = area & picture.rect();
    if (inside.isEmpty())
        return 0.0;
    int same = 0;
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x)
            same += windowLookDistance(picture.pixel(x, y), colour) <= kWindowLookSameColour ? 1 : 0;
    }
    return double(same) / double(inside.width() * inside.height());
}

// A window's picture in its own coordinates, one pixel a point.
QImage windowLookPicture(const QWidget &widget)
{
    const QPixmap shot = const_cast<QWidget &>(widget).grab();
    QImage picture = shot.toImage();
    if (shot.devicePixelRatio() != 1.0)
        picture = picture.scaled(widget.size(), Qt::IgnoreAspectRatio, Qt::FastTransformation);
    return picture.convertToFormat(QImage::Format_RGB32);
}

// A push button whose face shows the surface around it: a framed label to the eye. The face is the
// colour most of the inside has, whatever the share of its text; a theme's face is a shade of its
// own, even where it is a gradient.
bool windowLookBareFace(const QImage &picture, const QRect &button)
{
    QRect band = button.adjusted(-2, -2, 2, 2);
    QHash<QRgb, int> around;
    for (const QRect &side : {QRect(band.left(), band.top(), band.width(), 2),
                              QRect(band.left(), band.bottom() - 1, band.width(), 2),
                              QRect(band.left(), band.top(), 2, band.height()),
                              QRect(band.right() - 1, band.top(), 2, band.height())})
        ++around[windowLookSurface(picture, side)];
    const QRgb surface = std::max_element(around.cbegin(), around.cend()).key();
    return windowLookDistance(windowLookSurface(picture, button.adjusted(3, 3, -3, -3)), surface)
           <= kWindowLookSameColour;
}

bool windowLookVertical(QTabBar::Shape shape)
{
    return shape == QTabBar::RoundedWest || shape == QTabBar::RoundedEast || shape == QTabBar::TriangularWest
           || shape == QTabBar::TriangularEast;
}

// How a tab's painting stands against the tab: the contrast of the slices across its reading
// direction that hold something painted, each by its strongest pixel, lowest first. Only the
// middle of the tab's breadth counts, where its words stand, clear of the frame's lines; what the
// bar's scroll buttons cover of a tab is theirs.
QList<double> windowLookTabInk(const QImage &picture, const QRect &tab, bool vertical, const QRegion &covered)
{
    const int margin = (vertical ? tab.width() : tab.height()) / 5;
    const QRect inside = (vertical ? tab.adjusted(margin, 3, -margin, -3) : tab.adjusted(3, margin, -3, -margin))
                         & picture.rect();
    const QRgb surface = windowLookSurface(picture, inside);
    const QColor against = QColor::fromRgb(surface);
    QList<double> slices;
    const int length = vertical ? inside.height() : inside.width();
    for (int from = 0; from < length; from += kWindowLookSlice) {
        const QRect slice = vertical ? QRect(inside.left(), inside.top() + from, inside.width(), kWindowLookSlice)
                                     : QRect(inside.left() + from, inside.top(), kWindowLookSlice, inside.height());
        bool painted = false;
        double strongest = 1.0;
        for (int y = slice.top(); y <= std::min(slice.bottom(), inside.bottom()); ++y) {
            for (int x = slice.left(); x <= std::min(slice.right(), inside.right()); ++x) {
                const QRgb pixel = picture.pixel(x, y);
                if (windowLookDistance(pixel, surface) <= kWindowLookInk || covered.contains(QPoint(x, y)))
                    continue;
                painted = true;
                strongest = std::max(strongest, WindowCheck::contrast(QColor::fromRgb(pixel), against));
            }
        }
        if (painted)
            slices << strongest;
    }
    std::sort(slices.begin(), slices.end());
    return slices;
}

QString windowLookTabName(const QTabBar &bar, int tab)
{
    const QString text = bar.tabText(tab).remove(QLatin1Char('&')).simplified();
    if (!text.isEmpty())
        return QLatin1Char('"') + text + QLatin1Char('"');
    const QString tip = bar.tabToolTip(tab).simplified();
    return tip.isEmpty() ? QString::number(tab) : QLatin1Char('"') + tip + QLatin1Char('"');
}

// Whether a visible text (a label's, as an empty note) stands inside the widget.
bool windowLookSaysSomething(const QWidget &widget)
{
    for (const QLabel *label : widget.findChildren<QLabel *>()) {
        if (label->isVisibleTo(&widget) && !label->text().trimmed().isEmpty())
            return true;
    }
    return false;
}

// Whether a pane's content shows nothing: no widget in it but its border, and one colour inside
// its edge.
bool windowLookBlankContent(const QWidget &content)
{
    for (const QWidget *inner : content.findChildren<QWidget *>()) {
        if (inner->isVisibleTo(&content) && !qobject_cast<const ComponentBorder *>(inner))
            return false;
    }
    const QImage picture = windowLookPicture(content);
    const QRect inside = picture.rect().adjusted(3, 3, -3, -3);
    return inside.isEmpty() || windowLookShareOf(picture, inside, windowLookSurface(picture, inside)) >= 1.0;
}

} // namespace

// Flat buttons are meant to be so and are left out, and so is a default button: its face is the
// theme's mark of the default, which would make its plain neighbours look bare beside it.
QStringList WindowCheck::flatAmongButtons(const QWidget *window)
{
    QStringList found;
    if (!window || !window->isVisible())
        return found;
    QHash<const QWidget *, QList<const QPushButton *>> byParent;
    for (const QPushButton *button : window->findChildren<QPushButton *>()) {
        if (windowLookShown(*button, window) && button->isEnabled() && !button->isFlat() && !button->isDefault()
            && !button->text().trimmed().isEmpty())
            byParent[button->parentWidget()] << button;
    }
    const QImage picture = windowLookPicture(*window);
    for (const QList<const QPushButton *> &row : std::as_const(byParent)) {
        if (row.size() < 2)
            continue;
        QList<const QPushButton *> bare;
        for (const QPushButton *button : row) {
            if (windowLookBareFace(picture, QRect(button->mapTo(window, QPoint(0, 0)), button->size())))
                bare << button;
        }
        if (bare.size() == row.size())
            continue;
        for (const QPushButton *button : std::as_const(bare))
            found << QStringLiteral("%1: %2 \"%3\" is painted as a framed label among the buttons beside it")
                         .arg(windowName(*window), widgetName(*button), button->text().simplified());
    }
    return found;
}

QStringList WindowCheck::faintTabTexts(const QWidget *window)
{
    QStringList found;
    if (!window || !window->isVisible())
        return found;
    for (QTabBar *bar : window->findChildren<QTabBar *>()) {
        // A greyed text is not there to be read, and the contrast rule leaves it out.
        if (!windowLookShown(*bar, window) || !bar->isEnabled() || bar->count() == 0)
            continue;
        const bool vertical = windowLookVertical(bar->shape());
        QRegion covered;
        for (const QWidget *button : bar->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
            if (button->isVisibleTo(bar))
                covered += button->geometry();
        }
        const int current = bar->currentIndex();
        QSet<QPair<int, bool>> measured;
        // Each tab painted chosen and not chosen: the bar shows one state of each at a time.
        for (int chosen = 0; chosen < bar->count(); ++chosen) {
            if (!bar->isTabVisible(chosen) || !bar->isTabEnabled(chosen))
                continue;
            QImage picture;
            {
                const QSignalBlocker quiet(bar);
                bar->setCurrentIndex(chosen);
                picture = windowLookPicture(*bar);
                bar->setCurrentIndex(current);
            }
            for (int tab = 0; tab < bar->count(); ++tab) {
                const QPair<int, bool> state(tab, tab == chosen);
                if (!bar->isTabVisible(tab) || measured.contains(state))
                    continue;
                measured.insert(state);
                const QList<double> slices = windowLookTabInk(picture, bar->tabRect(tab), vertical, covered);
                // Most of what the tab paints is its words; a picture beside them may stand out alone.
                if (slices.isEmpty() || slices.at(slices.size() / 2) >= kWindowLookLeastTextContrast)
                    continue;
                found << QStringLiteral("%1: %2 tab %3 (%4) stands at %5:1 against its tab")
                             .arg(windowName(*window),
                                  widgetName(*bar),
                                  windowLookTabName(*bar, tab),
                                  state.second ? QStringLiteral("chosen") : QStringLiteral("not chosen"))
                             .arg(slices.at(slices.size() / 2), 0, 'f', 1);
            }
        }
    }
    return found;
}

QStringList WindowCheck::silentEmptyPanes(const QWidget *window)
{
    QStringList found;
    if (!window || !window->isVisible())
        return found;
    const auto note = [&found, window](const QWidget &pane, const QString &what) {
        found << QStringLiteral("%1: %2 %3 and says nothing of what goes there")
                     .arg(windowName(*window), widgetName(pane), what);
    };
    for (const QWidget *widget : window->findChildren<QWidget *>()) {
        // A greyed pane waits on something the window shows elsewhere (no project open).
        if (!windowLookShown(*widget, window) || !widget->isEnabled())
            continue;
        if (const auto *view = qobject_cast<const QAbstractItemView *>(widget)) {
            if (qobject_cast<const QHeaderView *>(view))
                continue;
            const QAbstractItemModel *model = view->model();
            if ((!model || model->rowCount(view->rootIndex()) == 0) && !windowLookSaysSomething(*view))
                note(*view, QStringLiteral("is empty"));
        } else if (const auto *chooser = qobject_cast<const QComboBox *>(widget)) {
            if (chooser->count() == 0 && !chooser->isEditable() && chooser->placeholderText().trimmed().isEmpty())
                note(*chooser, QStringLiteral("has nothing to choose"));
        } else if (const auto *pane = qobject_cast<const QScrollArea *>(widget)) {
            const QWidget *content = pane->widget();
            if (!content ? !windowLookSaysSomething(*pane->viewport()) : windowLookBlankContent(*content))
                note(*pane, QStringLiteral("is blank"));
        }
    }
    return found;
}

QStringList WindowCheck::lookFaults(const QWidget *window)
{
    return flatAmongButtons(window) + faintTabTexts(window) + silentEmptyPanes(window);
}

} // namespace orvella::test
