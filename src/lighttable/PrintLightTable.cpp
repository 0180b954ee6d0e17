#include "lighttable/PrintLightTable.h"

namespace orvella {

// Stand-in until contact sheets land.
PrintLightTable::PrintLightTable(LightTablePanel *panel, QWidget *owner) : QWidget(owner), m_panel(panel) {}
PrintLightTable::~PrintLightTable() = default;

} // namespace orvella
