#include "lighttable/LightTableDnD.h"

namespace orvella {

// Stand-in until drag and drop lands.
void LightTableDnD::install(LightTable &) {}

} // namespace orvella
