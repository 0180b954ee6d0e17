/*
 * Keeps a position in a list of items and derives the value and its text from it; stepping and
 * setValue move only that position.
 */
#include "widgets/spinner/SpinnerListModel.h"

#include <algorithm>

namespace orvella {

SpinnerListModel::SpinnerListModel(const QVariantList &items)
    : m_items(items)
{}

int SpinnerListModel::getMaximumLength() const
{
    qsizetype longest = 0;
    for (const QVariant &item : m_items)
        longest = std::max(longest, item.toString().size());
    return int(longest);
}

QVariant SpinnerListModel::getNextValue()
{
    // In an empty list size() - 1 is -1, so the position stays at 0 and getValue answers null.
    if (m_index < m_items.size() - 1)
        ++m_index;
    return getValue();
}

QVariant SpinnerListModel::getPreviousValue()
{
    if (m_index > 0)
        --m_index;
    return getValue();
}

QVariant SpinnerListModel::getValue() const
{
    return m_index < m_items.size() ? m_items.at(m_index) : QVariant();
}

bool SpinnerListModel::setValue(const QVariant &value)
{
    const qsizetype index = m_items.indexOf(value);
    if (index < 0)
        return false;
    m_index = int(index);
    return true;
}

QString SpinnerListModel::getText() const
{
    return getValue().toString();
}

} // namespace orvella
