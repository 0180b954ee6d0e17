#include "editor/CropSetSave.h"

namespace orvella {

void CropSetSave::run() {}

} // namespace orvella
