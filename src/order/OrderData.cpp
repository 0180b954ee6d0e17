/*
 * Copies the chosen services and sizes out of the order screens' toggles and looks up the lab
 * notes among the stored selections.
 */
#include "order/OrderData.h"

#include "base/PlainText.h"
#include "order/DisplayableService.h"
#include "order/DisplayableServiceSize.h"

namespace orvella {

OrderData::OrderData(const QMap<QString, QString> &selections)
    : m_selections(selections)
{}

OrderData::SelectedService OrderData::snapshot(const DisplayableService &toggle)
{
    SelectedService selected;
    // The snapshot holds shared pointers, so the service and its sizes outlive the toggle, but
    // they are not deep copies.
    selected.service = toggle.getService();
    for (const std::shared_ptr<DisplayableServiceSize> &size : toggle.getAllSelectedSizes())
        selected.sizes.push_back(size->getImageSize());
    return selected;
}

std::vector<OrderData::SelectedService>
OrderData::snapshotSelected(const std::vector<std::shared_ptr<DisplayableService>> &toggles)
{
    std::vector<SelectedService> selected;
    for (const std::shared_ptr<DisplayableService> &toggle : toggles) {
        // Null toggles are skipped, which makes the dereference below valid.
        if (toggle && toggle->isSelected())
            selected.push_back(snapshot(*toggle));
    }
    return selected;
}

QString OrderData::getNotesToLab()
{
    const QString notes = m_selections.value(QStringLiteral("Notes"));
    m_notesToLab = orEmpty(notes);
    return m_notesToLab;
}

} // namespace orvella
