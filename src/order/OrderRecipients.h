#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

namespace orvella {

// The drop-ship recipients of an order, in the order they were added: each a table of the ten
// drop-ship fields. The order's project form and its studio output write them; the drop-ship
// screen and the storefront's web orders fill them through the order.
//
// Owned by its order (Order::recipients); used where the order is.
class OrderRecipients
{
public:
    using Recipient = QMap<QString, QString>;

    // The ten fields of a recipient, in their written order.
    static const QStringList &FIELDS();

    const std::vector<Recipient> &all() const { return m_recipients; }
    void add(const Recipient &recipient) { m_recipients.push_back(recipient); }
    void set(std::vector<Recipient> recipients) { m_recipients = std::move(recipients); }

private:
    std::vector<Recipient> m_recipients;
};

} // namespace orvella
