#include "project/ui/ExportGroup.h"

namespace orvella {

// Stand-in until the export lands.
ExportGroup::ExportGroup(QWidget *, ImageGroup *, ImageProject *) {}
ExportGroup::~ExportGroup() = default;

} // namespace orvella
