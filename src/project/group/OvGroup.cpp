#include "project/group/OvGroup.h"

namespace orvella {

OvGroup::~OvGroup() = default;

} // namespace orvella
