/*
 * Puts a question to the user through UiUtils::askAndWait() and turns a failed wait into a logged
 * line and a default answer. askOption() packs its arguments into a message and returns just the
 * option.
 */
#include "client/ImportDialogs.h"

#include "utils/UiUtils.h"

#include <iostream>

namespace orvella {

UserDialogs::Answer ImportDialogs::ask(const UserDialogs::Message &message, bool *waited)
{
    IoResult<UserDialogs::Answer> answer = UiUtils::askAndWait(message);
    // The caller's way to tell a real answer from the default one returned after a failure; may be
    // null.
    if (waited)
        *waited = answer.ok();
    if (!answer) {
        std::cout << " COULD NOT WAIT " << answer.errorMessage().toStdString() << std::endl;
        return UserDialogs::Answer();
    }
    return answer.value();
}

int ImportDialogs::askOption(QWidget *parent,
                             const QString &text,
                             const QString &title,
                             int messageKind,
                             const QStringList &buttons,
                             int initialButton,
                             bool *waited)
{
    UserDialogs::Message message;
    message.parent = parent;
    message.text = text;
    message.title = title;
    message.messageKind = messageKind;
    message.buttonTexts = buttons;
    message.initialButton = initialButton;
    return ask(message, waited).option;
}

} // namespace orvella
