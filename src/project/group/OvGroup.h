#pragma once

namespace orvella {

// The mark every kind of group carries: image groups of the project and the groups of the
// other modules. It declares nothing; code that accepts any group takes it.
class OvGroup
{
public:
    virtual ~OvGroup();

protected:
    OvGroup() = default;
    OvGroup(const OvGroup &) = default;
    OvGroup &operator=(const OvGroup &) = default;
};

} // namespace orvella
