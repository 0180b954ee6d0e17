/*
 * Keeps a project's image groups in a vector for order and in a pointer set for quick membership
 * tests, and changes both together inside a model reset. The nested model stores no rows of its
 * own: it answers each query from the vector and from the groups' current image lists. Its two
 * levels are told apart by the internal id of an index, which index() writes and groupOf, parent,
 * rowCount and data read back.
 */
#include "proofing/DigitalGroupSet.h"

#include "base/Console.h"
#include "image/ImageData.h"
#include "project/group/ImageGroup.h"

#include <algorithm>

namespace orvella {

DigitalGroupSet::DigitalGroupSet(ImageProject *project)
    : m_project(project)
    , m_model(*this)
{
    m_groups.reserve(16);
}

DigitalGroupSet::DigitalGroupSet(ImageProject *project,
                                 const std::vector<std::shared_ptr<ImageGroup>> &groups)
    : DigitalGroupSet(project)
{
    for (const std::shared_ptr<ImageGroup> &group : groups)
        addGroup(group);
}

bool DigitalGroupSet::addGroup(const std::shared_ptr<ImageGroup> &group)
{
    // Null and repeated groups are turned away before the reset starts, so views keep their
    // selection and expansion when nothing changes.
    if (!group || m_members.count(group.get()))
        return false;
    // Both containers change between begin and end, because views may query the model again as
    // soon as the reset ends.
    m_model.beginResetModel();
    m_members.insert(group.get());
    m_groups.push_back(group);
    m_model.endResetModel();
    return true;
}

bool DigitalGroupSet::rmvGroup(const std::shared_ptr<ImageGroup> &group)
{
    if (!group || !m_members.count(group.get()))
        return false;
    m_model.beginResetModel();
    m_members.erase(group.get());
    // The find cannot miss, since membership was checked above and both containers hold the same
    // groups; erasing the end iterator would be undefined.
    m_groups.erase(std::find(m_groups.begin(), m_groups.end(), group));
    m_model.endResetModel();
    return true;
}

std::shared_ptr<ImageGroup> DigitalGroupSet::getGroup(const QString &name) const
{
    // Searched from the back so that the latest of several groups with one name is met first.
    for (auto group = m_groups.crbegin(); group != m_groups.crend(); ++group) {
        if ((*group)->getGroupName() == name)
            return *group;
    }
    return nullptr;
}

// ---- The model -------------------------------------------------------------------------------
// A group row's internal id is 0; an image row's is its group's row plus one.

int DigitalGroupSet::GroupListModel::getSize() const
{
    return m_set.size();
}

std::shared_ptr<ImageGroup> DigitalGroupSet::GroupListModel::getElementAt(int index) const
{
    if (index < 0 || index >= m_set.size())
        return nullptr;
    return m_set.m_groups[size_t(index)];
}

ImageProject *DigitalGroupSet::GroupListModel::getRoot() const
{
    return m_set.getProject();
}

int DigitalGroupSet::GroupListModel::getIndexOfChild(const ImageGroup &group, const ImageData &image) const
{
    const ImageGroup::ImageList images = group.getImageDataList();
    const auto found
        = std::find_if(images.cbegin(), images.cend(), [&image](const ImageGroup::ImagePtr &each) {
              return each.get() == &image;
          });
    // A result of 0 can mean the first image or no match, so the position alone does not prove
    // membership.
    return found == images.cend() ? 0 : int(found - images.cbegin());
}

bool DigitalGroupSet::GroupListModel::isLeaf(const QModelIndex &node) const
{
    return rowCount(node) == 0;
}

void DigitalGroupSet::GroupListModel::fireTreeStructureChanged()
{
    // An empty reset makes views discard their indexes and ask for the rows again, which is needed
    // after a group's images change, as row counts come straight from the groups.
    beginResetModel();
    endResetModel();
}

ImageGroup *DigitalGroupSet::GroupListModel::groupOf(const QModelIndex &node) const
{
    if (!node.isValid())
        return nullptr;
    // With internal id 3 the node is an image under group row 2, whatever its own row is; with id
    // 0 the node's row is the group's row.
    const int groupRow = node.internalId() == 0 ? node.row() : int(node.internalId()) - 1;
    const std::shared_ptr<ImageGroup> group = getElementAt(groupRow);
    // The local shared pointer ends here, so the raw pointer stays valid through the set's
    // ownership and must not be kept past the group's removal.
    return group.get();
}

QModelIndex DigitalGroupSet::GroupListModel::index(int row, int column, const QModelIndex &parent) const
{
    if (row < 0 || column != 0 || row >= rowCount(parent))
        return QModelIndex();
    if (!parent.isValid())
        return createIndex(row, column, quintptr(0));
    // The image at row 4 of group row 2 gets id 3; adding one keeps the images of group row 0
    // distinct from group rows.
    return createIndex(row, column, quintptr(parent.row() + 1));
}

QModelIndex DigitalGroupSet::GroupListModel::parent(const QModelIndex &child) const
{
    if (!child.isValid() || child.internalId() == 0)
        return QModelIndex();
    return createIndex(int(child.internalId()) - 1, 0, quintptr(0));
}

int DigitalGroupSet::GroupListModel::rowCount(const QModelIndex &parent) const
{
    if (!parent.isValid())
        return m_set.size();
    // Images have no children, which also makes index() refuse any row below one.
    if (parent.internalId() != 0)
        return 0;
    const ImageGroup *group = groupOf(parent);
    return group ? int(group->getImageDataList().size()) : 0;
}

int DigitalGroupSet::GroupListModel::columnCount(const QModelIndex &) const
{
    return 1;
}

QVariant DigitalGroupSet::GroupListModel::data(const QModelIndex &node, int role) const
{
    const ImageGroup *group = groupOf(node);
    if (!group || role != Qt::DisplayRole)
        return QVariant();
    if (node.internalId() == 0)
        return group->getGroupName();
    const ImageGroup::ImageList images = group->getImageDataList();
    // The row is checked against the list as it is now, because the index may date from when the
    // group had more images.
    if (node.row() >= int(images.size()) || !images[size_t(node.row())])
        return QVariant();
    return images[size_t(node.row())]->getName();
}

bool DigitalGroupSet::GroupListModel::setData(const QModelIndex &node, const QVariant &value, int)
{
    Console::log(QStringLiteral("FolioLayout.valueForPathChanged()"));
    Console::log(QStringLiteral("*** valueForPathChanged : ") + data(node).toString()
                 + QStringLiteral(" --> ") + value.toString());
    // False tells the view that the edit was not taken, and no dataChanged is emitted.
    return false;
}

} // namespace orvella
