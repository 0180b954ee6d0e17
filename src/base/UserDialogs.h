#pragma once

#include <QIcon>
#include <QRect>
#include <QString>
#include <QStringList>

#include <optional>

class QWidget;

namespace orvella {

// The person in front of the program, as the dialogs that tell or ask something see them. Every
// such dialog goes through the one presenter UiUtils holds: the real one shows Qt dialogs, and
// the test kit puts a scripted user in its place.
//
// The numbers are those of an option dialog. Message kind: -1 plain, 0 error, 1 information,
// 2 warning, 3 question; it chooses the icon. Option kind: -1 OK only, 0 Yes/No, 1 Yes/No/Cancel,
// 2 OK/Cancel, ignored when explicit button texts are given. The answer is the index of the chosen
// button (0 is the first: OK or Yes), -1 when the dialog was closed without a choice.
//
// Presenters are called on the GUI thread only.
class UserDialogs
{
public:
    static constexpr int PLAIN_MESSAGE = -1;
    static constexpr int ERROR_MESSAGE = 0;
    static constexpr int INFORMATION_MESSAGE = 1;
    static constexpr int WARNING_MESSAGE = 2;
    static constexpr int QUESTION_MESSAGE = 3;

    static constexpr int DEFAULT_OPTION = -1;
    static constexpr int YES_NO_OPTION = 0;
    static constexpr int YES_NO_CANCEL_OPTION = 1;
    static constexpr int OK_CANCEL_OPTION = 2;

    static constexpr int CLOSED_OPTION = -1;

    struct Message
    {
        // Decides which window owns the dialog and where it appears; may be null. Not owned.
        QWidget *parent = nullptr;
        QString title;
        QString text; // HTML when it begins with "<html>", otherwise plain
        int messageKind = PLAIN_MESSAGE;
        int optionKind = DEFAULT_OPTION;
        QStringList buttonTexts; // explicit buttons in their order; empty: those of the option kind
        int initialButton = -1;  // index of the button that has the default; -1: the first
        QIcon icon;              // replaces the message kind's icon when not null
        // With both, the check box stands under the text field.
        QString checkBoxCaption;     // null: no check box; the box starts unticked
        QString inputText;           // null: no text field; otherwise the field's initial text
        std::optional<QRect> screen; // when set, the dialog is centred in this rectangle
        // Null: none. Otherwise shown under the text in a read-only, wrapping text area of 35
        // columns that scrolls (a list of names that may be long).
        QString listText;
        // Above 0: the text is shown in a borderless scroll pane of that height, as wide as the text.
        int scrollHeight = 0;

        // The texts of the buttons shown, in their order.
        QStringList buttons() const;
    };

    struct Answer
    {
        int option = CLOSED_OPTION;
        bool ticked = false; // the check box's state when the dialog closed
        QString text;        // the field's text when the dialog closed; null when it could not be read
    };

    virtual ~UserDialogs();

    // Shows the message modally and returns once the person has closed it.
    virtual Answer showModal(const Message &message) = 0;
    // Shows the message with an OK button and returns at once; the dialog goes away by itself.
    virtual void showNonModal(const Message &message) = 0;
};

} // namespace orvella
