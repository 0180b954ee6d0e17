#pragma once

#include <QIcon>
#include <QStyledItemDelegate>

#include <functional>
#include <variant>

class QTreeView;

namespace orvella {

class ImageData;
class ImageGroup;
class ImageProject;
class ProofLayout;

// Draws the cells of the portfolio wizard's tree: the portfolio as "Product: " and its name with
// its page count as tip, a project as "Project: " and its name, an image group with its open or
// shut icon and its image count as tip, an image (a leaf) with the image icon. Every other cell
// keeps the default look and has no tip, so no tip of another cell lingers over it.
//
// The tree's model is the wizard's: the resolver tells which model object a cell shows. GUI thread
// only; the tree (not owned) outlives the renderer, and the objects the resolver returns live while
// their rows do.
class DigitalFolioCellRenderer : public QStyledItemDelegate
{
public:
    using Node = std::variant<std::monostate, const ImageProject *, const ImageGroup *, const ImageData *,
                              const ProofLayout *>;
    using NodeResolver = std::function<Node(const QModelIndex &)>;

    DigitalFolioCellRenderer(QTreeView *tree, NodeResolver resolver);

    // What the cell shows; the text is the model's own where the kind of cell keeps it.
    QString cellText(const QModelIndex &index) const;
    QIcon cellIcon(const QModelIndex &index) const;
    // Null for a cell without a tip.
    QString cellToolTip(const QModelIndex &index) const;

    bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                   const QModelIndex &index) override;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;

private:
    // An image only counts as one on a leaf, so a cell with rows below is never drawn as an image.
    Node nodeOf(const QModelIndex &index) const;

    QTreeView *m_tree; // not owned
    NodeResolver m_resolver;
    // Empty where the resource is missing.
    QIcon m_folioIcon;
    QIcon m_imageIcon;
    QIcon m_groupOpenIcon;
    QIcon m_groupShutIcon;
    QIcon m_projectIcon;
};

} // namespace orvella
