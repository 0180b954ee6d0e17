#pragma once

#include "image/ImageSize.h"
#include "lab/OrvelLab.h"
#include "order/DisplayableService.h"
#include "order/DisplayableServiceSize.h"
#include "order/Order.h"
#include "order/OrderData.h"

#include <QMap>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace orvella::test {

// Fills an OrderData the way the Create Lab Order wizard does: the selections it records
// ("Notes", "Order ID"), the order-level service toggles the photographer ticks (taken from the
// lab's displayable order services, with the chosen sizes ticked) copied out as plain values,
// the drop-ship page and the largest part; the order-file builder's part lists come last.
class OrderDataBuilder
{
public:
    OrderDataBuilder(const std::shared_ptr<OrvelLab> &lab, Order &order)
        : m_toggles(lab->getDisplayableOrderServices(nullptr, &order))
    {}

    OrderDataBuilder &notes(const QString &notes)
    {
        m_selections.insert(QStringLiteral("Notes"), notes);
        return *this;
    }
    OrderDataBuilder &orderId(const QString &id)
    {
        m_selections.insert(QStringLiteral("Order ID"), id);
        return *this;
    }
    // Ticks the service and, for each of the size ids (all its sizes when none are given), its
    // size toggle.
    OrderDataBuilder &service(const QString &serviceId, const QStringList &sizeIds = {})
    {
        for (const std::shared_ptr<DisplayableService> &toggle : m_toggles) {
            if (toggle->getID() != serviceId)
                continue;
            toggle->setSelected(true);
            for (const std::shared_ptr<DisplayableServiceSize> &size :
                 toggle->getAllDisplayableServiceSizes()) {
                if (sizeIds.isEmpty() || sizeIds.contains(size->getImageSize()->getID()))
                    size->setSelected(true);
            }
        }
        return *this;
    }
    OrderDataBuilder &dropShip(const QString &name, const QString &city, const QString &invoice = QString())
    {
        m_dropShip = true;
        m_dropShipName = name;
        m_dropShipCity = city;
        m_invoice = invoice;
        return *this;
    }
    OrderDataBuilder &maxOrderFileSize(qint64 units)
    {
        m_maxSize = units;
        return *this;
    }
    // One order-file part holding these image keys.
    OrderDataBuilder &part(const QStringList &imageKeys)
    {
        m_parts.push_back(imageKeys);
        return *this;
    }

    OrderData build() const
    {
        OrderData data(m_selections);
        data.setSelectedServices(OrderData::snapshotSelected(m_toggles));
        data.setMaxOrderFileSize(m_maxSize);
        data.setDropShip(m_dropShip);
        if (m_dropShip) {
            data.setDropShipName(m_dropShipName);
            data.setDropShipCity(m_dropShipCity);
            data.setDropShipInvoice(m_invoice);
        }
        for (const QStringList &keys : m_parts)
            data.addOrderFileImageList(keys);
        return data;
    }

private:
    std::vector<std::shared_ptr<DisplayableService>> m_toggles;
    QMap<QString, QString> m_selections;
    qint64 m_maxSize = OrderData::DEFAULT_MAX_ORDER_FILE_SIZE;
    bool m_dropShip = false;
    QString m_dropShipName;
    QString m_dropShipCity;
    QString m_invoice;
    std::vector<QStringList> m_parts;
};

} // namespace orvella::test
