#include "support/WindowCheck.h"

#include <QAbstractItemModel>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QDialog>
#include <QHash>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegion>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionButton>

#include <algorithm>
#include <cmath>

namespace orvella::test {

namespace {

// The least contrast a control's indicator or frame needs against its surface to be seen, and a
// check mark against its box to tell a marked box from an empty one.
constexpr double kWindowCheckLeastContrast = 3.0;

bool windowCheckShown(const QWidget &widget, const QWidget *window)
{
    return widget.window() == window && widget.isVisible() && widget.width() > 0 && widget.height() > 0;
}

// Whether the whole of the region (in the widget's own coordinates) shows on the screen: a row
// scrolled half out of its list shows only part of its indicator, which says nothing of its contrast.
bool windowCheckWhollyShown(const QWidget &widget, const QRegion &region)
{
    return (region - widget.visibleRegion()).isEmpty();
}

// The controls whose lying over each other hides one of them: what a person reads or presses.
bool windowCheckIsControl(const QWidget &widget)
{
    return qobject_cast<const QLabel *>(&widget) || qobject_cast<const QAbstractButton *>(&widget)
           || qobject_cast<const QLineEdit *>(&widget) || qobject_cast<const QComboBox *>(&widget)
           || qobject_cast<const QAbstractSpinBox *>(&widget) || qobject_cast<const QSlider *>(&widget);
}

double windowCheckLuminance(const QColor &colour)
{
    const auto channel = [](double value) {
        return value <= 0.03928 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) + 0.0722 * channel(colour.blueF());
}

// The colour most pixels of the points have: the surface they lie on.
QColor windowCheckCommonColour(const QImage &picture, const QList<QPoint> &points)
{
    QHash<QRgb, int> counts;
    for (const QPoint &point : points) {
        if (picture.rect().contains(point))
            ++counts[picture.pixel(point) | 0xff000000u];
    }
    QRgb common = 0;
    int most = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > most) {
            most = it.value();
            common = it.key();
        }
    }
    return most ? QColor::fromRgb(common) : QColor();
}

// The points of the band between the rectangle and the rectangle grown by the width (negative:
// shrunk), clipped to nothing.
QList<QPoint> windowCheckBand(const QRect &rect, int width)
{
    const QRect outer = width > 0 ? rect.adjusted(-width, -width, width, width) : rect;
    const QRect inner = width > 0 ? rect : rect.adjusted(-width, -width, width, width);
    QList<QPoint> points;
    for (int y = outer.top(); y <= outer.bottom(); ++y) {
        for (int x = outer.left(); x <= outer.right(); ++x) {
            if (!inner.contains(x, y))
                points << QPoint(x, y);
        }
    }
    return points;
}

QList<QPoint> windowCheckArea(const QRect &rect)
{
    QList<QPoint> points;
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        for (int x = rect.left(); x <= rect.right(); ++x)
            points << QPoint(x, y);
    }
    return points;
}

// The strongest contrast any of the points has against the colour.
double windowCheckStrongest(const QImage &picture, const QList<QPoint> &points, const QColor &against)
{
    double strongest = 1.0;
    for (const QPoint &point : points) {
        if (picture.rect().contains(point))
            strongest = std::max(strongest, WindowCheck::contrast(QColor::fromRgb(picture.pixel(point)), against));
    }
    return strongest;
}

QString windowCheckPlainText(QString text)
{
    text.remove(QLatin1Char('&'));
    text = text.trimmed();
    for (const QString &tail : {QStringLiteral(">"), QStringLiteral("..."), QStringLiteral("\u2026")}) {
        if (text.endsWith(tail))
            text = text.chopped(tail.size()).trimmed();
    }
    return text;
}

} // namespace

double WindowCheck::contrast(const QColor &one, const QColor &other)
{
    const double first = windowCheckLuminance(one);
    const double second = windowCheckLuminance(other);
    return (std::max(first, second) + 0.05) / (std::min(first, second) + 0.05);
}

QString WindowCheck::widgetName(const QWidget &widget)
{
    const QString kind = QString::fromLatin1(widget.metaObject()->className());
    return widget.objectName().isEmpty() ? kind : kind + QLatin1Char(' ') + widget.objectName();
}

QString WindowCheck::windowName(const QWidget &window)
{
    return window.windowTitle().isEmpty() ? widgetName(window)
                                          : QLatin1Char('"') + window.windowTitle() + QLatin1Char('"');
}

QStringList WindowCheck::cutHeaders(const QWidget *window)
{
    QStringList found;
    if (!window || !window->isVisible())
        return found;
    for (const QHeaderView *header : window->findChildren<QHeaderView *>()) {
        if (!windowCheckShown(*header, window) || !header->model())
            continue;
        const int margin = header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
        const QFontMetrics metrics = header->fontMetrics();
        const bool across = header->orientation() == Qt::Horizontal;
        for (int section = 0; section < header->count(); ++section) {
            if (header->isSectionHidden(section) || header->sectionSize(section) <= 0)
                continue;
            const QString text
                = header->model()->headerData(section, header->orientation(), Qt::DisplayRole).toString();
            if (text.isEmpty())
                continue;
            const QSize needs(metrics.horizontalAdvance(text) + 2 * margin, metrics.height());
            const int wide = across ? header->sectionSize(section) : header->width();
            const int tall = across ? header->height() : header->sectionSize(section);
            if (needs.width() <= wide + 1 && needs.height() <= tall + 1)
                continue;
            found << QStringLiteral("%1: %2 section \"%3\" needs %4 x %5, has %6 x %7")
                         .arg(windowName(*window), widgetName(*header), text.simplified().left(80))
                         .arg(needs.width())
                         .arg(needs.height())
                         .arg(wide)
                         .arg(tall);
        }
    }
    return found;
}

QStringList WindowCheck::overlapping(const QWidget *window)
{
    QStringList found;
    if (!window || !window->isVisible())
        return found;
    QList<const QWidget *> parents{window};
    for (const QWidget *widget : window->findChildren<QWidget *>())
        parents << widget;
    for (const QWidget *parent : parents) {
        if (parent != window && !windowCheckShown(*parent, window))
            continue;
        QList<const QWidget *> controls;
        for (const QObject *child : parent->children()) {
            const auto *widget = qobject_cast<const QWidget *>(child);
            if (widget && !widget->isWindow() && windowCheckShown(*widget, window) && windowCheckIsControl(*widget))
                controls << widget;
        }
        for (qsizetype i = 0; i < controls.size(); ++i) {
            for (qsizetype j = i + 1; j < controls.size(); ++j) {
                // Edges that touch, or a pixel of rounding, hide nothing.
                const QRect common = controls[i]->geometry().intersected(controls[j]->geometry());
                if (common.width() <= 1 || common.height() <= 1)
                    continue;
                found << QStringLiteral("%1: %2 lies over %3 (%4 x %5 pixels)")
                             .arg(windowName(*window), widgetName(*controls[i]), widgetName(*controls[j]))
                             .arg(common.width())
                             .arg(common.height());
            }
        }
    }
    return found;
}

QStringList WindowCheck::faintIndicators(const QWidget *window)
{
    QStringList found;
    if (!window || !window->isVisible())
        return found;
    const QImage picture = const_cast<QWidget *>(window)->grab().toImage();
    const auto note = [&found, window](const QWidget &widget, const QString &what, double ratio) {
        found << QStringLiteral("%1: %2 %3 at %4:1")
                     .arg(windowName(*window), widgetName(widget), what)
                     .arg(ratio, 0, 'f', 1);
    };
    for (const QAbstractButton *button : window->findChildren<QAbstractButton *>()) {
        const bool check = qobject_cast<const QCheckBox *>(button);
        if ((!check && !qobject_cast<const QRadioButton *>(button)) || !windowCheckShown(*button, window))
            continue;
        QStyleOptionButton option;
        option.initFrom(button);
        const QRect own = button->style()->subElementRect(check ? QStyle::SE_CheckBoxIndicator
                                                                : QStyle::SE_RadioButtonIndicator,
                                                          &option, button);
        if (!windowCheckWhollyShown(*button, own))
            continue;
        const QRect indicator = own.translated(button->mapTo(window, QPoint(0, 0)));
        const QColor surface = windowCheckCommonColour(picture, windowCheckBand(indicator, 2));
        const double edge = windowCheckStrongest(picture, windowCheckArea(indicator), surface);
        if (edge < kWindowCheckLeastContrast) {
            note(*button, QStringLiteral("indicator stands against its surface"), edge);
            continue;
        }
        if (!button->isChecked())
            continue;
        // The box's own fill is its most common colour inside its frame; the mark must stand out of it.
        const QRect inside = indicator.adjusted(2, 2, -2, -2);
        const QColor fill = windowCheckCommonColour(picture, windowCheckArea(inside));
        const double mark = windowCheckStrongest(picture, windowCheckArea(inside), fill);
        if (mark < kWindowCheckLeastContrast)
            note(*button, QStringLiteral("mark stands against its box"), mark);
    }
    for (const QWidget *field : window->findChildren<QWidget *>()) {
        const auto *line = qobject_cast<const QLineEdit *>(field);
        const bool inner = line && (qobject_cast<const QAbstractSpinBox *>(field->parentWidget())
                                    || qobject_cast<const QComboBox *>(field->parentWidget()));
        const auto *combo = qobject_cast<const QComboBox *>(field);
        const bool isField = (line && !inner) || qobject_cast<const QAbstractSpinBox *>(field)
                             || (combo && combo->isEditable());
        // The frame only: a field's own children (a spin box's text) lie inside it.
        if (!isField || !windowCheckShown(*field, window)
            || !windowCheckWhollyShown(*field, QRegion(field->rect()) - field->rect().adjusted(2, 2, -2, -2)))
            continue;
        const QRect frame(field->mapTo(window, QPoint(0, 0)), field->size());
        const QColor surface = windowCheckCommonColour(picture, windowCheckBand(frame, 2));
        const double edge = windowCheckStrongest(picture, windowCheckBand(frame, -2), surface);
        if (edge < kWindowCheckLeastContrast)
            note(*field, QStringLiteral("frame stands against its surface"), edge);
    }
    return found;
}

QStringList WindowCheck::withoutDefaultButton(const QWidget *window)
{
    QStringList found;
    if (!qobject_cast<const QDialog *>(window) || !window->isVisible())
        return found;
    const QStringList mainActions{QStringLiteral("OK"),
                                  QStringLiteral("Save"),
                                  QStringLiteral("Continue"),
                                  QStringLiteral("Next")};
    const QPushButton *main = nullptr;
    for (const QPushButton *button : window->findChildren<QPushButton *>()) {
        if (!windowCheckShown(*button, window))
            continue;
        if (button->isDefault())
            return found;
        if (!main && mainActions.contains(windowCheckPlainText(button->text()), Qt::CaseInsensitive))
            main = button;
    }
    if (main)
        found << QStringLiteral("%1: no default button beside %2 \"%3\"")
                     .arg(windowName(*window), widgetName(*main), main->text());
    return found;
}

} // namespace orvella::test
