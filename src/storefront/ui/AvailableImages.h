#pragma once

#include "lighttable/LightTableDisplay.h"
#include "lighttable/LightTableRoles.h"
#include "project/ImageProject.h"
#include "project/group/ImageGroupListener.h"

#include <QWidget>

#include <atomic>
#include <memory>
#include <vector>

class QComboBox;

namespace orvella {

class AvailableImagesLightTable;
class ImageData;
class ManageImages;

// The left list of the event image editor: the images of one group of the open project (All
// Images, then the light-table groups), from which the photographer takes images into the event.
// It follows the chosen group and the project's list of groups while it is shown.
//
// GUI thread. The project tells of changes on whichever thread makes them; the list hands one
// refresh of each kind at a time to the GUI thread.
class AvailableImages : public QWidget,
                        public LightTableDisplay,
                        public ImageGroupListener,
                        public ImageProject::ImageGroupListChanged
{
public:
    using ImageList = std::vector<std::shared_ptr<ImageData>>;

    // The project and the editor outlive the list.
    // The main window's roles, none without one, go to the grid and its compare view.
    AvailableImages(ImageProject &project,
                    ManageImages &editor,
                    LightTableRoles roles,
                    QWidget *parent = nullptr);
    ~AvailableImages() override;

    // Refills the chooser and chooses again the group chosen before, or the first.
    void loadGroups();
    // Listens to the chosen group only and answers its images.
    ImageList getImageList();
    void setImageList(const ImageList &images);
    void showCompareImages();
    // The editor's ">>" for the popup menu.
    void addSelectedImages();

    AvailableImagesLightTable *getLightTable() const { return m_table; }
    QComboBox *getGroupChooser() const { return m_chooser; }
    ImageGroup *getCurrentGroup() const override;

    void groupChanged(ImageGroup &group) override;
    void imageGroupListChanged(ImageProject &project) override;

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    // Stops listening to the chosen group, unless the project no longer holds it.
    void leaveGroup();
    std::vector<ImageGroup *> offeredGroups() const;
    void refreshImages();

    ImageProject &m_project;
    ManageImages &m_editor;
    QComboBox *m_chooser;              // child
    AvailableImagesLightTable *m_table; // child
    ImageGroup *m_listened = nullptr;   // a group of the project
    bool m_listeningToProject = false;
    std::atomic<bool> m_groupPending = false;
    std::atomic<bool> m_listPending = false;
};

} // namespace orvella
