/*
 * Turns a tree row into the text, icon and tip it shows. Painting comes in through initStyleOption
 * and hovering through helpEvent; both go by way of nodeOf, which asks the resolver what the row
 * stands for, and the cell methods then choose by the kind held in the variant. Nothing is kept
 * per row, so a changed name, count or expansion shows at the next paint or hover.
 */
#include "proofing/ui/DigitalFolioCellRenderer.h"

#include "image/ImageData.h"
#include "project/ImageProject.h"
#include "project/group/ImageGroup.h"
#include "proofing/ProofLayout.h"
#include "widgets/ResourcePack.h"

#include <QHelpEvent>
#include <QToolTip>
#include <QTreeView>

#include <utility>

namespace orvella {

DigitalFolioCellRenderer::DigitalFolioCellRenderer(QTreeView *tree, NodeResolver resolver)
    : QStyledItemDelegate(tree)
    , m_tree(tree)
    , m_resolver(std::move(resolver))
    , m_folioIcon(ResourcePack::getImageIcon(QStringLiteral("icon-folio.gif")))
    , m_imageIcon(ResourcePack::getImageIcon(QStringLiteral("icon-image.gif")))
    , m_groupOpenIcon(ResourcePack::getImageIcon(QStringLiteral("icon-group-open.gif")))
    , m_groupShutIcon(ResourcePack::getImageIcon(QStringLiteral("icon-group-shut.gif")))
    , m_projectIcon(ResourcePack::getImageIcon(QStringLiteral("icon-project.gif")))
{}

DigitalFolioCellRenderer::Node DigitalFolioCellRenderer::nodeOf(const QModelIndex &index) const
{
    // Calling an empty std::function throws, so a renderer without a resolver treats its rows as
    // plain ones.
    if (!index.isValid() || !m_resolver)
        return {};
    const Node node = m_resolver(index);
    if (std::holds_alternative<const ImageData *>(node) && index.model()->hasChildren(index))
        return {};
    return node;
}

QString DigitalFolioCellRenderer::cellText(const QModelIndex &index) const
{
    const Node node = nodeOf(index);
    // get_if yields a pointer to the stored pointer: the first test asks for the kind, the second
    // for a null object, which falls through to the model's text.
    if (const auto *layout = std::get_if<const ProofLayout *>(&node); layout && *layout)
        return QStringLiteral("Product: ") + (*layout)->getLayoutName();
    if (const auto *project = std::get_if<const ImageProject *>(&node); project && *project)
        return QStringLiteral("Project: ") + (*project)->getProjectName();
    return index.data(Qt::DisplayRole).toString();
}

QIcon DigitalFolioCellRenderer::cellIcon(const QModelIndex &index) const
{
    const Node node = nodeOf(index);
    if (std::holds_alternative<const ImageData *>(node))
        return m_imageIcon;
    // Read from the view on each call, so the icon follows expanding and collapsing without a
    // signal; without a tree the group counts as shut.
    if (std::holds_alternative<const ImageGroup *>(node))
        return m_tree && m_tree->isExpanded(index) ? m_groupOpenIcon : m_groupShutIcon;
    if (std::holds_alternative<const ProofLayout *>(node))
        return m_folioIcon;
    if (std::holds_alternative<const ImageProject *>(node))
        return m_projectIcon;
    return qvariant_cast<QIcon>(index.data(Qt::DecorationRole));
}

QString DigitalFolioCellRenderer::cellToolTip(const QModelIndex &index) const
{
    const Node node = nodeOf(index);
    if (const auto *group = std::get_if<const ImageGroup *>(&node); group && *group)
        return QStringLiteral("Image Count: ") + QString::number((*group)->getImageList().size());
    if (const auto *layout = std::get_if<const ProofLayout *>(&node); layout && *layout)
        return QStringLiteral("Page Count: ") + QString::number((*layout)->getCompositeImageCnt());
    return QString();
}

void DigitalFolioCellRenderer::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    // The base call comes first because it fills the option from the model and would overwrite the
    // text and icon set below.
    QStyledItemDelegate::initStyleOption(option, index);
    option->text = cellText(index);
    const QIcon icon = cellIcon(index);
    if (!icon.isNull()) {
        option->icon = icon;
        // Styles leave out the icon unless this flag is set, and the base sets it only when the
        // model supplies a decoration.
        option->features |= QStyleOptionViewItem::HasDecoration;
    }
}

bool DigitalFolioCellRenderer::helpEvent(QHelpEvent *event, QAbstractItemView *view,
                                         const QStyleOptionViewItem &option, const QModelIndex &index)
{
    if (!event || event->type() != QEvent::ToolTip)
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    const QString tip = cellToolTip(index);
    if (tip.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(event->globalPos(), tip, view);
    // Reported as handled even without a tip, so the base does not go on to show the model's own
    // tool tip.
    return true;
}

} // namespace orvella
