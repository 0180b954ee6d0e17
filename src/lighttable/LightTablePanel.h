#pragma once

#include "lighttable/LightTableDisplay.h"

#include <QWidget>

#include <memory>
#include <vector>

class QMenu;

namespace orvella {

class ImageData;
class ImageGroup;
class ImageProject;
class LightTable;
class OvComboBox;

// The light table module of the main window: a tool bar ("View Group: " chooser, rotation,
// Slide Show, Compare, Projection, the tool-box toggle) over the thumbnail grid of the chosen
// group, the "Group" menu the grid's context menu offers, the keys of the grid, and the Tool Box
// (Sort, Rename, Relink, Print). It keeps the grid in step with the open project's groups; a
// repaint (QWidget::update, the background generator's call) shows thumbnails written since.
// The main window gives it out (ImageMain::getLightTablePanel). GUI thread.
class LightTablePanel : public QWidget, public LightTableDisplay
{
    Q_OBJECT

public:
    using ImagePtr = std::shared_ptr<ImageData>;
    using ImageList = std::vector<ImagePtr>;

    explicit LightTablePanel(QWidget *parent = nullptr);
    ~LightTablePanel() override;

    // Not owned; none closes it: the grid, the chooser and the menu are emptied.
    void setProject(ImageProject *project);
    ImageProject *project() const { return m_project; }

    // The project's current group.
    ImageGroup *getCurrentGroup() const override;
    // The chooser's group; setting it shows that group.
    ImageGroup *getSelectedGroup() const;
    void setSelectedGroup(ImageGroup *group);
    // The "View Group: " chooser: choosing a group there shows it and makes it the current one.
    OvComboBox *getGroupComboBox() const;
    // The "Group" menu: one item per target group and the "Remove from " item.
    QMenu *getGroupMenu() const;
    LightTable *getLightTable() const;

    ImageList getSelectedImages() const;
    void goToImage(const ImagePtr &image);
    void selectAllFromPanel();
    // Trashes the selection, or, while the Trash is viewed, deletes it for good on a worker.
    void deleteSelectedImages();
    void findImage();
    // Rebuilds the chooser and the menu from the project's groups.
    void updateGroupList();
    void updateBackgroundColor();

    // The Tool Box; the main window hides it when another tab is chosen.
    void showBox();
    void hideBox();

private:
    ImageProject *m_project = nullptr;
};

} // namespace orvella
