// The component factories of WindowForm: one widget per call, placed at its cell and wired to the
// form's listener as its flag word says.

#include "framework/WindowForm.h"

#include "framework/ComponentBorder.h"
#include "framework/FormFonts.h"
#include "framework/FormattedTextField.h"
#include "framework/GuiThreadCheck.h"
#include "framework/WindowEventBridge.h"
#include "widgets/LineStyleButton.h"
#include "widgets/LineStyleLabel.h"
#include "widgets/TextStyleButton.h"
#include "widgets/TintFacetButton.h"

#include <QCheckBox>
#include <QComboBox>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStyle>
#include <QTextEdit>
#include <QTreeView>

namespace orvella {
namespace {

// A push button whose preferred size is set by the form rather than by its text.
class SizedPushButton : public QPushButton
{
public:
    // A default-constructed size is allowed and means that the form sets none; sizeHint then
    // leaves the choice to Qt.
    SizedPushButton(const QString &text, QSize preferred, QWidget *parent)
        : QPushButton(text, parent)
        , m_preferred(preferred)
    {}

    // The form's size, widened where the text would otherwise fill the button to its frame.
    QSize sizeHint() const override
    {
        // QSize() is -1 by -1 and so not valid. loadBtnComponent passes it when none of the three
        // size bits is set.
        if (!m_preferred.isValid())
            return QPushButton::sizeHint();
        // The space for one side of the text; it is counted twice below, for left and right.
        const int margin = style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, this)
                           + style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this);
        // The ampersand marks the mnemonic letter and is not drawn, so it must not count: "&Open"
        // is measured as "Open".
        const int textWidth = fontMetrics().horizontalAdvance(QString(text()).remove(QLatin1Char('&')));
        // Only the width can grow; the height stays as the form gave it. With a preferred width of
        // 75 and a margin of 4, a text 40 wide needs 48 and the button stays at 75, while a text
        // 80 wide makes it 88.
        return QSize(qMax(m_preferred.width(), textWidth + 2 * margin), m_preferred.height());
    }

private:
    // Fixed at construction. It holds either one of the form's button sizes or an invalid size.
    QSize m_preferred;
};

// A spin box over the month names of the default locale; its value is the month, 0 for January.
class MonthSpinBox : public QSpinBox
{
public:
    explicit MonthSpinBox(QWidget *parent)
        : QSpinBox(parent)
    {
        // The names are read once, here. A later change of the default locale does not rename the
        // months of an existing spinner.
        const QLocale locale;
        // QLocale counts months from 1 and the list from 0, so January lands at index 0 and
        // December at 11. The spinner's value is that index.
        for (int month = 1; month <= 12; ++month)
            m_names.append(locale.monthName(month, QLocale::LongFormat));
        // The range is taken from the list, so the list must be filled first. Twelve names give 0
        // to 11.
        setRange(0, int(m_names.size()) - 1);
    }

    QStringList names() const { return m_names; }

protected:
    QString textFromValue(int value) const override
    {
        // QStringList::at requires a valid index, so a value outside the list is answered with an
        // empty text instead of being looked up.
        return value >= 0 && value < m_names.size() ? m_names.at(value) : QString("");
    }

    int valueFromText(const QString &text) const override
    {
        const auto found = m_names.indexOf(text);
        // indexOf gives -1 for a text that is not in the list. Returning the current value instead
        // keeps the result inside the range and leaves the month where it was.
        return found >= 0 ? int(found) : value();
    }

    // Decides while the user types whether the text can still become a month name. With English
    // names, "Ma" is Intermediate because March starts with it, "May" is Acceptable, and "Max" is
    // Invalid. An empty text is a prefix of every name, so it is Intermediate and the editor can
    // be cleared before a new name is typed.
    QValidator::State validate(QString &text, int &) const override
    {
        for (const QString &name : m_names) {
            // The full match is tested before the prefix because a name also starts with itself;
            // in the other order a complete name would be reported as Intermediate.
            if (name.compare(text, Qt::CaseInsensitive) == 0)
                return QValidator::Acceptable;
            if (name.startsWith(text, Qt::CaseInsensitive))
                return QValidator::Intermediate;
        }
        // Reached only when no name equals or starts with the text; Qt then refuses the keystroke
        // that led to it.
        return QValidator::Invalid;
    }

private:
    // The position in the list is the spinner's value. Filled in the constructor and not changed
    // afterwards, so the range set there stays right.
    QStringList m_names;
};

} // namespace

// The size bits are tested in the order wide, slim, base, and the first one found wins: flags 0x3
// give a wide button. The form is the parent of the button and owns it, as with the widgets of the
// other factories here, so the caller must not keep the pointer beyond the life of the form.
QPushButton *WindowForm::loadBtnComponent(const QString &text, const QString &command, const QString &cell, int flags)
{
    GuiThreadCheck::assertGuiThread("WindowForm::loadBtnComponent");
    QSize preferred;
    if (flags & WideButtonConfig)
        preferred = QSize(kBtnWideWdt(), kBtnBaseHgt());
    else if (flags & SlimButtonConfig)
        preferred = QSize(kBtnSlimWdt(), kBtnBaseHgt());
    else if (flags & BaseButtonConfig)
        preferred = QSize(kBtnBaseWdt(), kBtnBaseHgt());
    auto *button = new SizedPushButton(text, preferred, this);
    WindowEventBridge::connectAction(button, command, mGrid.listener());
    mGrid.addComponent(button, cell);
    return button;
}

QPushButton *WindowForm::loadBtnComponent(const QIcon &icon, const QString &command, const QString &cell, int flags)
{
    GuiThreadCheck::assertGuiThread("WindowForm::loadBtnComponent");
    auto *button = new QPushButton(icon, QString(), this);
    // The whole word is compared, not a bit: any flag at all gives an ordinary push button. With
    // zero the frame and the background are switched off, so that the icon appears to lie directly
    // on the form.
    if (flags == 0) {
        button->setFlat(true);
        button->setAutoFillBackground(false);
        button->setAttribute(Qt::WA_NoSystemBackground);
    }
    WindowEventBridge::connectAction(button, command, mGrid.listener());
    mGrid.addComponent(button, cell);
    return button;
}

// The bits 0x2 to 0x20 have their own meaning here: 0x2 etched border, 0x4 editable, 0x8 editor
// action, 0x10 document events, 0x20 centred text. Do not read them as the Component constants,
// where 0x8 is a titled border, for instance. Without 0x4 the editor bits have no effect: 0x28
// gives a plain box, 0x2c an editable one with centred text and a wired editor.
QComboBox *WindowForm::loadCbxComponent(
    const QString &caption, const QString &command, const QString &cell, const QString &captionCell, int flags)
{
    GuiThreadCheck::assertGuiThread("WindowForm::loadCbxComponent");
    auto *box = new QComboBox(this);
    mGrid.addCaptionLabel(caption, captionCell, flags);
    if (flags & 0x2)
        ComponentBorder::applyEtched(box);
    // Must come before the call of lineEdit() below, which returns null until the box has been
    // made editable.
    if (flags & 0x4)
        box->setEditable(true);
    // Only an editable box has an editor whose events can reach the listener.
    if (QLineEdit *editor = box->lineEdit()) {
        if (flags & 0x8)
            WindowEventBridge::connectAction(editor, command, mGrid.listener());
        if (flags & 0x10)
            WindowEventBridge::connectDocument(editor, mGrid.listener());
        if (flags & 0x20)
            editor->setAlignment(Qt::AlignCenter);
        if (flags & CbxFocusProperty)
            WindowEventBridge::connectFocus(box, editor, mGrid.listener());
    }
    // The box is connected whatever the flags are. With 0x4 and 0x8 the editor was connected too,
    // so the same command can then come from either widget.
    WindowEventBridge::connectAction(box, command, mGrid.listener());
    mGrid.addComponent(box, cell);
    return box;
}

// The short form draws the caption as the title of the border, so it needs neither a caption cell
// nor flags. The box is not editable and only its action is wired.
QComboBox *WindowForm::loadCbxComponent(const QString &caption, const QString &command, const QString &cell)
{
    GuiThreadCheck::assertGuiThread("WindowForm::loadCbxComponent");
    auto *box = new QComboBox(this);
    // The shared font is empty while no form has set it, and again after a dropWindow; the
    // application's default font then stands in.
    ComponentBorder::applyTitled(box, caption, FormFonts::windowTextFont().value_or(QFont()));
    WindowEventBridge::connectAction(box, command, mGrid.listener());
    mGrid.addComponent(box, cell);
    return box;
}

// The text belongs to the check box itself, so a click on it toggles the box. The flags are not
// read.
QCheckBox *WindowForm::loadChkComponent(const QString &text, const QString &command, const QString &cell, int)
{
    GuiThreadCheck::assertGuiThread("WindowForm::loadChkComponent");
    auto *box = new QCheckBox(text, this);
    WindowEventBridge::connectAction(box, command, mGrid.listener());
    mGrid.addComponent(box, cell);
    return box;
}

// Here the box has no text of its own; the caption is a separate label in its own cell, and the
// flags serve only that label.
QCheckBox *WindowForm::loadChkComponent(
    const QString &caption, const QString &command, const QString &cell, const QString &captionCell, int flags)
{
    GuiThreadCheck::assertGuiThread("WindowForm::loadChkComponent");
    auto *box = new QCheckBox(this);
    mGrid.addCaptionLabel(caption, captionCell, flags);
    WindowEventBridge::connectAction(box, command, mGrid.listener());
    mGrid.addComponent(box, cell);
    return box;
}

FormattedTextField *WindowForm::loadDateFldComponent(
    const QString &caption, const QString &command, const QString &cell, const QString &captionCell, int flags)
{
    GuiThreadCheck::assertGuiThread("WindowForm::loadDateFldComponent");
    // Uses the default locale, so the order of day, month and year follows the application's
    // setting and is not fixed as it is for currency.
    auto *field = new FormattedTextField(FormattedTextField::Format::ShortDate, QLocale(), this);
    mGrid.addCaptionLabel(caption, captionCell, flags);
    WindowEventBridge::connectAction(field, command, mGrid.listener());
    mGrid.addComponent(field, cell);
    return field;
}

QSpinBox *WindowForm::loadDateSpdComponent(
    const QString &caption, const QDate &calendar, const QString &cell, const QString &captionCell, int flags)
{
    GuiThreadCheck::assertGuiThread("WindowForm::loadDateSpdComponent");
    auto *spinner = new QSpinBox(this);
    // The upper limit is the length of the given date's month: 29 for a day in February 2024. It
    // is not adjusted here when another spinner changes the month. An invalid date has 0 days, and
    // Qt then makes 1 the only value.
    spinner->setRange(1, calendar.daysInMonth());
    spinner->setSingleStep(1);
    spinner->setValue(calendar.day());
    mGrid.addCaptionLabel(caption, captionCell, flags);
    // Connected after setValue, so that the starting value is not reported to the listener as a
    // change by the user.
    if (flags & 0x8)
        WindowEventBridge::connectChange(spinner, mGrid.listener());
    mGrid.addComponent(spinner, cell);
    return spinner;
}

QSpinBox *WindowForm::loadDateSpmComponent(
    const QString &caption, const QDate &calendar, const QString &cell, const QString &captionCell, int flags)
{
    GuiThreadCheck::assertGuiThread("WindowForm::loadDateSpmComponent");
    auto *spinner = new MonthSpinBox(this);
    // QDate counts months from 1, the spinner from 0: June is 6 in the date and 5 here. Callers
    // must add 1 to the value when they build a date from it.
    spinner->setValue(calendar.month() - 1);
    mGrid.addCaptionLabel(caption, captionCell, flags);
    if (flags & 0x8)
        WindowEventBridge::connectChange(spinner, mGrid.listener());
    mGrid.addComponent(spinner, cell);
    return spinner;
}

QSpinBox *WindowForm::loadDateSpyComponent(
    const QString &caption, const QDate &calendar, const QString &cell, const QString &captionCell, int flags)
{
    GuiThreadCheck::assertGuiThread("WindowForm::loadDateSpyComponent");
    auto *spinner = new QSpinBox(this);
    spinner->setGroupSeparatorShown(false);
    // Ten years to either side of the given date: 2024 allows 2014 to 2034. The range must be set
    // before the value, since a new QSpinBox ends at 99 and would cut the year down to that.
    spinner->setRange(calendar.year() - 10, calendar.year() + 10);
    spinner->setSingleStep(1);
    spinner->setValue(calendar.year());
    mGrid.addCaptionLabel(caption, captionCell, flags);
    if (flags & 0x8)
        WindowEventBridge::connectChange(spinner, mGrid.listener());
    mGrid.addComponent(spinner, cell);
    return spinner;
}

FormattedTextField *WindowForm::loadFldComponent(
    const QString &caption, const QString &command, const QString &cell, const QString &captionCell, int flags)
{
    GuiThreadCheck::assertGuiThread("WindowForm::loadFldComponent");
    FormattedTextField *field = nullptr;
    // The masked value must equal one constant exactly. No format bit, the standard format and a
    // mix such as 0x3000 all end in the default branch and give a number field.
    switch (flags & FldComponentFormatMask) {
    case FldComponentCurrencyFormat:
        // Currency alone is tied to mLocale, so amounts look the same whatever the user's locale;
        // the other formats follow the default locale.
        field = new FormattedTextField(FormattedTextField::Format::Currency, mLocale(), this);
        break;
    case FldComponentBaseDateFormat:
        field = new FormattedTextField(FormattedTextField::Format::ShortDate, QLocale(), this);
        break;
    case FldComponentLongDateFormat:
        field = new FormattedTextField(FormattedTextField::Format::LongDate, QLocale(), this);
        break;
    default:
        field = new FormattedTextField(FormattedTextField::Format::Number, QLocale(), this);
        break;
    }
    // Editable only when the two edit bits are exactly 0x100. With 0x200, with both bits (0x300)
    // or with neither, the field is read-only, and the arrow cursor shows that it takes no typing.
    const bool editable = (flags & ComponentEditMask) == ComponentEditable;
    field->setReadOnly(!editable);
    field->setCursor(editable ? Qt::IBeamCursor : Qt::ArrowCursor);
    // Compared as a whole like the format: centring is the result for its own bit, for no bit and
    // for a mix such as 0x60.
    switch (flags & FldComponentAlignmentMask) {
    case FldComponentLftAlignment:
        field->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        break;
    case FldComponentRgtAlignment:
        field->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        break;
    default:
        field->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
        break;
    }
    // Only the lowest bit is passed on, because this factory's flag word also carries alignment,
    // edit and format bits. ComponentSideCaption (0x2) is therefore dropped here.
    mGrid.addCaptionLabel(caption, captionCell, flags & FldComponentCaptionMask);
    WindowEventBridge::connectAction(field, command, mGrid.listener());
    mGrid.addComponent(field, cell);
    return field;
}

QLabel *WindowForm::loadLblComponent(const QString &text, const QString &cell)
{
    GuiThreadCheck::assertGuiThread("WindowForm::loadLblComponent");
    auto *label = new QLabel(text, this);
    mGrid.addComponent(label, cell);
    return label;
}

QLabel *WindowForm::loadLblComponent(const QString &text, const QString &cell, int flags)
{
    GuiThreadCheck::assertGuiThread("WindowForm::loadLblComponent");
    auto *label = new QLabel(text, this);
    // Leading means left, and right in a right-to-left layout.
    label->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
    if (flags & 0x1)
        ComponentBorder::applyEtched(label);
    // The text is then seen twice, as the label's content and as the title of its border.
    if (flags & 0x2)
        ComponentBorder::applyTitled(label, text, FormFonts::windowTextFont().value_or(QFont()));
    mGrid.addComponent(label, cell);
    return label;
}

// The command parameter is unnamed and nothing is connected, so this label sends no action to the
// listener.
QLabel *WindowForm::loadLblComponent(const QIcon &icon, const QString &, const QString &cell, int flags)
{
    GuiThreadCheck::assertGuiThread("WindowForm::loadLblComponent");
    auto *label = new QLabel(this);
    const QList<QSize> sizes = icon.availableSizes();
    // Takes the size listed last: an icon listing 16 and then 32 is shown at 32. Some icons list
    // no sizes, and constLast must not be called on an empty list, hence the fallback of 16 by 16.
    label->setPixmap(icon.pixmap(sizes.isEmpty() ? QSize(16, 16) : sizes.constLast()));
    label->setAlignment(Qt::AlignCenter);
    if (flags & 0x1)
        ComponentBorder::applyEtched(label);
    mGrid.addComponent(label, cell);
    return label;
}

LineStyleButton *WindowForm::loadLsbComponent(const QString &text, const QString &command, const QString &cell, int flags)
{
    GuiThreadCheck::assertGuiThread("WindowForm::loadLsbComponent");
    auto *button = new LineStyleButton(text, this);
    button->setPreferredSize((flags & 0x1) ? QSize(120, 25) : QSize(70, 25));
    WindowEventBridge::connectAction(button, command, mGrid.listener());
    mGrid.addComponent(button, cell);
    return button;
}

LineStyleLabel *WindowForm::loadLslComponent(const QString &text, const QString &cell, int flags)
{
    GuiThreadCheck::assertGuiThread("WindowForm::loadLslComponent");
    auto *label = new LineStyleLabel(this);
    // The two border bits are the other way round from loadLblComponent: 0x1 is titled and 0x2 is
    // etched. The text is used only as that title, so without 0x1 it does not appear.
    if (flags & 0x1)
        ComponentBorder::applyTitled(label, text, FormFonts::windowTextFont().value_or(QFont()));
    if (flags & 0x2)
        ComponentBorder::applyEtched(label);
    mGrid.addComponent(label, cell);
    return label;
}

QListWidget *WindowForm::loadLstComponent(const QString &caption, const QString &command, const QString &cell, int flags)
{
    GuiThreadCheck::assertGuiThread("WindowForm::loadLstComponent");
    auto *list = new QListWidget(this);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    list->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The result is ignored because it is always false and says nothing about success.
    configureComponent(list, caption, command, flags, cell);
    mGrid.addComponent(list, cell);
    return list;
}

QProgressBar *WindowForm::loadPgbComponent(const QString &text, const QString &cell, int flags)
{
    GuiThreadCheck::assertGuiThread("WindowForm::loadPgbComponent");
    auto *bar = new QProgressBar(this);
    bar->setOrientation(Qt::Horizontal);
    bar->setRange(0, 100);
    // A new QProgressBar is in its reset state, in which no text is drawn. The explicit 0 ends
    // that state, so the text is visible before the first step.
    bar->setValue(0);
    const bool paintsText = flags & 0x1;
    bar->setTextVisible(paintsText);
    // Qt replaces %p, %v and %m in the format with the percentage, the value and the maximum;
    // other text is shown as given. Without 0x1 the text is dropped.
    if (paintsText)
        bar->setFormat(text);
    mGrid.addComponent(bar, cell);
    return bar;
}

QRadioButton *WindowForm::loadRdoComponent(const QString &text, const QString &command, const QString &cell, int flags)
{
    GuiThreadCheck::assertGuiThread("WindowForm::loadRdoComponent");
    auto *button = new QRadioButton(text, this);
    // The optional must be tested before it is dereferenced. When no font is set the button keeps
    // its own, where the titled borders fall back to a default QFont.
    if ((flags & 0x1) && FormFonts::windowTextFont())
        button->setFont(*FormFonts::windowTextFont());
    WindowEventBridge::connectAction(button, command, mGrid.listener());
    if (flags & 0x8)
        WindowEventBridge::connectChange(button, mGrid.listener());
    mGrid.addComponent(button, cell);
    return button;
}

TintFacetButton *WindowForm::loadTfbComponent(
    const QString &caption, const QString &command, const QString &cell, const QString &captionCell, int flags)
{
    GuiThreadCheck::assertGuiThread("WindowForm::loadTfbComponent");
    auto *button = new TintFacetButton(this);
    mGrid.addCaptionLabel(caption, captionCell, flags);
    WindowEventBridge::connectAction(button, command, mGrid.listener());
    mGrid.addComponent(button, cell);
    return button;
}

TextStyleButton *WindowForm::loadTsbComponent(const QString &text, const QString &command, const QString &cell, int flags)
{
    GuiThreadCheck::assertGuiThread("WindowForm::loadTsbComponent");
    auto *button = new TextStyleButton(text, this);
    // Without the bit the button keeps its own preferred size, whereas loadLsbComponent sets one
    // in both cases.
    if (flags & 0x1)
        button->setPreferredSize(QSize(120, 25));
    WindowEventBridge::connectAction(button, command, mGrid.listener());
    mGrid.addComponent(button, cell);
    return button;
}

// The tree is returned without a model and stays empty until the caller sets one.
QTreeView *WindowForm::loadTbxComponent(const QString &caption, const QString &command, const QString &cell, int flags)
{
    GuiThreadCheck::assertGuiThread("WindowForm::loadTbxComponent");
    auto *tree = new QTreeView(this);
    configureComponent(tree, caption, command, flags, cell);
    mGrid.addComponent(tree, cell);
    return tree;
}

// Caption and command are not used: no label is made and nothing is connected to the listener. A
// caller that needs the document events has to connect the area itself.
QPlainTextEdit *WindowForm::loadTxaComponent(const QString &, const QString &, const QString &cell, int flags)
{
    GuiThreadCheck::assertGuiThread("WindowForm::loadTxaComponent");
    auto *area = new QPlainTextEdit(this);
    if (flags & 0x1)
        area->setReadOnly(false);
    mGrid.addComponent(area, cell);
    return area;
}

// As with loadTxaComponent, neither caption nor listener is involved; the difference is that
// QTextEdit holds rich text.
QTextEdit *WindowForm::loadTxpComponent(const QString &, const QString &, const QString &cell, int flags)
{
    GuiThreadCheck::assertGuiThread("WindowForm::loadTxpComponent");
    auto *pane = new QTextEdit(this);
    if (flags & 0x1)
        pane->setReadOnly(false);
    mGrid.addComponent(pane, cell);
    return pane;
}

// The flags go only to the caption label. No bit makes the field read-only or adds document or
// focus events; the action is all that is wired.
QLineEdit *WindowForm::loadTxtComponent(
    const QString &caption, const QString &command, const QString &cell, const QString &captionCell, int flags)
{
    GuiThreadCheck::assertGuiThread("WindowForm::loadTxtComponent");
    auto *field = new QLineEdit(this);
    mGrid.addCaptionLabel(caption, captionCell, flags);
    WindowEventBridge::connectAction(field, command, mGrid.listener());
    mGrid.addComponent(field, cell);
    return field;
}

} // namespace orvella
