/*
 * Picks the button texts a message shows; their order fixes what each answer index means.
 */
#include "base/UserDialogs.h"

namespace orvella {

UserDialogs::~UserDialogs() = default;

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
    // DEFAULT_OPTION and unknown numbers land here, so the list is never empty.
    default:
        return {QStringLiteral("OK")};
    }
}

} // namespace orvella
