#pragma once

#include <QStyledItemDelegate>

#include <memory>

namespace orvella {

class CropSet;

// Draws the rows of the editor's crop-mask list: a row holding a crop mask (under Qt::UserRole)
// reads "Crop Mask " and its row number; any other row shows its own text. The editor fills the
// list with the masks' display names, so its rows read "Crop Mask", "Album Mask" and so on.
// GUI thread.
class CropSetListCellRenderer : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The text the row is drawn with.
    static QString textFor(const QModelIndex &index);

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;
};

} // namespace orvella

Q_DECLARE_METATYPE(std::shared_ptr<orvella::CropSet>)
