/*
 * Replaces the row text after the base class has filled the option, since the base call would
 * overwrite it; a null mask pointer falls back to the display text, and numbering starts at 0.
 */
#include "editor/CropSetListCellRenderer.h"

#include "image/CropSet.h"

namespace orvella {

QString CropSetListCellRenderer::textFor(const QModelIndex &index)
{
    const QVariant value = index.data(Qt::UserRole);
    if (value.canConvert<std::shared_ptr<CropSet>>() && value.value<std::shared_ptr<CropSet>>())
        return QStringLiteral("Crop Mask ") + QString::number(index.row());
    return index.data(Qt::DisplayRole).toString();
}

void CropSetListCellRenderer::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    option->text = textFor(index);
}

} // namespace orvella
