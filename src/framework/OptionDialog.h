#pragma once

#include "base/UserDialogs.h"

#include <QDialog>
#include <QList>
#include <QMessageBox>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace orvella {

// The modal dialog that asks: the message kind's icon, the message, and the buttons in their
// given order. With a check box, a text field or a list, the message becomes a panel on the grid
// of one preferred column and preferred rows 10 pixels apart: the message in "0,0", the field or
// the list in "0,2", and the box under them ("0,2" alone, "0,4" under a field). A button closes the dialog with its index; Escape and the close box close it
// without a choice. GUI thread.
class OptionDialog : public QDialog
{
public:
    explicit OptionDialog(const UserDialogs::Message &message);
    ~OptionDialog() override;

    // The standard icon of a message kind; none for plain messages and unknown kinds.
    static QMessageBox::Icon iconOfKind(int messageKind);

    // The index of the button that closed the dialog; -1 until one did.
    int chosenOption() const { return m_chosen; }
    bool isTicked() const;
    // Null without a text field.
    QString inputText() const;

    const QList<QPushButton *> &buttons() const { return m_buttons; }
    QLabel *iconLabel() const { return m_icon; }
    QLabel *messageLabel() const { return m_message; }
    QCheckBox *checkBox() const { return m_checkBox; }
    QLineEdit *inputField() const { return m_inputField; }
    QPlainTextEdit *listArea() const { return m_listArea; }

    // The first time the dialog shows, the text field has the focus with its caret after the
    // last character, not the whole text selected as a dialog's first field normally has.
    void setVisible(bool visible) override;

private:
    QWidget *buildMessagePanel(const UserDialogs::Message &message);

    QList<QPushButton *> m_buttons; // children of the dialog
    QLabel *m_icon = nullptr;
    QLabel *m_message = nullptr;
    QCheckBox *m_checkBox = nullptr;
    QLineEdit *m_inputField = nullptr;
    QPlainTextEdit *m_listArea = nullptr;
    int m_chosen = UserDialogs::CLOSED_OPTION;
    bool m_shownOnce = false;
};

} // namespace orvella
