/*
 * Forwards to the free windowForMessages, qualified because the member's own name hides it.
 */
#include "framework/MainWindowRoles.h"

#include "framework/MessageParent.h"

namespace orvella {

QWidget *MainWindowRoles::windowForMessages() const
{
    return orvella::windowForMessages(messages);
}

} // namespace orvella
