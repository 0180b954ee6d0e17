#pragma once

#include "widgets/spinner/AbstractSpinnerModel.h"

#include <QVariantList>

namespace orvella {

// Steps through a list of items, stopping at either end.
class SpinnerListModel : public AbstractSpinnerModel
{
public:
    SpinnerListModel() = default;
    explicit SpinnerListModel(const QVariantList &items);

    int getMaximumLength() const override;
    QVariant getNextValue() override;
    QVariant getPreviousValue() override;
    // Null for an empty list.
    QVariant getValue() const override;
    // The first equal item becomes current; an item not in the list is refused.
    bool setValue(const QVariant &value) override;
    QString getText() const override;

    const QVariantList &getList() const { return m_items; }
    int getIndex() const { return m_index; }

private:
    QVariantList m_items;
    int m_index = 0;
};

} // namespace orvella
