#include "lighttable/LightTablePanel.h"

namespace orvella {

LightTablePanel::LightTablePanel(QWidget *parent)
    : QWidget(parent)
{}

LightTablePanel::~LightTablePanel() = default;

} // namespace orvella
