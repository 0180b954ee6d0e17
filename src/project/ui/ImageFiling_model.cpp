/*
 * Presents the open project as a tree of project, groups and images without an object per node.
 * Views ask through index, parent, rowCount and data, which answer from m_nodes, the lists last
 * taken by rebuild or refreshGroup. Notices from the project and its groups meet in noteChange,
 * which queues applyChanges on the model's thread; that either rebuilds the tree or compares each
 * group's present list with the stored one. The pending flags are shared between threads under
 * m_pendingMutex, while m_nodes is used without a lock and so belongs to the GUI thread.
 */
#include "project/ui/ImageFiling_internal.h"

#include "base/AppState.h"
#include "image/ImageData.h"
#include "project/group/CompositeImagesGroup.h"
#include "project/group/ImageGroup.h"
#include "project/group/OrderedImagesGroup.h"
#include "project/group/RankedImageGroup.h"
#include "project/group/TrashGroup.h"
#include "project/group/UnGroupedImageGroup.h"

#include <QMetaObject>

#include <algorithm>

namespace orvella {

namespace {

constexpr quintptr kFilingProjectNode = 0;
constexpr quintptr kFilingGroupNode = 1;
// Ids from here up carry the group's row, so an image index finds its parent without a search.
// With the group in row 4, its third image is row 2 with internal id 6, and parent subtracts 2 to
// get row 4 back.
constexpr quintptr kFilingFirstImageNode = 2;

} // namespace

ImageFiling::MyTreeModel::MyTreeModel(ImageProject &project, QObject *parent)
    : QAbstractItemModel(parent)
    , m_project(project)
{
    // Listening to the project starts before the first read, so a change of the group list during
    // rebuild still queues a refresh.
    m_project.addListener(this);
    rebuild();
}

ImageFiling::MyTreeModel::~MyTreeModel()
{
    m_project.removeListener(this);
    // Must run while m_held still exists: m_listened holds bare pointers, and a group the project
    // has dropped may live through m_held alone.
    stopListening();
}

std::vector<ImageGroup *> ImageFiling::MyTreeModel::shownGroups()
{
    // Letting go here may destroy groups the project has dropped, so the caller must have stopped
    // listening to them first, as rebuild does.
    m_held.clear();
    m_compositesShown = false;
    // A bare project (made over a folder without opening it) has no groups at all; a created or
    // opened one has every built-in group, Ordered Images among them.
    OrderedImagesGroup *ordered = m_project.getOrderedImagesGroup();
    if (!ordered)
        return {};
    std::vector<ImageGroup *> groups{&m_project.getAllGroup()};
    if (AppState::isProjectionIntegrated()) {
        for (const std::shared_ptr<RankedImageGroup> &ranked : m_project.getRankedImageGroups()) {
            groups.push_back(ranked.get());
            m_held.push_back(ranked);
        }
    }
    for (const std::shared_ptr<ImageGroup> &group : m_project.getGroups()) {
        groups.push_back(group.get());
        m_held.push_back(group);
    }
    groups.push_back(&m_project.getUngroupedImageGroup());
    groups.push_back(ordered);
    // Remembered as shown, so that applyChanges can tell when the composite node has to appear or
    // vanish.
    m_compositesShown = compositesShown();
    if (m_compositesShown)
        groups.push_back(m_project.getCompositeImagesGroup());
    groups.push_back(&m_project.getTrash());
    return groups;
}

bool ImageFiling::MyTreeModel::compositesShown() const
{
    const CompositeImagesGroup *composites = m_project.getCompositeImagesGroup();
    return composites && !composites->getImageList().isEmpty();
}

void ImageFiling::MyTreeModel::rebuild()
{
    // A reset makes a view drop its expanded nodes and selection, so this path disturbs the user
    // more than refreshGroup does.
    beginResetModel();
    stopListening();
    m_nodes.clear();
    for (ImageGroup *group : shownGroups())
        m_nodes.push_back({group, {}});
    for (std::size_t position = 0; position < m_nodes.size(); ++position) {
        for (ImagePtr &image : m_nodes[position].group->getImageDataList()) {
            if (image)
                m_nodes[position].images.push_back(std::move(image));
        }
    }
    listen();
    endResetModel();
}

void ImageFiling::MyTreeModel::refreshGroup(std::size_t position)
{
    GroupNode &node = m_nodes[position];
    std::vector<ImagePtr> images;
    for (ImagePtr &image : node.group->getImageDataList()) {
        if (image)
            images.push_back(std::move(image));
    }
    // Compares the record pointers in order, so the same images in another sequence count as a
    // change.
    if (images == node.images)
        return;
    const QModelIndex parentIndex = index(static_cast<int>(position), 0, projectIndex());
    // The structure below the group changed as a whole.
    if (!node.images.empty()) {
        // Row ranges are inclusive: three images are removed as 0 to 2. An empty list would give 0
        // to -1, hence the tests around both steps. The list changes between begin and end because
        // rowCount reads its size.
        beginRemoveRows(parentIndex, 0, static_cast<int>(node.images.size()) - 1);
        node.images.clear();
        endRemoveRows();
    }
    if (!images.empty()) {
        beginInsertRows(parentIndex, 0, static_cast<int>(images.size()) - 1);
        node.images = std::move(images);
        endInsertRows();
    }
    // The group's label holds its image count, which the signals for the rows below do not
    // refresh.
    Q_EMIT dataChanged(parentIndex, parentIndex, {Qt::DisplayRole});
}

void ImageFiling::MyTreeModel::listen()
{
    for (const GroupNode &node : m_nodes) {
        node.group->addListener(this);
        m_listened.push_back(node.group);
    }
}

void ImageFiling::MyTreeModel::stopListening()
{
    for (ImageGroup *group : m_listened)
        group->removeListener(this);
    m_listened.clear();
}

void ImageFiling::MyTreeModel::groupChanged(ImageGroup &)
{
    noteChange(false);
}

void ImageFiling::MyTreeModel::imageGroupListChanged(ImageProject &)
{
    noteChange(true);
}

void ImageFiling::MyTreeModel::noteChange(bool wholeList)
{
    const std::lock_guard lock(m_pendingMutex);
    if (wholeList)
        m_pendingList = true;
    if (m_refreshQueued)
        return;
    // Set under the lock that applyChanges takes to clear it, so a burst of notices costs one
    // queued call. With the model as its context, Qt drops the call if the model is destroyed
    // first.
    m_refreshQueued = true;
    QMetaObject::invokeMethod(
        this, [this] { applyChanges(); }, Qt::QueuedConnection);
}

void ImageFiling::MyTreeModel::applyChanges()
{
    bool wholeList = false;
    {
        // Both flags are cleared before the groups are read: a notice that arrives during the
        // reading queues another refresh instead of being lost. The lock ends with this block, so
        // a worker's notice need not wait for the reading.
        const std::lock_guard lock(m_pendingMutex);
        wholeList = m_pendingList;
        m_pendingList = false;
        m_refreshQueued = false;
    }
    // Composite Images shows only while it holds images: its coming or going changes the list.
    if (wholeList || compositesShown() != m_compositesShown) {
        rebuild();
        return;
    }
    // A change of one group moves images in or out of the groups made from the others (All
    // Images, Ungrouped, the Trash), whichever group told of it, so every node is read again.
    for (std::size_t position = 0; position < m_nodes.size(); ++position)
        refreshGroup(position);
}

QModelIndex ImageFiling::MyTreeModel::index(int row, int column, const QModelIndex &parent) const
{
    if (column != 0 || row < 0)
        return QModelIndex();
    if (!parent.isValid())
        return row == 0 ? createIndex(0, 0, kFilingProjectNode) : QModelIndex();
    if (parent.internalId() == kFilingProjectNode)
        return row < static_cast<int>(m_nodes.size()) ? createIndex(row, 0, kFilingGroupNode) : QModelIndex();
    if (parent.internalId() == kFilingGroupNode && parent.row() < static_cast<int>(m_nodes.size())
        && row < static_cast<int>(m_nodes[parent.row()].images.size()))
        return createIndex(row, 0, kFilingFirstImageNode + static_cast<quintptr>(parent.row()));
    // An image node as parent ends up here, since it has no children, as does a row past the end
    // of a group's list.
    return QModelIndex();
}

QModelIndex ImageFiling::MyTreeModel::parent(const QModelIndex &child) const
{
    if (!child.isValid() || child.internalId() == kFilingProjectNode)
        return QModelIndex();
    if (child.internalId() == kFilingGroupNode)
        return projectIndex();
    return createIndex(static_cast<int>(child.internalId() - kFilingFirstImageNode), 0, kFilingGroupNode);
}

int ImageFiling::MyTreeModel::rowCount(const QModelIndex &parent) const
{
    if (!parent.isValid())
        return 1;
    if (parent.column() != 0)
        return 0;
    if (parent.internalId() == kFilingProjectNode)
        return static_cast<int>(m_nodes.size());
    if (parent.internalId() == kFilingGroupNode && parent.row() < static_cast<int>(m_nodes.size()))
        return static_cast<int>(m_nodes[parent.row()].images.size());
    return 0;
}

int ImageFiling::MyTreeModel::columnCount(const QModelIndex &) const
{
    return 1;
}

QVariant ImageFiling::MyTreeModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || role != Qt::DisplayRole)
        return QVariant();
    if (index.internalId() == kFilingProjectNode)
        return m_project.getProjectName();
    if (index.internalId() == kFilingGroupNode) {
        const GroupNode &node = m_nodes[index.row()];
        // The Trash shows its bare name; another group with three images shows its name followed
        // by (3). The count is that of the stored records, so it agrees with the rows below the
        // node.
        if (dynamic_cast<const TrashGroup *>(node.group))
            return node.group->getGroupName();
        return QString(node.group->getGroupName() + QStringLiteral(" (") + QString::number(node.images.size())
                       + QLatin1Char(')'));
    }
    const ImagePtr image = imageAt(index);
    return image ? image->getName() : QString();
}

Qt::ItemFlags ImageFiling::MyTreeModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    const Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    return isImageNode(index) ? flags | Qt::ItemIsDragEnabled : flags;
}

QModelIndex ImageFiling::MyTreeModel::projectIndex() const
{
    return createIndex(0, 0, kFilingProjectNode);
}

QModelIndex ImageFiling::MyTreeModel::groupIndex(const ImageGroup *group) const
{
    for (std::size_t position = 0; position < m_nodes.size(); ++position) {
        if (m_nodes[position].group == group)
            return createIndex(static_cast<int>(position), 0, kFilingGroupNode);
    }
    return QModelIndex();
}

ImageGroup *ImageFiling::MyTreeModel::groupAt(const QModelIndex &index) const
{
    if (!index.isValid() || index.internalId() == kFilingProjectNode)
        return nullptr;
    // A group index keeps the position in its row, an image index in its id. The bound below turns
    // a position past the end into null.
    const std::size_t position = index.internalId() == kFilingGroupNode
                                     ? static_cast<std::size_t>(index.row())
                                     : static_cast<std::size_t>(index.internalId() - kFilingFirstImageNode);
    return position < m_nodes.size() ? m_nodes[position].group : nullptr;
}

ImageFiling::MyTreeModel::ImagePtr ImageFiling::MyTreeModel::imageAt(const QModelIndex &index) const
{
    if (!isImageNode(index))
        return nullptr;
    const std::size_t position = index.internalId() - kFilingFirstImageNode;
    if (position >= m_nodes.size() || index.row() >= static_cast<int>(m_nodes[position].images.size()))
        return nullptr;
    return m_nodes[position].images[index.row()];
}

} // namespace orvella
