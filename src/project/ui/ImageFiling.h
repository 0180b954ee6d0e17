#pragma once

#include "lighttable/ImageDataDropTarget.h"

#include <QPointer>
#include <QWidget>

#include <memory>
#include <vector>

class QMenu;
class QModelIndex;
class QThread;
class QTreeView;

namespace orvella {

class ImageArrayTransfer;
class ImageGroup;
class ImageOpening;
class ImageProject;
class LightTableWork;

// The Filing / Grouping column of the main window: "Add Group" and "Remove Group" over a tree of
// the open project's groups with their images. A press on a group (or one of its images) shows
// the group on the light table, a double click opens an image in the editor, the context menu
// restores, deletes, exports and refreshes, an image is dragged out of the tree, and dropped
// images are filed into the group under the pointer.
//
// The tree's model holds no object per image: it keeps each group's list of records, taken on the
// GUI thread whenever the group tells of a change (notices from workers are queued there).
// GUI thread.
class ImageFiling : public QWidget, public ImageDataDropTarget::DnDListener
{
    Q_OBJECT

public:
    class MyTreeModel;
    class DNDTree;

    // The main window's image opening and light table, which a double click and a chosen
    // group reach; none without a main window.
    struct Roles
    {
        std::shared_ptr<ImageOpening> images;
        std::shared_ptr<LightTableWork> lightTable;
    };

    explicit ImageFiling(QWidget *mainWindow, Roles roles = {});
    ~ImageFiling() override;

    // Not owned; none empties the tree. A new model each time; the previous project's model
    // stops listening to its groups here, while that project is still open.
    void setProject(ImageProject *project);
    ImageProject *project() const { return m_project; }
    // Rebuilds the tree for the current project.
    void updateTreeData();
    // "addgroup", "removegroup".
    void actionPerformed(const QString &command);

    QTreeView *getTree() const;
    MyTreeModel *getModel() const { return m_model; }

    // ---- Drops onto the tree --------------------------------------------------------------
    // The group under the pointer is selected as the drop target unless it takes no drops (or the
    // drag comes from the Trash); over the project nothing changes.
    void dragOverNotify(const QPoint &point) override;
    void dragExitNotify() override;
    // Files the images into the group under the point (see the class comment of the .cpp).
    void setImageList(const ImageDataDropTarget::ImageList &images, const QPoint &point) override;
    bool isValidTarget() const override { return m_project != nullptr; }

    // ---- Drags out of the tree ------------------------------------------------------------
    // The start of a drag of the node: only an image node drags, as kind 1 with its identifier,
    // and its group becomes the drag source group until dragEnded. Null for other nodes.
    std::unique_ptr<ImageArrayTransfer> handleDragRecgonized(const QModelIndex &index);
    void dragEnded();

private:
    friend class DNDTree;

    // The tree's mouse: a press shows the node's group on the light table; a double click on an
    // image opens it in the editor; the context menu at the viewport point.
    void pressed(const QModelIndex &index);
    void doubleClicked(const QModelIndex &index);
    void showContextMenu(const QModelIndex &index, const QPoint &globalPoint);
    // The Trash's deletions, each on a worker of its own; joined before the project goes.
    void runTrashWorker(std::function<void()> work);
    void finishTrashWorkers();

    QWidget *m_mainWindow; // not owned
    Roles m_roles;
    ImageProject *m_project = nullptr;
    DNDTree *m_tree = nullptr;
    MyTreeModel *m_model = nullptr; // owned (child); none without a project
    ImageGroup *m_dragSourceGroup = nullptr;
    QPointer<QMenu> m_contextMenu;
    std::vector<std::unique_ptr<QThread>> m_trashWorkers;
};

} // namespace orvella
