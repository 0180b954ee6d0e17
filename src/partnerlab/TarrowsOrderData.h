#pragma once

#include "order/OrderData.h"

#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace orvella {

class DisplayableService;

// The order header of an order or proof order for the partner lab: the ordinary header plus the
// finishing services picked in the partner's services dialog and the three values the partner's
// web site hands out when an order is announced (identity id, partner order id, upload server).
//
// Not locked: the services are filled on the GUI thread before the build starts, the ids by the
// builder's worker before the uploader of the same order reads them.
class TarrowsOrderData : public OrderData
{
public:
    using Services = std::vector<std::shared_ptr<DisplayableService>>;

    TarrowsOrderData() = default;
    explicit TarrowsOrderData(const QMap<QString, QString> &selections)
        : OrderData(selections)
    {}

    // None until the services dialog has given them.
    const std::optional<Services> &getPartnerServices() const { return m_partnerServices; }
    // Empty texts while unset.
    QString getPartnerOrderId() const { return m_partnerOrderId.value_or(QStringLiteral("")); }
    QString getIdentityId() const { return m_identityId.value_or(QStringLiteral("")); }
    // None while unset.
    const std::optional<QString> &getUploadHost() const { return m_uploadHost; }
    const std::optional<QString> &getUploadPort() const { return m_uploadPort; }

    void setPartnerServices(Services services) { m_partnerServices = std::move(services); }
    void setPartnerOrderId(const QString &id) { m_partnerOrderId = id; }
    void setIdentityId(const QString &id) { m_identityId = id; }
    void setUploadHost(const QString &host) { m_uploadHost = host; }
    void setUploadPort(const QString &port) { m_uploadPort = port; }

private:
    std::optional<Services> m_partnerServices;
    std::optional<QString> m_partnerOrderId;
    std::optional<QString> m_identityId;
    std::optional<QString> m_uploadHost;
    std::optional<QString> m_uploadPort;
};

} // namespace orvella
