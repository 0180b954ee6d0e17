#include "proofing/Catalog.h"

namespace orvella {

Catalog::~Catalog() = default;

} // namespace orvella
