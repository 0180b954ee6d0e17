#include "project/ui/RenamePanel.h"

namespace orvella {

// Stand-in until renaming lands.
RenamePanel::RenamePanel(const ImageList &images, int mode, ImageProject *project, QDialog *dialog, QWidget *parent)
    : QWidget(parent), m_images(images), m_mode(mode), m_project(project), m_dialog(dialog)
{}
RenamePanel::~RenamePanel() = default;
void RenamePanel::spawnSingleRenameDialog(QWidget *, ImageProject *, const ImagePtr &) {}
void RenamePanel::spawnMultipleRenameDialog(QWidget *, ImageProject *, const ImageList &) {}
void RenamePanel::setImageList(const ImageList &images) { m_images = images; }
void RenamePanel::resetDefaults() {}
void RenamePanel::versionRenameConflict() {}

} // namespace orvella
