#pragma once

#include "lighttable/LightTableDisplay.h"
#include "lighttable/LightTableRoles.h"

#include <QPointer>
#include <QWidget>

#include <memory>
#include <vector>

class QAction;
class QMenu;
class QToolButton;

namespace orvella {

class EditorOrdering;
class ImageData;
class ImageGroup;
class ImageProject;
class LightTable;
class LightTableToolBox;
class OvComboBox;

// The light table module of the main window: a tool bar ("View Group: " chooser, rotation,
// Slide Show, Compare, Projection, the tool-box toggle) over the thumbnail grid of the chosen
// group, the "Group" menu the grid's context menu offers, the keys of the grid, and the Tool Box
// (Sort, Rename, Relink, Print). It keeps the grid in step with the open project's groups; a
// repaint (QWidget::update, the background generator's call) shows thumbnails written since.
// The main window's roles come with it; a panel without them (a test's) steps through nothing.
//
// Files: construction, commands, keys and deleting in LightTablePanel.cpp; the chooser, the
// "Group" menu and the group listeners in LightTablePanelGroups.cpp.
//
// GUI thread. Groups and the project tell their changes on whichever thread made them; the
// panel hands each notice to the GUI thread, one pending refresh at a time.
class LightTablePanel : public QWidget, public LightTableDisplay
{
    Q_OBJECT

public:
    using ImagePtr = std::shared_ptr<ImageData>;
    using ImageList = std::vector<ImagePtr>;

    // What the panel asks of the main window: its grid's roles, which also step the editor
    // through the viewed group, and the editor's ordering parts for the projection screen.
    struct Roles
    {
        LightTableRoles grid;
        std::shared_ptr<EditorOrdering> ordering;
    };

    explicit LightTablePanel(QWidget *parent = nullptr, Roles roles = {});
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
    // The compare view over the selected images and the viewed group; with none selected,
    // "Please select images to compare.".
    void showCompareImages();
    // A slide show of the current group's images.
    void showSlideShow();
    // The projection screen on the first selected image; with none selected, "Please select an
    // image from the light table.". Nothing while one opened from here shows.
    void showProjection();
    void setProjectionSalesWindowShowing(bool showing) { m_projectionShowing = showing; }
    bool isProjectionSalesWindowShowing() const { return m_projectionShowing; }
    // "Find Image", over the parent: the name the person typed, null when they cancelled. The
    // Edit/Order view asks with it too.
    static QString askImageNameToFind(QWidget *parent);
    // Rebuilds the chooser and the menu from the project's groups.
    void updateGroupList();
    void updateBackgroundColor();

    // The chosen group made current: the panel listens to it alone, the editor gets its list
    // (or every image, with edit-order-image-list), the grid its group and the menu is rebuilt.
    // Answers the group's images.
    ImageList getImageList();
    // Shows the list in the grid; the tool-box toggle is off for Ordered Images, Ungrouped and
    // the Trash.
    void setImageList(const ImageList &images);
    // Sorts the current group by the key (0 the name, 1 the date and time shot) and shows it.
    void sortGroup(int keyIndex, bool descending);
    // "Image Name" followed by the records' sort keys.
    static QStringList getSortList();

    // The Tool Box; the main window hides it when another tab is chosen. None while hidden. The
    // panel makes its box, and the box reads the panel's groups and sort keys back: the two are
    // one window's parts.
    void showBox();
    void hideBox();
    LightTableToolBox *getToolBox() const;

private:
    Roles m_roles;
    class GroupWatch;

    // LightTablePanel.cpp
    QWidget *buildToolBar();
    void rotateSelected(bool right);
    void toolBoxToggled(bool pressed);
    bool gridKeyPressed(int key, Qt::KeyboardModifiers modifiers);
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void refreshGrid();

    // LightTablePanelGroups.cpp
    void loadGroups();
    void loadGroupMenu(ImageGroup *viewed);
    void groupChosen();
    void listenToViewedGroup(ImageGroup *viewed);
    void stopListening();
    void refreshFromNotice();

    ImageProject *m_project = nullptr; // not owned
    LightTable *m_table = nullptr;
    OvComboBox *m_groupChooser = nullptr;
    QMenu *m_groupMenu = nullptr;
    QAction *m_removeItem = nullptr;
    QToolButton *m_toolBoxButton = nullptr;
    QPointer<LightTableToolBox> m_toolBox;
    bool m_updatingGroups = false;
    bool m_projectionShowing = false;
    bool m_gridPaintedSincePanel = false;
    bool m_gridCheckQueued = false;
    std::unique_ptr<GroupWatch> m_watch;
};

} // namespace orvella
