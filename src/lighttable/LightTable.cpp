#include "lighttable/LightTable.h"

#include "lighttable/LightTableDnD.h"

namespace orvella {

// Stand-in until the grid lands.
LightTable::LightTable(LightTableDisplay *host, QWidget *parent) : QTableView(parent), m_host(host)
{
    LightTableDnD::install(*this);
}
LightTable::~LightTable() = default;
void LightTable::setImages(const ImageList &) {}
void LightTable::setGroup(ImageGroup *group) { m_group = group; }
LightTable::ImagePtr LightTable::getSelectedImage() const { return nullptr; }
LightTable::ImageList LightTable::getSelectedImages() const { return {}; }
void LightTable::goToImage(const ImagePtr &) {}
void LightTable::selectAllFromPanel() {}
void LightTable::resetLightTableSettings() {}
void LightTable::refresh() { viewport()->update(); }
void LightTable::setInsertionPoint(std::optional<QPoint> cell) { m_insertionPoint = cell; }
std::optional<int> LightTable::cellIndexAt(const QPoint &) const { return std::nullopt; }

} // namespace orvella
