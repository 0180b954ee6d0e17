#pragma once

namespace orvella {

// The rule of a group of toggles of which at most one is on: once a member has been turned on,
// every other member is turned off. Button groups and model groups of toggles both keep it
// through this one form; each says what its members are and how one is turned off.
template<typename Members, typename Member, typename TurnOff>
void keepAtMostOneOn(const Members &members, const Member &turnedOn, TurnOff turnOff)
{
    for (const auto &member : members) {
        if (member != turnedOn)
            turnOff(member);
    }
}

} // namespace orvella
