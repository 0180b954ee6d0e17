#include "support/WindowCheck.h"

#include "framework/ClearPlacement.h"
#include "framework/ComponentBorder.h"
#include "preferences/PreferencesColorButton.h"
#include "support/TextFit.h"
#include "widgets/spinner/SpinnerControl.h"

#include <QAbstractItemModel>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QHash>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegion>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QSpinBox>
#include <QTabBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionSlider>
#include <QStyleOptionSpinBox>
#include <QToolButton>

#include <algorithm>
#include <cmath>

namespace orvella::test {

namespace {

// The least contrast a control's indicator or frame needs against its surface to be seen, and a
// check mark against its box to tell a marked box from an empty one.
constexpr double kWindowCheckLeastContrast = 3.0;
// The least room between a label's text and the control after it on its row, so the two read apart.
constexpr int kWindowCheckLeastGap = 4;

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

// Default buttons a dialog with a main action must not have: leaving it, or asking for help.
bool windowCheckIsLeaving(const QString &text)
{
    static const QStringList leaving{
        QStringLiteral("Cancel"), QStringLiteral("Close"), QStringLiteral("Help"), QStringLiteral("?")};
    return leaving.contains(text, Qt::CaseInsensitive)
           || text.contains(QLatin1String("Help"), Qt::CaseInsensitive)
           || text.contains(QLatin1String("FAQ"), Qt::CaseInsensitive);
}

// A button's text that carries a dialog's purpose: its first word among these.
bool windowCheckIsMainAction(const QString &text)
{
    static const QStringList actions{
        QStringLiteral("OK"),     QStringLiteral("Save"),     QStringLiteral("Continue"),
        QStringLiteral("Next"),   QStringLiteral("Generate"), QStringLiteral("Create"),
        QStringLiteral("Apply"),  QStringLiteral("Done"),     QStringLiteral("Finish"),
        QStringLiteral("Send"),   QStringLiteral("Submit"),   QStringLiteral("Upload"),
        QStringLiteral("Add"),    QStringLiteral("Yes"),      QStringLiteral("Print"),
        QStringLiteral("Build"),  QStringLiteral("Start"),    QStringLiteral("Login"),
        QStringLiteral("Open"),   QStringLiteral("Update"),   QStringLiteral("Import"),
        QStringLiteral("Export"), QStringLiteral("Order"),    QStringLiteral("Rename"),
        QStringLiteral("Move"),   QStringLiteral("Accept"),   QStringLiteral("Install"),
        QStringLiteral("Set")};
    const QString first = text.section(QLatin1Char(' '), 0, 0);
    return actions.contains(first, Qt::CaseInsensitive)
           || text.compare(QLatin1String("Log In"), Qt::CaseInsensitive) == 0;
}

// Where Return pressing the main action would destroy something, Cancel stays the default: the
// dialogs whose main action deletes, removes or throws away work, by the words of that action or
// of the window's title.
bool windowCheckIsDestructive(const QString &action, const QString &title)
{
    static const QStringList words{QStringLiteral("Delete"),
                                   QStringLiteral("Remove"),
                                   QStringLiteral("Discard"),
                                   QStringLiteral("Erase"),
                                   QStringLiteral("Clear"),
                                   QStringLiteral("Void"),
                                   QStringLiteral("Overwrite"),
                                   QStringLiteral("Replace"),
                                   QStringLiteral("Stop")};
    for (const QString &word : words) {
        if (action.contains(word, Qt::CaseInsensitive) || title.contains(word, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

// A text a person reads in the widget, or nothing: a label's (not a picture's) or a button's.
QString windowCheckTextOf(const QWidget &widget)
{
    if (const auto *label = qobject_cast<const QLabel *>(&widget))
        return label->pixmap().isNull() && !label->movie() ? label->text() : QString();
    if (const auto *button = qobject_cast<const QAbstractButton *>(&widget))
        return button->text();
    return QString();
}

// The box a widget's text takes inside it: a label's text where its alignment puts it, a button's
// whole face.
QRect windowCheckTextBox(const QWidget &widget)
{
    const auto *label = qobject_cast<const QLabel *>(&widget);
    if (!label)
        return widget.rect();
    QSize needs = label->wordWrap() ? QSize(label->width(), label->heightForWidth(label->width()))
                                    : label->sizeHint();
    needs = needs.boundedTo(label->size());
    return QStyle::alignedRect(label->layoutDirection(), label->alignment(), needs, label->rect());
}

// What a widget paints of its own that a text must keep off, in its own coordinates: a label's
// picture, a border's line, or the whole of a leaf widget of the program's own painting (an image
// panel, a strip, a ruler). The toolkit's own widgets and plain containers paint no picture, and
// neither do the program's widgets that only fill a background behind their neighbours.
QRegion windowCheckPicture(const QWidget &widget)
{
    if (const auto *label = qobject_cast<const QLabel *>(&widget))
        return !label->pixmap().isNull() || label->movie() ? QRegion(label->rect()) : QRegion();
    if (qobject_cast<const ComponentBorder *>(&widget))
        return QRegion(widget.rect()) - QRegion(widget.rect().adjusted(2, 2, -2, -2));
    const QMetaObject *kind = widget.metaObject();
    if (windowCheckIsControl(widget) || QByteArray(kind->className()).startsWith('Q'))
        return {};
    for (const QObject *child : widget.children()) {
        const auto *inner = qobject_cast<const QWidget *>(child);
        if (inner && !inner->isWindow() && inner->isVisible())
            return {};
    }
    return QRegion(widget.rect());
}

// What of the rectangle (in the widget's coordinates, mapped to the window) its ancestors let show,
// up to the window or up to a scroll area's viewport, which shows the rest by scrolling: what the
// scrolled content itself cuts off, no scrolling brings back.
QRect windowCheckClip(const QWidget &widget, const QRect &rect, const QWidget *window)
{
    QRect shown(widget.mapTo(window, rect.topLeft()), rect.size());
    for (const QWidget *ancestor = widget.parentWidget(); ancestor; ancestor = ancestor->parentWidget()) {
        const auto *area = qobject_cast<const QAbstractScrollArea *>(ancestor->parentWidget());
        if (area && area->viewport() == ancestor)
            break;
        shown &= QRect(ancestor->mapTo(window, QPoint(0, 0)), ancestor->size());
        if (ancestor == window)
            break;
    }
    return shown;
}

// What of the rectangle (in the widget's coordinates, mapped to the window) shows on the screen,
// every ancestor's edge cutting it.
QRect windowCheckShownPart(const QWidget &widget, const QRect &rect, const QWidget *window)
{
    QRect shown(widget.mapTo(window, rect.topLeft()), rect.size());
    for (const QWidget *ancestor = widget.parentWidget(); ancestor; ancestor = ancestor->parentWidget()) {
        shown &= QRect(ancestor->mapTo(window, QPoint(0, 0)), ancestor->size());
        if (ancestor == window)
            break;
    }
    return shown;
}

// The window a top-level window opens over and serves: its owner's window. Menus, tool tips and
// the splash stand over what they belong to by their nature and serve none.
const QWidget *windowCheckServedWindow(const QWidget &window)
{
    const Qt::WindowType kind = window.windowType();
    if (!window.isWindow() || !window.parentWidget() || kind == Qt::Popup || kind == Qt::ToolTip
        || kind == Qt::SplashScreen)
        return nullptr;
    const QWidget *owner = window.parentWidget()->window();
    return owner && owner != &window && owner->isVisible() ? owner : nullptr;
}

// The windows whose design sets them over what they work on, each with its reason: kept out of the
// covering rule by title.
bool windowCheckPlacedByDesign(const QWidget &window)
{
    static const QStringList placed{
        // At a fixed place over the middle of the main window, whose album's mats it sets.
        QStringLiteral("Choose Default Mats"),
        // Over the Preferences whose networking section it explains.
        QStringLiteral("Info: Network Configuration"),
        // At a fixed place a little left of the main window's middle, also over the album designer.
        QStringLiteral("Select Mat"),
        // Docked at the designer's right edge, beside the canvas whose layers they set.
        QStringLiteral("Shadow Settings"),
        QStringLiteral("Mask Settings"),
        // At the image selector, whose image it describes.
        QStringLiteral("Image Information")};
    // An order's detail ("No. " and its number, then the customer) stands centred over the order
    // list, as every dialog of its window framework does over its owner.
    const QString title = window.windowTitle();
    return placed.contains(title) || title.startsWith(QLatin1String("No. "));
}

// A modal window centred on its owner, or on the part of it that it asks about, stands where a
// question is placed: its owner waits for the answer, so what it covers there is neither pressed
// nor watched meanwhile. Any other window over its owner (a palette, a strip, a tool window, a
// dialog that leaves its owner working) leaves what it serves in view.
bool windowCheckMayCoverOwner(const QWidget &window, const QWidget &owner)
{
    constexpr int slack = 16;
    const QRect frame = window.frameGeometry();
    // A window over the whole of its owner (a full-screen designer), or maximised on its screen,
    // stands in its place, not beside it.
    if (frame.contains(owner.frameGeometry()) || window.isMaximized() || window.isFullScreen())
        return true;
    // A window that leaves its owner working and is at least half its owner's size both ways
    // (Order Management over the main window) is a window of its own, not a palette beside its
    // work: it stands where the window manager puts a new window, and the person moves between the
    // two by the window manager.
    const QSize ownerSize = owner.frameGeometry().size();
    if (!window.isModal() && frame.width() * 2 >= ownerSize.width() && frame.height() * 2 >= ownerSize.height())
        return true;
    if (!window.isModal())
        return false;
    const auto centredOn = [&frame](const QRect &rect) {
        const QPoint off = frame.center() - rect.center();
        return std::abs(off.x()) <= slack && std::abs(off.y()) <= slack;
    };
    if (centredOn(owner.frameGeometry()))
        return true;
    for (const QWidget *part : owner.findChildren<QWidget *>()) {
        if (part->isVisible() && part->window() == &owner
            && centredOn(QRect(part->mapToGlobal(QPoint(0, 0)), part->size())))
            return true;
    }
    return false;
}

// The windows whose Return presses a main action: dialogs, and top-level windows of their own
// with push buttons. A main window's Return, or that of a window with its own menu bar (an
// editor's), belongs to the field that has the focus.
bool windowCheckHasMainActionScope(const QWidget *window)
{
    if (!window || !window->isVisible() || !window->isWindow() || qobject_cast<const QMainWindow *>(window))
        return false;
    for (const QMenuBar *bar : window->findChildren<QMenuBar *>()) {
        if (bar->window() == window && bar->isVisible())
            return false;
    }
    return qobject_cast<const QDialog *>(window) || window->windowType() == Qt::Window
           || window->windowType() == Qt::Tool;
}

// Whether a scroll area's content is rows or text a person reads to its end; a picture larger than
// its view (a magnifier's lens) is panned by its own means.
bool windowCheckHoldsText(const QAbstractScrollArea &area)
{
    const auto *scroll = qobject_cast<const QScrollArea *>(&area);
    if (!scroll)
        return true;
    if (!scroll->widget())
        return false;
    for (const QWidget *inner : scroll->widget()->findChildren<QWidget *>()) {
        if (!windowCheckTextOf(*inner).trimmed().isEmpty()
            || qobject_cast<const QAbstractScrollArea *>(inner))
            return true;
    }
    return false;
}

bool windowCheckIsSwatch(const QWidget &widget)
{
    return widget.property("swatch").isValid() || dynamic_cast<const PreferencesColorButton *>(&widget);
}

// The box of what a label's text paints, in the label's coordinates: the pixels that stand out of
// its background. Nothing for a label that paints no text.
QRect windowCheckInk(const QLabel &label)
{
    const QImage picture = const_cast<QLabel &>(label).grab().toImage();
    const QColor background = windowCheckCommonColour(picture, windowCheckArea(picture.rect()));
    QRect ink;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            if (WindowCheck::contrast(QColor::fromRgb(picture.pixel(x, y)), background) >= 1.5)
                ink |= QRect(x, y, 1, 1);
        }
    }
    const qreal ratio = picture.devicePixelRatio();
    return ratio == 1.0 ? ink : QRect((QRectF(ink).topLeft() / ratio).toPoint(), (QSizeF(ink.size()) / ratio).toSize());
}

QString windowCheckSize(const QRect &rect)
{
    return QStringLiteral("%1 x %2").arg(rect.width()).arg(rect.height());
}

} // namespace

double WindowCheck::contrast(const QColor &one, const QColor &other)
{
    const double first = windowCheckLuminance(one);
    const double second = windowCheckLuminance(other);
    return (std::max(first, second) + 0.05) / (std::min(first, second) + 0.05);
}

QColor WindowCheck::commonColour(const QImage &picture, const QRect &area)
{
    return windowCheckCommonColour(picture, windowCheckArea(area));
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
    if (!windowCheckHasMainActionScope(window))
        return found;
    const QPushButton *main = nullptr;
    for (const QPushButton *button : window->findChildren<QPushButton *>()) {
        if (!windowCheckShown(*button, window))
            continue;
        if (button->isDefault())
            return found;
        if (!main && button->isEnabled() && windowCheckIsMainAction(windowCheckPlainText(button->text())))
            main = button;
    }
    if (main)
        found << QStringLiteral("%1: no default button beside %2 \"%3\"")
                     .arg(windowName(*window), widgetName(*main), main->text());
    return found;
}

QStringList WindowCheck::textOverPictures(const QWidget *window)
{
    QStringList found;
    if (!window || !window->isVisible())
        return found;
    QList<QPair<const QWidget *, QRect>> texts;
    QList<QPair<const QWidget *, QRegion>> pictures;
    for (const QWidget *widget : window->findChildren<QWidget *>()) {
        if (!windowCheckShown(*widget, window))
            continue;
        if (!windowCheckTextOf(*widget).trimmed().isEmpty()) {
            texts.append({widget, windowCheckShownPart(*widget, windowCheckTextBox(*widget), window)});
            continue;
        }
        // What of it a window's own panel hides (an edit pane shown over a browser) shows no picture.
        const QRegion painted = windowCheckPicture(*widget) & widget->visibleRegion();
        if (!painted.isEmpty()) {
            const QPoint origin = widget->mapTo(window, QPoint(0, 0));
            pictures.append(
                {widget, painted.translated(origin) & windowCheckShownPart(*widget, widget->rect(), window)});
        }
    }
    for (const auto &text : texts) {
        for (const auto &picture : pictures) {
            if (text.first->isAncestorOf(picture.first) || picture.first->isAncestorOf(text.first))
                continue;
            const QRect common = (picture.second & text.second).boundingRect();
            if (common.width() <= 1 || common.height() <= 1)
                continue;
            found << QStringLiteral("%1: %2 \"%3\" lies over the picture of %4 (%5 pixels)")
                         .arg(windowName(*window),
                              widgetName(*text.first),
                              windowCheckTextOf(*text.first).simplified().left(80),
                              widgetName(*picture.first),
                              windowCheckSize(common));
        }
    }
    return found;
}

QStringList WindowCheck::defaultOffMainAction(const QWidget *window)
{
    QStringList found;
    if (!windowCheckHasMainActionScope(window))
        return found;
    const QPushButton *chosen = nullptr;
    const QPushButton *main = nullptr;
    for (const QPushButton *button : window->findChildren<QPushButton *>()) {
        if (!windowCheckShown(*button, window))
            continue;
        const QString text = windowCheckPlainText(button->text());
        if (button->isDefault())
            chosen = button;
        else if (!main && button->isEnabled() && windowCheckIsMainAction(text))
            main = button;
    }
    if (!chosen || !main || !windowCheckIsLeaving(windowCheckPlainText(chosen->text()))
        || windowCheckIsDestructive(windowCheckPlainText(main->text()), window->windowTitle()))
        return found;
    found << QStringLiteral("%1: default button %2 \"%3\" instead of the main action %4 \"%5\"")
                 .arg(windowName(*window),
                      widgetName(*chosen),
                      chosen->text(),
                      widgetName(*main),
                      main->text());
    return found;
}

QStringList WindowCheck::cutWithoutScrollBar(const QWidget *window)
{
    QStringList found;
    if (!window || !window->isVisible())
        return found;
    // A window running off its screen hides its edge, and no scroll bar reaches it.
    if (const QScreen *screen = window->screen(); screen && window->isWindow()) {
        const QRect frame = window->frameGeometry();
        const QRect area = screen->availableGeometry();
        if (!area.contains(frame) && frame.intersected(area) != area) {
            found << QStringLiteral("%1: runs past its screen's edge (%2 of %3 shows)")
                         .arg(windowName(*window),
                              windowCheckSize(frame.intersected(area)),
                              windowCheckSize(frame));
        }
    }
    for (const QWidget *widget : window->findChildren<QWidget *>()) {
        if (!windowCheckShown(*widget, window))
            continue;
        if (const auto *area = qobject_cast<const QAbstractScrollArea *>(widget);
            area && windowCheckHoldsText(*area)) {
            const auto unreachable = [](const QScrollBar *bar) {
                return bar->maximum() > bar->minimum() && !bar->isVisible();
            };
            for (const QScrollBar *bar : {area->verticalScrollBar(), area->horizontalScrollBar()}) {
                if (!unreachable(bar))
                    continue;
                found << QStringLiteral("%1: %2 runs %3 pixels past its view with no scroll bar")
                             .arg(windowName(*window), widgetName(*area))
                             .arg(bar->maximum() - bar->minimum());
            }
        }
        const bool text = !windowCheckTextOf(*widget).trimmed().isEmpty();
        const bool pane
            = qobject_cast<const QAbstractScrollArea *>(widget) || qobject_cast<const QLineEdit *>(widget)
              || qobject_cast<const QComboBox *>(widget) || qobject_cast<const QAbstractSpinBox *>(widget);
        if (!text && !pane)
            continue;
        const QRect needs = text ? windowCheckTextBox(*widget) : widget->rect();
        const QRect shown = windowCheckClip(*widget, needs, window);
        if (shown.width() + 1 >= needs.width() && shown.height() + 1 >= needs.height())
            continue;
        found << QStringLiteral("%1: %2%3 runs past what shows of it (%4 of %5) with no scroll bar")
                     .arg(windowName(*window),
                          widgetName(*widget),
                          text ? QStringLiteral(" \"%1\"").arg(
                              windowCheckTextOf(*widget).simplified().left(80))
                               : QString(),
                          windowCheckSize(shown),
                          windowCheckSize(needs));
    }
    return found;
}

QStringList WindowCheck::overOwnerControls(const QWidget *window)
{
    QStringList found;
    if (!window || !window->isVisible())
        return found;
    const QWidget *owner = windowCheckServedWindow(*window);
    if (!owner || windowCheckMayCoverOwner(*window, *owner) || windowCheckPlacedByDesign(*window))
        return found;
    const QRect frame = window->frameGeometry();
    const auto note = [&](const QWidget &covered, const QString &what, const QRect &common) {
        found << QStringLiteral("%1: lies over %2%3%4 of %5 (%6 pixels)")
                     .arg(windowName(*window), what, widgetName(covered),
                          windowCheckTextOf(covered).isEmpty()
                              ? QString()
                              : QStringLiteral(" \"%1\"").arg(windowCheckTextOf(covered).simplified().left(80)),
                          windowName(*owner), windowCheckSize(common));
    };
    for (const auto &control : ClearPlacement::controlWidgetsOf(owner)) {
        // Its pictures are read below, by this check's own sight of them.
        const QWidget &covered = *control.first;
        // An empty pane's note says only that nothing is there: covering it hides nothing to work.
        if (covered.objectName() == QLatin1String("emptyNote"))
            continue;
        if (!windowCheckIsControl(covered) && !qobject_cast<const QTabBar *>(&covered)
            && !qobject_cast<const QAbstractSlider *>(&covered))
            continue;
        const QRect common = frame.intersected(control.second);
        if (common.width() > 1 && common.height() > 1)
            note(*control.first, QString(), common);
    }
    for (const QWidget *widget : owner->findChildren<QWidget *>()) {
        if (!windowCheckShown(*widget, owner))
            continue;
        const QRegion painted = windowCheckPicture(*widget) & widget->visibleRegion();
        if (painted.isEmpty())
            continue;
        const QRect common
            = (painted.translated(widget->mapToGlobal(QPoint(0, 0))) & frame).boundingRect();
        if (common.width() > 1 && common.height() > 1)
            note(*widget, QStringLiteral("the picture of "), common);
    }
    return found;
}

QStringList WindowCheck::faintHandles(const QWidget *window)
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
    const auto onWindow = [window](const QWidget &widget, const QRect &rect) {
        return rect.translated(widget.mapTo(window, QPoint(0, 0)));
    };
    for (const QSlider *slider : window->findChildren<QSlider *>()) {
        if (!windowCheckShown(*slider, window) || !slider->isEnabled())
            continue;
        QStyleOptionSlider option;
        option.initFrom(slider);
        option.orientation = slider->orientation();
        option.minimum = slider->minimum();
        option.maximum = slider->maximum();
        option.sliderPosition = slider->sliderPosition();
        option.sliderValue = slider->value();
        option.upsideDown = slider->orientation() == Qt::Horizontal ? slider->invertedAppearance()
                                                                    : !slider->invertedAppearance();
        option.tickPosition = slider->tickPosition();
        option.tickInterval = slider->tickInterval();
        option.singleStep = slider->singleStep();
        option.pageStep = slider->pageStep();
        option.subControls = QStyle::SC_All;
        const QRect own
            = slider->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, slider);
        if (own.isEmpty() || !windowCheckWhollyShown(*slider, own))
            continue;
        const QRect handle = onWindow(*slider, own);
        const QColor surface
            = windowCheckCommonColour(picture, windowCheckArea(onWindow(*slider, slider->rect())));
        const double edge = windowCheckStrongest(picture, windowCheckArea(handle), surface);
        if (edge < kWindowCheckLeastContrast)
            note(*slider, QStringLiteral("handle stands against its surface"), edge);
    }
    for (const QAbstractSpinBox *spin : window->findChildren<QAbstractSpinBox *>()) {
        if (!windowCheckShown(*spin, window) || !spin->isEnabled() || spin->isReadOnly()
            || spin->buttonSymbols() == QAbstractSpinBox::NoButtons)
            continue;
        QStyleOptionSpinBox option;
        option.initFrom(spin);
        option.buttonSymbols = spin->buttonSymbols();
        option.frame = spin->hasFrame();
        option.subControls = QStyle::SC_All;
        option.stepEnabled = QAbstractSpinBox::StepUpEnabled | QAbstractSpinBox::StepDownEnabled;
        bool upEnabled = true;
        bool downEnabled = true;
        if (const auto *whole = qobject_cast<const QSpinBox *>(spin)) {
            upEnabled = spin->wrapping() || whole->value() < whole->maximum();
            downEnabled = spin->wrapping() || whole->value() > whole->minimum();
        } else if (const auto *fraction = qobject_cast<const QDoubleSpinBox *>(spin)) {
            upEnabled = spin->wrapping() || fraction->value() < fraction->maximum();
            downEnabled = spin->wrapping() || fraction->value() > fraction->minimum();
        }
        const struct
        {
            QStyle::SubControl part;
            bool enabled;
            const char *name;
        } arrows[] = {{QStyle::SC_SpinBoxUp, upEnabled, "up arrow"},
                      {QStyle::SC_SpinBoxDown, downEnabled, "down arrow"}};
        for (const auto &arrow : arrows) {
            const QRect own = spin->style()->subControlRect(QStyle::CC_SpinBox, &option, arrow.part, spin);
            if (!arrow.enabled || own.width() < 3 || own.height() < 3 || !windowCheckWhollyShown(*spin, own))
                continue;
            const QRect button = onWindow(*spin, own);
            const QColor fill = windowCheckCommonColour(picture, windowCheckArea(button));
            const double mark = windowCheckStrongest(picture, windowCheckArea(button), fill);
            if (mark < kWindowCheckLeastContrast)
                note(*spin,
                     QString::fromLatin1(arrow.name) + QStringLiteral(" stands against its button"),
                     mark);
        }
    }
    for (const QWidget *swatch : window->findChildren<QWidget *>()) {
        if (!windowCheckIsSwatch(*swatch) || !windowCheckShown(*swatch, window)
            || !windowCheckWhollyShown(*swatch, swatch->rect()))
            continue;
        const QRect frame = onWindow(*swatch, swatch->rect());
        const QColor surface = windowCheckCommonColour(picture, windowCheckBand(frame, 2));
        const double edge = windowCheckStrongest(picture, windowCheckBand(frame, -2), surface);
        if (edge < kWindowCheckLeastContrast)
            note(*swatch, QStringLiteral("swatch frame stands against its surface"), edge);
    }
    return found;
}

QStringList WindowCheck::textIntoNextControl(const QWidget *window)
{
    QStringList found;
    if (!window || !window->isVisible())
        return found;
    QList<const QWidget *> controls;
    for (const QWidget *widget : window->findChildren<QWidget *>()) {
        // A check box's or radio button's face runs past its own text: its neighbours are read by
        // that text, not by its face.
        if (windowCheckShown(*widget, window) && windowCheckIsControl(*widget)
            && !qobject_cast<const QLabel *>(widget) && !qobject_cast<const QCheckBox *>(widget)
            && !qobject_cast<const QRadioButton *>(widget)
            && !qobject_cast<const QMenuBar *>(widget->parentWidget()))
            controls << widget;
    }
    for (const QLabel *label : window->findChildren<QLabel *>()) {
        if (!windowCheckShown(*label, window) || windowCheckTextOf(*label).trimmed().isEmpty())
            continue;
        const QRect ink = windowCheckInk(*label);
        if (ink.isEmpty())
            continue;
        const QRect text = windowCheckShownPart(*label, ink, window);
        const QWidget *next = nullptr;
        QRect nextRect;
        for (const QWidget *control : controls) {
            if (control->isAncestorOf(label) || label->isAncestorOf(control))
                continue;
            const QRect rect(control->mapTo(window, QPoint(0, 0)), control->size());
            const int common = std::min(rect.bottom(), text.bottom()) - std::max(rect.top(), text.top());
            if (common < 2 || rect.left() <= text.left() || (next && rect.left() >= nextRect.left()))
                continue;
            next = control;
            nextRect = rect;
        }
        if (!next || nextRect.left() - text.right() - 1 >= kWindowCheckLeastGap)
            continue;
        found << QStringLiteral("%1: %2 \"%3\" runs into %4 (%5 pixels between them)")
                     .arg(windowName(*window), widgetName(*label),
                          windowCheckTextOf(*label).simplified().left(80), widgetName(*next))
                     .arg(nextRect.left() - text.right() - 1);
    }
    return found;
}

QStringList WindowCheck::arrowsOffField(const QWidget *window)
{
    QStringList found;
    if (!window || !window->isVisible())
        return found;
    for (const SpinnerControl *spinner : window->findChildren<SpinnerControl *>()) {
        const QWidget *field = spinner->getEditor();
        if (!windowCheckShown(*spinner, window) || !field || !windowCheckShown(*field, window))
            continue;
        const QRect edit(field->mapTo(window, QPoint(0, 0)), field->size());
        QRect arrows;
        for (const QToolButton *arrow : spinner->findChildren<QToolButton *>()) {
            if (windowCheckShown(*arrow, window))
                arrows |= QRect(arrow->mapTo(window, QPoint(0, 0)), arrow->size());
        }
        if (arrows.isEmpty())
            continue;
        // The arrows belong to the field they step: at its side, as tall as it is.
        const int apart = arrows.left() - edit.right() - 1;
        const int taller = std::max(std::abs(arrows.top() - edit.top()), std::abs(arrows.bottom() - edit.bottom()));
        if (apart <= 1 && apart >= -1 && taller <= 2)
            continue;
        found << QStringLiteral("%1: %2 arrows stand off its field (%3 pixels beside it, %4 above or below it)")
                     .arg(windowName(*window), widgetName(*spinner))
                     .arg(apart)
                     .arg(taller);
    }
    return found;
}

QStringList WindowCheck::faults(const QWidget *window)
{
    return TextFit::overflowing(window) + cutHeaders(window) + overlapping(window) + faintIndicators(window)
           + withoutDefaultButton(window) + textOverPictures(window) + defaultOffMainAction(window)
           + cutWithoutScrollBar(window) + overOwnerControls(window) + faintHandles(window)
           + textIntoNextControl(window) + arrowsOffField(window) + lookFaults(window);
}

} // namespace orvella::test
