#pragma once

#include "base/IoResult.h"
#include "base/UiUtils.h"
#include "base/UserDialogs.h"

#include <functional>
#include <optional>

namespace orvella {

class NameCheck;

// One question or message to the person at the screen, built in a line and put through the
// presenter UiUtils holds, so the test kit's scripted user answers it like every other. What is
// not said stays as UserDialogs::Message has it: plain kind, OK only, the first button default.
//
// Threads: built anywhere; ask() hands the question to the GUI thread and waits as
// UiUtils::askAndWait does.
class Question
{
public:
    Question(QWidget *parent, const QString &title, const QString &text);

    // "Cancel" and "Continue", "Continue" preselected.
    static Question
    cancelOrContinue(QWidget *parent, const QString &title, const QString &text, int messageKind);

    // A question for a name: a text field that starts with initialName, "OK" and "Cancel".
    static Question forName(QWidget *parent,
                            const QString &title,
                            const QString &prompt,
                            const QString &initialName = QString());

    // The window the question stands over, in place of the one it was built with.
    Question &over(QWidget *parent);
    Question &kind(int messageKind);
    Question &options(int optionKind);
    Question &buttons(const QStringList &texts);
    Question &defaultButton(int index);
    Question &icon(const QIcon &icon);
    Question &checkBox(const QString &caption);
    // The check box most "show this once" messages carry.
    Question &doNotShowAgain();
    // A one-line text field that starts with the text (empty for a null one).
    Question &field(const QString &initialText = QString());
    Question &list(const QString &text);
    Question &centredIn(const std::optional<QRect> &screen);
    Question &scrolling(int height);
    // A null parent stays without a window instead of the main window standing in.
    Question &withoutWindow();

    const UserDialogs::Message &message() const { return m_message; }

    // Asks and waits for the answer; the failure of the wait otherwise, not logged.
    IoResult<UserDialogs::Answer> ask() const;
    // Asks and waits; a failed wait is logged and answers as a dialog closed without a choice.
    UserDialogs::Answer answer() const;

private:
    friend std::optional<UserDialogs::Answer> askForName(const Question &question, const NameCheck &check);

    UserDialogs::Message m_message;
    UiUtils::NullParent m_nullParent = UiUtils::NullParent::MainWindow;
};

// How askForName judges a typed name and tells the person why it was refused. Without a
// refusal every name is taken.
class NameCheck
{
public:
    // Null takes the name; otherwise the reason it is refused. By default a reason becomes the
    // prompt when the question is asked again, with the refused name in the field, and an empty
    // reason asks again as the first time.
    using Refusal = std::function<QString(const QString &name)>;

    NameCheck() = default;
    explicit NameCheck(Refusal refusal);

    // The reason is shown first in an information message of this title, and the question is
    // then asked as the first time.
    NameCheck &toldIn(const QString &title);
    // The name is checked and answered without the spaces around it.
    NameCheck &trimmed();

private:
    friend std::optional<UserDialogs::Answer> askForName(const Question &question, const NameCheck &check);

    Refusal m_refusal;
    QString m_refusalTitle;
    bool m_trimmed = false;
};

// Asks for a name until the check takes one: the answer with the name as its text, or nothing
// when the person pressed another button than the first, closed the question or the wait failed.
std::optional<UserDialogs::Answer> askForName(const Question &question, const NameCheck &check = {});

} // namespace orvella
