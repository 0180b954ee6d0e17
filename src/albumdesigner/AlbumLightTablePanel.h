#pragma once

#include "lighttable/LightTableDisplay.h"
#include "lighttable/LightTableRoles.h"

#include <QPointer>
#include <QWidget>

#include <memory>
#include <vector>

class QScrollArea;

namespace orvella {

class AlbumLightTable;
class ImageData;
class ImageGroup;
class ImageProject;
class OvComboBox;

// A one-row strip of thumbnails of one image group of the open project, with the "Image Groups: "
// selector above it: the light table of the designers' windows, from which images are dragged into
// mat openings and image areas. Its find and compare keys act for the owner's window while the
// owner marks the panel active. It follows the selected group alone, and the project's list of
// groups. GUI thread; the groups and the project tell their changes on any thread and the panel
// takes them up on the GUI thread.
class AlbumLightTablePanel : public QWidget, public LightTableDisplay
{
    Q_OBJECT

public:
    using ImagePtr = std::shared_ptr<ImageData>;
    using ImageList = std::vector<ImagePtr>;

    // The owner is the window or tab that holds the panel; composites are left out unless shown.
    // The main window's roles, none without a window, go to the strip and its compare view.
    AlbumLightTablePanel(QWidget *owner,
                         LightTableRoles roles,
                         bool showComposites = false,
                         QWidget *parent = nullptr);
    ~AlbumLightTablePanel() override;

    // Not owned; none empties the strip.
    void setProject(ImageProject *project);
    ImageProject *getProject() const { return m_project; }
    const LightTableRoles &roles() const { return m_roles; }

    // Makes the selected group the one listened to and the strip's group; answers its images.
    ImageList getImageList();
    // Shows the list, without its composites unless they are shown.
    void setImageList(const ImageList &images);
    ImageGroup *getSelectedGroup() const;
    ImageGroup *getCurrentGroup() const override { return getSelectedGroup(); }
    // The listened group changed: the strip shows its list again.
    void groupChanged();
    // Refills the selector from the project, keeping its selected group.
    void loadGroups();
    static ImageList removeComposites(const ImageList &images);

    // "Find Image": the first image whose name holds the text, in any case, selected and scrolled
    // to; "Image Not Found" for none.
    void findImage();
    // The compare view over the strip's selected images; with none, "Please select images to compare.".
    void showCompareImages();

    void setActive(bool active) { m_active = active; }
    bool isActive() const { return m_active; }

    AlbumLightTable *getLightTable() const { return m_table; }
    OvComboBox *getGroupSelector() const { return m_selector; }
    QScrollArea *getScrollPane() const { return m_scroll; }

protected:
    // Lays out the selector and the strip in its scroll pane.
    virtual void buildDisplay();
    void addKeyListeners();
    // The ranking keys on the strip; the strip follows the pane's size.
    bool eventFilter(QObject *watched, QEvent *event) override;

    OvComboBox *m_selector = nullptr;
    AlbumLightTable *m_table = nullptr;
    QScrollArea *m_scroll = nullptr;

private:
    class Watch;

    void groupChosen();
    void fitStrip();
    bool selectorHolds(const ImageGroup *group) const;
    void stopListening();

    QPointer<QWidget> m_mainWindow;
    ImageProject *m_project = nullptr; // not owned
    QWidget *m_owner;
    LightTableRoles m_roles;
    const bool m_showComposites;
    bool m_active = false;
    bool m_updatingGroups = false;
    ImageGroup *m_listened = nullptr;
    std::unique_ptr<Watch> m_watch;
};

} // namespace orvella
