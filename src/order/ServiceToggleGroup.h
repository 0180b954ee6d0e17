#pragma once

#include <memory>
#include <vector>

namespace orvella {

class DisplayableService;

// A group of service toggles of which at most one is on, kept by the services themselves rather
// than by their buttons: the rules may turn a radio off, which an exclusive button group refuses,
// so the views never group these toggles in an exclusive QButtonGroup.
//
// Radio: turning one on turns the others off, and a click cannot turn off the one that is on.
// Unselectable: the same, except that clicking the one that is on turns it off.
//
// A service joins with DisplayableService::joinGroup, at most one group of each kind; the members
// share the group and the group holds them weakly. GUI thread only.
class ServiceToggleGroup
{
public:
    enum class Kind { Radio, Unselectable };

    explicit ServiceToggleGroup(Kind kind);

    ServiceToggleGroup(const ServiceToggleGroup &) = delete;
    ServiceToggleGroup &operator=(const ServiceToggleGroup &) = delete;

    Kind getKind() const { return m_kind; }
    // The members still alive, in the order they joined.
    std::vector<std::shared_ptr<DisplayableService>> getMembers() const;

    // The state a click asks for, as the group lets it stand: a radio that is on stays on.
    bool acceptedState(const DisplayableService &member, bool requested) const;
    // A member has been turned on: every other member goes off.
    void turnedOn(const DisplayableService &member) const;

private:
    friend class DisplayableService;
    void add(const std::shared_ptr<DisplayableService> &member);
    void remove(const DisplayableService &member);

    Kind m_kind;
    std::vector<std::weak_ptr<DisplayableService>> m_members; // not owned
};

} // namespace orvella
