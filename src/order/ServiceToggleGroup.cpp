/*
 * Holds a set of service toggles by weak pointer and keeps at most one of them on: acceptedState
 * answers what a click may do, and turnedOn switches the others off.
 */
#include "order/ServiceToggleGroup.h"

#include "base/AtMostOneOn.h"
#include "order/DisplayableService.h"

namespace orvella {

ServiceToggleGroup::ServiceToggleGroup(Kind kind)
    : m_kind(kind)
{}

std::vector<std::shared_ptr<DisplayableService>> ServiceToggleGroup::getMembers() const
{
    std::vector<std::shared_ptr<DisplayableService>> members;
    for (const std::weak_ptr<DisplayableService> &member : m_members) {
        if (std::shared_ptr<DisplayableService> alive = member.lock())
            members.push_back(std::move(alive));
    }
    return members;
}

bool ServiceToggleGroup::acceptedState(const DisplayableService &member, bool requested) const
{
    if (m_kind == Kind::Radio && !requested && member.isSelected())
        return true;
    return requested;
}

void ServiceToggleGroup::turnedOn(const DisplayableService &member) const
{
    // These shared pointers keep the members alive while setSelected runs on the raw pointers
    // taken from them.
    const std::vector<std::shared_ptr<DisplayableService>> members = getMembers();
    std::vector<DisplayableService *> toggles;
    for (const std::shared_ptr<DisplayableService> &alive : members)
        toggles.push_back(alive.get());
    keepAtMostOneOn(toggles, &member, [](DisplayableService *other) { other->setSelected(false); });
}

void ServiceToggleGroup::add(const std::shared_ptr<DisplayableService> &member)
{
    m_members.push_back(member);
}

void ServiceToggleGroup::remove(const DisplayableService &member)
{
    // Entries whose service is gone are erased along with the member; getMembers merely skips
    // them.
    std::erase_if(m_members, [&member](const std::weak_ptr<DisplayableService> &entry) {
        const std::shared_ptr<DisplayableService> alive = entry.lock();
        return !alive || alive.get() == &member;
    });
}

} // namespace orvella
