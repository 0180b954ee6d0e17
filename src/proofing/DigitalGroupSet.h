#pragma once

#include <QAbstractItemModel>

#include <memory>
#include <unordered_set>
#include <vector>

namespace orvella {

class ImageData;
class ImageGroup;
class ImageProject;

// The image groups of one project that a portfolio draws from, with a model that shows them as a
// list (one row per group) and as a tree (the project, its groups, their images). Groups are
// held once each, told apart by identity, in the order they were added.
//
// GUI thread only: the model's views are told of every change.
class DigitalGroupSet
{
public:
    // Rows at the top are the groups (the list side); each group's rows are its images. The tree's
    // root, the project, is the invalid index. Column 0 shows the group's or image's name.
    class GroupListModel : public QAbstractItemModel
    {
    public:
        explicit GroupListModel(DigitalGroupSet &set)
            : m_set(set)
        {} // not owned

        // List side.
        int getSize() const;
        // Null outside 0 to size - 1.
        std::shared_ptr<ImageGroup> getElementAt(int index) const;

        // Tree side.
        ImageProject *getRoot() const;
        // The position of the image among the group's images; 0 when it is not in the group.
        int getIndexOfChild(const ImageGroup &group, const ImageData &image) const;
        // An image is a leaf, and so are a group without images and a project without groups.
        bool isLeaf(const QModelIndex &node) const;
        // Every view rebuilds what lies below the node.
        void fireTreeStructureChanged();

        QModelIndex index(int row, int column, const QModelIndex &parent = QModelIndex()) const override;
        QModelIndex parent(const QModelIndex &child) const override;
        int rowCount(const QModelIndex &parent = QModelIndex()) const override;
        int columnCount(const QModelIndex &parent = QModelIndex()) const override;
        QVariant data(const QModelIndex &node, int role = Qt::DisplayRole) const override;
        // Changes nothing; says so on the standard output.
        bool setData(const QModelIndex &node, const QVariant &value, int role = Qt::EditRole) override;

    private:
        friend class DigitalGroupSet; // resets the model around its changes

        // The group of a group row or of an image row's parent; null for the root.
        ImageGroup *groupOf(const QModelIndex &node) const;

        DigitalGroupSet &m_set;
    };

    explicit DigitalGroupSet(ImageProject *project); // not owned
    DigitalGroupSet(ImageProject *project, const std::vector<std::shared_ptr<ImageGroup>> &groups);
    DigitalGroupSet(const DigitalGroupSet &) = delete;
    DigitalGroupSet &operator=(const DigitalGroupSet &) = delete;

    // True when the group was not yet in the set; the model then rebuilds its views.
    bool addGroup(const std::shared_ptr<ImageGroup> &group);
    // True when the group was in the set; the model then rebuilds its views.
    bool rmvGroup(const std::shared_ptr<ImageGroup> &group);
    // Of two groups with the same name, the last one added; null when none has it.
    std::shared_ptr<ImageGroup> getGroup(const QString &name) const;
    int size() const { return int(m_groups.size()); }
    const std::vector<std::shared_ptr<ImageGroup>> &getGroups() const { return m_groups; }

    ImageProject *getProject() const { return m_project; }
    GroupListModel &getModel() { return m_model; }

private:
    ImageProject *m_project; // not owned
    std::vector<std::shared_ptr<ImageGroup>> m_groups;
    std::unordered_set<const ImageGroup *> m_members;
    GroupListModel m_model;
};

} // namespace orvella
