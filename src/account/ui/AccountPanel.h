#pragma once

#include "framework/WindowViewListener.h"

#include <QString>
#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;

namespace orvella {

class HyperLinkButton;

// The base of the account screens: every widget reports its command to the one listener, which
// hands it to handleCommand; and the few widgets every screen makes (html labels, fields, buttons
// and links that carry a command). GUI thread only.
class AccountPanel : public QWidget, public WindowViewListener
{
public:
    explicit AccountPanel(QWidget *parent = nullptr);

    void actionPerformed(const WindowEvent &event) override;
    void stateChanged(const WindowEvent &) override {}
    void changedUpdate(const WindowEvent &) override {}
    void insertUpdate(const WindowEvent &) override {}
    void removeUpdate(const WindowEvent &) override {}
    void focusGained(const WindowEvent &) override {}
    void focusLost(const WindowEvent &) override {}

    // A widget and all inside it disabled, under the wait cursor, while a request runs.
    static void showBusy(QWidget *widget, bool busy);
    // What a button shows of a screen's html caption: its plain text, no mnemonic marks.
    static QString plainCaption(const QString &text);
    // A label showing the text as rich text when it begins with "<html>".
    static QLabel *label(const QString &text, QWidget *parent);
    // A push button that never becomes a default, so Enter in a field presses nothing else.
    QPushButton *button(const QString &text, const QString &command, QWidget *parent);
    // A field; Enter sends the command unless it is null. Masked for passwords.
    QLineEdit *field(const QString &text, const QString &command, bool masked, QWidget *parent);
    // A link that opens the address (none when empty) and then sends the command (none when null).
    HyperLinkButton *
    link(const QString &text, const QString &address, const QString &command, QWidget *parent);

protected:
    virtual void handleCommand(const QString &command) = 0;
};

} // namespace orvella
