#pragma once

#include "project/ImageProject.h"
#include "project/group/ImageGroupListener.h"
#include "project/ui/ImageFiling.h"

#include <QAbstractItemModel>
#include <QTreeView>

#include <memory>
#include <mutex>
#include <vector>

namespace orvella {

class ImageData;

// The project as a tree: the project node, its groups in the column's order, each group's images.
// A node is a row under its parent; the index's internal id names the parent (0: none, the
// project node; 1: the project, a group node; 2 + g: group g, an image node), so no node object
// is made. The model listens to the project's group list and to every group it shows; the
// notices (on any thread) are coalesced into one queued refresh on the GUI thread, which reads
// every shown group again, whichever of them told of the change, and refreshes the nodes whose
// images differ. Reading and refreshing: GUI thread.
class ImageFiling::MyTreeModel : public QAbstractItemModel,
                                 public ImageGroupListener,
                                 public ImageProject::ImageGroupListChanged
{
public:
    using ImagePtr = std::shared_ptr<ImageData>;

    // Listens from here until destroyed; the project outlives the model.
    MyTreeModel(ImageProject &project, QObject *parent);
    ~MyTreeModel() override;

    QModelIndex index(int row, int column, const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    QModelIndex projectIndex() const;
    // The node of the group; invalid when the tree does not show it.
    QModelIndex groupIndex(const ImageGroup *group) const;
    // The group node itself or the group holding the image node; none for the project node.
    ImageGroup *groupAt(const QModelIndex &index) const;
    // The record of an image node; none for other nodes.
    ImagePtr imageAt(const QModelIndex &index) const;
    bool isImageNode(const QModelIndex &index) const { return index.isValid() && index.internalId() >= 2; }

    void groupChanged(ImageGroup &group) override;
    void imageGroupListChanged(ImageProject &project) override;

private:
    struct GroupNode
    {
        ImageGroup *group;
        std::vector<ImagePtr> images; // the group's records, empty places left out
    };

    // The groups the column shows, in its order.
    std::vector<ImageGroup *> shownGroups();
    bool compositesShown() const;
    // Takes the groups and their lists afresh (a reset of the whole tree).
    void rebuild();
    // Takes the group's list afresh; nothing happens while it holds the same images.
    void refreshGroup(std::size_t position);
    void listen();
    void stopListening();
    // Any thread: marks the change and queues one refresh while none is queued.
    void noteChange(bool wholeList);
    void applyChanges();

    ImageProject &m_project;
    std::vector<GroupNode> m_nodes;
    std::vector<ImageGroup *> m_listened;
    // Keeps the user, album and ranking groups alive while listened to: the project drops a
    // deleted group before it tells of the change.
    std::vector<std::shared_ptr<ImageGroup>> m_held;
    bool m_compositesShown = false;

    std::mutex m_pendingMutex; // guards the two below
    bool m_pendingList = false;
    bool m_refreshQueued = false;
};

// The tree of the column; its mouse and drag reach the column.
class ImageFiling::DNDTree : public QTreeView
{
public:
    DNDTree(ImageFiling &filing, QWidget *parent);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void startDrag(Qt::DropActions supportedActions) override;

private:
    ImageFiling &m_filing;
};

} // namespace orvella
