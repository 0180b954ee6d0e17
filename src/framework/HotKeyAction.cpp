/*
 * Runs a stored handler on request through an object that can be shared.
 */
#include "framework/HotKeyAction.h"

namespace orvella {

HotKeyAction::HotKeyAction(Handler handler)
    : m_handler(std::move(handler))
{}

std::shared_ptr<HotKeyAction> HotKeyAction::create(Handler handler)
{
    return std::make_shared<HotKeyAction>(std::move(handler));
}

// Does not test isEnabled(), so the caller must; an empty handler makes the call do nothing.
void HotKeyAction::actionPerformed(const Event &event) const
{
    if (m_handler)
        m_handler(event);
}

} // namespace orvella
