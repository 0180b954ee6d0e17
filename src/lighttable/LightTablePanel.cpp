#include "lighttable/LightTablePanel.h"

#include "project/ImageProject.h"

namespace orvella {

// Stand-in until the panel lands.
LightTablePanel::LightTablePanel(QWidget *parent) : QWidget(parent) {}
LightTablePanel::~LightTablePanel() = default;
void LightTablePanel::setProject(ImageProject *project) { m_project = project; }
ImageGroup *LightTablePanel::getCurrentGroup() const { return m_project ? m_project->getCurrentGroup() : nullptr; }
ImageGroup *LightTablePanel::getSelectedGroup() const { return getCurrentGroup(); }
void LightTablePanel::setSelectedGroup(ImageGroup *) {}
OvComboBox *LightTablePanel::getGroupComboBox() const { return nullptr; }
QMenu *LightTablePanel::getGroupMenu() const { return nullptr; }
LightTable *LightTablePanel::getLightTable() const { return nullptr; }
LightTablePanel::ImageList LightTablePanel::getSelectedImages() const { return {}; }
void LightTablePanel::goToImage(const ImagePtr &) {}
void LightTablePanel::selectAllFromPanel() {}
void LightTablePanel::deleteSelectedImages() {}
void LightTablePanel::findImage() {}
void LightTablePanel::updateGroupList() {}
void LightTablePanel::updateBackgroundColor() {}
void LightTablePanel::showBox() {}
void LightTablePanel::hideBox() {}

} // namespace orvella
