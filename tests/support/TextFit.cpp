/*
 * Lists the texts in a window that do not fit their widgets. One pass over the labels and one over
 * the buttons work out the size each text needs; a shared check compares that size with the
 * widget's real one and adds a line to the result when it is too big. Sizes are read as they
 * stand, so the window must be shown and laid out first: a null or hidden window gives an empty
 * list.
 */
#include "support/TextFit.h"

#include "support/WindowCheck.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QToolButton>
#include <QWidget>

namespace orvella::test {

namespace {

// A pixel of slack for rounding between the font's metrics and the layout's cells.
constexpr int kTextFitSlack = 1;

// The room a label's text needs: its own size rules (margins, indent, rich text) at its width.
QSize textFitLabelNeeds(const QLabel &label)
{
    // A wrapped label can break its lines to suit any width, so it reports a width of 0 and only
    // its height can fail the check.
    if (label.wordWrap())
        return {0, label.heightForWidth(label.width())};
    return label.sizeHint();
}

// The room a button's text needs beside its indicator or icon.
QSize textFitButtonNeeds(const QAbstractButton &button)
{
    // With this flag a mnemonic mark takes no width: "&Open" is measured as "Open".
    const QSize text = button.fontMetrics().size(Qt::TextShowMnemonic, button.text());
    const QStyle *style = button.style();
    int beside = 0;
    if (qobject_cast<const QCheckBox *>(&button)) {
        beside = style->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, &button)
                 + style->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, &button);
    } else if (qobject_cast<const QRadioButton *>(&button)) {
        beside = style->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, nullptr, &button)
                 + style->pixelMetric(QStyle::PM_RadioButtonLabelSpacing, nullptr, &button);
    }
    const auto *tool = qobject_cast<const QToolButton *>(&button);
    // An icon above the text or shown alone adds no width; buttons other than tool buttons count
    // theirs as beside the text.
    const bool iconBeside = !button.icon().isNull()
                            && (!tool || tool->toolButtonStyle() == Qt::ToolButtonTextBesideIcon);
    if (iconBeside)
        beside += button.iconSize().width() + 4;
    return {text.width() + beside, text.height()};
}

} // namespace

QStringList TextFit::overflowing(const QWidget *window)
{
    QStringList found;
    if (!window || !window->isVisible())
        return found;
    const auto check = [&found, window](const QWidget &widget, const QString &text, QSize needs) {
        // findChildren also returns widgets inside child dialogs, which are windows of their own,
        // so those are skipped here.
        if (widget.window() != window || !widget.isVisible() || widget.width() <= 0 || widget.height() <= 0)
            return;
        // With the slack, a text needing 101 pixels in a width of 100 passes and one needing 102
        // is reported.
        const bool wide = needs.width() > widget.width() + kTextFitSlack;
        const bool tall = needs.height() > widget.height() + kTextFitSlack;
        if (!wide && !tall)
            return;
        found << QStringLiteral("%1: %2 \"%3\" needs %4 x %5, has %6 x %7")
                     .arg(WindowCheck::windowName(*window),
                          WindowCheck::widgetName(widget),
                          text.simplified().left(80))
                     .arg(needs.width())
                     .arg(needs.height())
                     .arg(widget.width())
                     .arg(widget.height());
    };
    for (const QLabel *label : window->findChildren<QLabel *>()) {
        if (label->text().isEmpty() || !label->pixmap().isNull())
            continue;
        check(*label, label->text(), textFitLabelNeeds(*label));
    }
    for (const QAbstractButton *button : window->findChildren<QAbstractButton *>()) {
        const auto *tool = qobject_cast<const QToolButton *>(button);
        // An icon-only tool button does not draw its text, unless it has no icon to show instead.
        if (button->text().isEmpty() || (tool && tool->toolButtonStyle() == Qt::ToolButtonIconOnly && !button->icon().isNull()))
            continue;
        check(*button, button->text(), textFitButtonNeeds(*button));
    }
    return found;
}

} // namespace orvella::test
