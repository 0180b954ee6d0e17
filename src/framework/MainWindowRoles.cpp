#include "framework/MainWindowRoles.h"

#include "framework/MessageParent.h"

namespace orvella {

QWidget *MainWindowRoles::windowForMessages() const
{
    return messages ? messages->windowForMessages() : nullptr;
}

} // namespace orvella
