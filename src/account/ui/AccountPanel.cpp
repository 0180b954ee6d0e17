/*
 * Gives the account screens their common widgets and one path for commands. The factory methods
 * attach a command text to each button, field or link, the widget reports it to actionPerformed,
 * and that passes it to the handleCommand of the concrete screen. The label, caption and busy
 * helpers are static and need no screen.
 */
#include "account/ui/AccountPanel.h"

#include "base/PlainText.h"
#include "framework/WidgetUtils.h"
#include "framework/WindowEvent.h"
#include "framework/WindowEventBridge.h"
#include "widgets/HyperLinkButton.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>

namespace orvella {

namespace {

// A field whose Return does its own command keeps the key from its dialog, so the dialog's default
// button does not act a second time.
class AccountCommandField final : public QLineEdit
{
public:
    using QLineEdit::QLineEdit;

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        // The base runs first: it emits returnPressed, which sends the command, and leaves the key
        // ignored for the dialog. Accepting must come afterwards to hold.
        QLineEdit::keyPressEvent(event);
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
            event->accept();
    }
};

} // namespace

AccountPanel::AccountPanel(QWidget *parent)
    : QWidget(parent)
{}

void AccountPanel::actionPerformed(const WindowEvent &event)
{
    handleCommand(event.command);
}

QLabel *AccountPanel::label(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(parent);
    // The format is set outright because QLabel's default guesses from the text, and a plain text
    // that contains a tag could then be shown as html.
    label->setTextFormat(text.startsWith(QLatin1String("<html>")) ? Qt::RichText : Qt::PlainText);
    label->setText(text);
    return label;
}

void AccountPanel::showBusy(QWidget *widget, bool busy)
{
    WidgetUtils::enableEntireComponent(widget, !busy);
    if (busy)
        widget->setCursor(Qt::WaitCursor);
    else
        widget->unsetCursor();
}

QString AccountPanel::plainCaption(const QString &text)
{
    // A button shows no html: the screens' sized texts become plain captions.
    // The tags go and the entities are read; blanks stay as written.
    QString caption = text;
    if (caption.startsWith(QLatin1String("<html>"))) {
        static const QRegularExpression tags(QStringLiteral("<[^>]*>"));
        // Tags go before the entities are read; the other way round, an escaped less-than sign
        // could start a tag and be cut out.
        caption.remove(tags);
        // The ampersand entity is read last, so that "&amp;lt;" ends as "&lt;" and is not decoded
        // twice.
        caption.replace(QLatin1String("&lt;"), QLatin1String("<"))
            .replace(QLatin1String("&gt;"), QLatin1String(">"))
            .replace(QLatin1String("&nbsp;"), QLatin1String(" "))
            .replace(QLatin1String("&quot;"), QLatin1String("\""))
            .replace(QLatin1String("&amp;"), QLatin1String("&"));
    }
    return escapeMnemonics(caption);
}

QPushButton *AccountPanel::button(const QString &text, const QString &command, QWidget *parent)
{
    auto *button = new QPushButton(plainCaption(text), parent);
    button->setAutoDefault(false);
    button->setDefault(false);
    WindowEventBridge::connectAction(button, command, this);
    return button;
}

QLineEdit *AccountPanel::field(const QString &text, const QString &command, bool masked, QWidget *parent)
{
    // A field without a command stays a plain QLineEdit, so its Return still reaches the dialog.
    // The test is for null: an empty command gets the command field.
    QLineEdit *field = command.isNull() ? new QLineEdit(text, parent) : new AccountCommandField(text, parent);
    if (masked)
        field->setEchoMode(QLineEdit::Password);
    WindowEventBridge::connectAction(field, command, this);
    return field;
}

HyperLinkButton *
AccountPanel::link(const QString &text, const QString &address, const QString &command, QWidget *parent)
{
    auto *link = new HyperLinkButton(text, address, parent);
    link->setActionCommand(command);
    if (!command.isNull())
        link->addActionListener(this);
    return link;
}

} // namespace orvella
