#include "base/UserDialogs.h"

namespace orvella {

UserDialogs::~UserDialogs() = default;

UserDialogs::Message
UserDialogs::Message::cancelOrContinue(QWidget *parent, const QString &title, const QString &text, int messageKind)
{
    Message message;
    message.parent = parent;
    message.title = title;
    message.text = text;
    message.messageKind = messageKind;
    message.buttonTexts = {QStringLiteral("Cancel"), QStringLiteral("Continue")};
    message.initialButton = 1;
    return message;
}

QStringList UserDialogs::Message::buttons() const
{
    if (!buttonTexts.isEmpty())
        return buttonTexts;
    switch (optionKind) {
    case YES_NO_OPTION:
        return {QStringLiteral("Yes"), QStringLiteral("No")};
    case YES_NO_CANCEL_OPTION:
        return {QStringLiteral("Yes"), QStringLiteral("No"), QStringLiteral("Cancel")};
    case OK_CANCEL_OPTION:
        return {QStringLiteral("OK"), QStringLiteral("Cancel")};
    default:
        return {QStringLiteral("OK")};
    }
}

} // namespace orvella
