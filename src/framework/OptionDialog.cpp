/*
 * Builds a modal question from a UserDialogs::Message: icon and message panel side by side, with
 * the button row below. The constructor lays out the whole dialog, and buildMessagePanel creates
 * the optional field, list and check box that the accessors read later. A button stores its index
 * and accepts; closing in another way leaves the initial closed value. The answers are read from
 * the widgets, so the dialog must still exist when the caller asks for them.
 */
#include "framework/OptionDialog.h"

#include "framework/MessageTextWidth.h"
#include "framework/TableLayout.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTextDocument>

namespace orvella {

namespace {

// Pixels around the dialog's edge and between its parts.
constexpr double kGap = 12;

// The style's picture of a message box icon; null for none.
QIcon standardIcon(QMessageBox::Icon icon, const QStyle *style)
{
    switch (icon) {
    case QMessageBox::Critical:
        return style->standardIcon(QStyle::SP_MessageBoxCritical);
    case QMessageBox::Information:
        return style->standardIcon(QStyle::SP_MessageBoxInformation);
    case QMessageBox::Warning:
        return style->standardIcon(QStyle::SP_MessageBoxWarning);
    case QMessageBox::Question:
        return style->standardIcon(QStyle::SP_MessageBoxQuestion);
    default:
        return QIcon();
    }
}

} // namespace

OptionDialog::OptionDialog(const UserDialogs::Message &message)
    : QDialog(message.parent)
{
    setWindowTitle(message.title);
    setModal(true);

    // Columns come first, then rows. The odd indices hold content and the even ones gaps: the icon
    // is in column 1, the message in column 3, the buttons in row 3. The message cell takes the
    // spare space.
    auto *layout = new TableLayout({kGap, TableLayout::PREFERRED, kGap, TableLayout::FILL, kGap},
                                   {kGap, TableLayout::FILL, kGap, TableLayout::PREFERRED, kGap},
                                   this);

    // Made even when there is no picture, so iconLabel() has a label to return.
    m_icon = new QLabel;
    // The message's own icon goes before the one of its kind.
    const QIcon icon
        = message.icon.isNull() ? standardIcon(iconOfKind(message.messageKind), style()) : message.icon;
    if (!icon.isNull()) {
        const int size = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
        m_icon->setPixmap(icon.pixmap(size, size));
    }
    layout->addWidget(m_icon, QStringLiteral("1,1,c,t"));
    layout->addWidget(buildMessagePanel(message), QStringLiteral("3,1"));

    auto *buttonRow = new QWidget;
    auto *buttonLayout = new QHBoxLayout(buttonRow);
    buttonLayout->setContentsMargins(0, 0, 0, 0);
    // The stretch stands before the buttons and pushes them to the end of the row.
    buttonLayout->addStretch();
    const QStringList texts = message.buttons();
    // An index outside the list falls back to the first button: with three buttons, both -1 and 3
    // give 0.
    const int initial
        = message.initialButton >= 0 && message.initialButton < texts.size() ? message.initialButton : 0;
    for (int index = 0; index < texts.size(); ++index) {
        auto *button = new QPushButton(texts.at(index));
        button->setDefault(index == initial);
        // The index is captured by value, since the loop variable is gone by the time of the
        // click. It is stored before accept(), so it is set when the dialog reports that it
        // finished.
        connect(button, &QPushButton::clicked, this, [this, index] {
            m_chosen = index;
            accept();
        });
        buttonLayout->addWidget(button);
        m_buttons.append(button);
    }
    // Spans columns 1 to 3 of row 3, under both the icon and the message.
    layout->addWidget(buttonRow, QStringLiteral("1,3,3,3"));

    // A text field takes the focus before the initial button. The check for an empty list is
    // needed because initial is 0 even without buttons.
    if (m_inputField)
        m_inputField->setFocus();
    else if (!m_buttons.isEmpty())
        m_buttons.at(initial)->setFocus();
    adjustSize();
}

OptionDialog::~OptionDialog() = default;

QMessageBox::Icon OptionDialog::iconOfKind(int messageKind)
{
    switch (messageKind) {
    case UserDialogs::ERROR_MESSAGE:
        return QMessageBox::Critical;
    case UserDialogs::INFORMATION_MESSAGE:
        return QMessageBox::Information;
    case UserDialogs::WARNING_MESSAGE:
        return QMessageBox::Warning;
    case UserDialogs::QUESTION_MESSAGE:
        return QMessageBox::Question;
    default:
        return QMessageBox::NoIcon;
    }
}

// Returns the label itself, a scroll area around it, or a panel that adds the optional parts. A
// positive scrollHeight returns early, so such a message gets no field, list or check box.
QWidget *OptionDialog::buildMessagePanel(const UserDialogs::Message &message)
{
    m_message = new QLabel(message.text);
    m_message->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    if (message.scrollHeight <= 0) {
        // Falls back to the primary screen when the dialog has none; with neither, wrapWidth
        // leaves the text unwrapped.
        const QScreen *shownOn = screen() ? screen() : QGuiApplication::primaryScreen();
        if (const std::optional<int> width
            = MessageTextWidth::wrapWidth(m_message->sizeHint().width(), message.text, shownOn)) {
            m_message->setWordWrap(true);
            m_message->setFixedWidth(*width);
            // The height of wrapped text depends on its width, so it is computed for exactly the
            // width fixed above.
            m_message->setFixedHeight(m_message->heightForWidth(*width));
        }
    }
    if (message.scrollHeight > 0) {
        auto *pane = new QScrollArea;
        pane->setFrameShape(QFrame::NoFrame);
        pane->setWidget(m_message);
        // The scroll bar's width is added so that the bar doesn't cover the ends of the lines.
        pane->setFixedSize(m_message->sizeHint().width() + pane->verticalScrollBar()->sizeHint().width(),
                           message.scrollHeight);
        return pane;
    }
    // The tests are for null, not empty: an empty but non-null input text still makes a field for
    // the user to fill.
    if (message.checkBoxCaption.isNull() && message.inputText.isNull() && message.listText.isNull())
        return m_message;

    // The message, then the field or the list, then the check box, 10 pixels apart.
    auto *panel = new QWidget;
    QList<double> rows{TableLayout::PREFERRED};
    // Field and list share one place and count once. With a field and a check box, parts is 2 and
    // the rows are preferred, 10, preferred, 10, preferred, which puts the message in row 0, the
    // field in row 2 and the box in row 4.
    const int parts = (message.checkBoxCaption.isNull() ? 0 : 1)
                      + (message.inputText.isNull() && message.listText.isNull() ? 0 : 1);
    for (int part = 0; part < parts; ++part)
        rows << 10 << TableLayout::PREFERRED;
    auto *grid = new TableLayout({TableLayout::PREFERRED}, rows, panel);
    grid->addWidget(m_message, QStringLiteral("0,0"));
    int row = 2;
    if (!message.listText.isNull()) {
        m_listArea = new QPlainTextEdit(message.listText);
        m_listArea->setReadOnly(true);
        m_listArea->setLineWrapMode(QPlainTextEdit::WidgetWidth);
        // Room for 35 average characters plus the frame and document margin on both sides and the
        // scroll bar. With characters of 7 pixels, a frame of 1, a margin of 4 and a bar of 15
        // that is 245 + 2 + 8 + 15 = 270.
        m_listArea->setFixedWidth(35 * m_listArea->fontMetrics().averageCharWidth()
                                  + 2 * m_listArea->frameWidth() + m_listArea->document()->documentMargin() * 2
                                  + m_listArea->verticalScrollBar()->sizeHint().width());
        grid->addWidget(m_listArea, QStringLiteral("0,%1").arg(row));
        // A list goes before a field: when both texts are given, only the list is made.
        row += 2;
    } else if (!message.inputText.isNull()) {
        // A new field's caret stands after the last character of its text.
        m_inputField = new QLineEdit(message.inputText);
        grid->addWidget(m_inputField, QStringLiteral("0,%1").arg(row));
        row += 2;
    }
    if (!message.checkBoxCaption.isNull()) {
        m_checkBox = new QCheckBox(message.checkBoxCaption);
        grid->addWidget(m_checkBox, QStringLiteral("0,%1").arg(row));
    }
    return panel;
}

// The base call comes first, because showing the dialog can select the field's whole text, which
// would undo a caret set earlier. Hiding and later showings return early, so a selection the user
// has made since is kept.
void OptionDialog::setVisible(bool visible)
{
    QDialog::setVisible(visible);
    if (!visible || m_shownOnce)
        return;
    m_shownOnce = true;
    if (m_inputField) {
        m_inputField->deselect();
        m_inputField->end(false);
    }
}

// Answers false when the dialog has no check box.
bool OptionDialog::isTicked() const
{
    return m_checkBox && m_checkBox->isChecked();
}

QString OptionDialog::inputText() const
{
    return m_inputField ? m_inputField->text() : QString();
}

} // namespace orvella
