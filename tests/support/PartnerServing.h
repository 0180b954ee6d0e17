#pragma once

#include "support/FakePartnerUploadServer.h"
#include "support/FakeWebServer.h"
#include "support/InternetProbes.h"

#include "base/settings/ServiceAddresses.h"

#include <QByteArray>
#include <QString>

namespace orvella::test {

// The partner lab's site as the upload of a partner order meets it, and the program's partner lab
// address pointed at it: the internet probe answered, the statistics' upload registered as "reg-7",
// the login accepted, the order's page at getPage handing out the unique id, the order number and
// the partner's upload server, and the page at completePage taking the end of the upload with "OK".
inline void servePartnerUpload(FakeWebServer &site,
                               const FakePartnerUploadServer &partner,
                               const QString &getPage,
                               const QByteArray &uniqueId,
                               const QByteArray &orderNumber,
                               const QString &completePage)
{
    site.serveMakerServices();
    InternetProbes::pointAt(site.url(QStringLiteral("/probe")));
    site.setReply(QStringLiteral("/probe"), QByteArray("up"));
    site.setReply(QStringLiteral("/phov_stats_api.php"), QByteArray("reg-7\n"));
    site.setReply(QStringLiteral("/Support/Login.asp"), QByteArray("Login Success\n"));
    site.setReply(getPage,
                  "UniqueID=" + uniqueId + "&Success=" + orderNumber + "&Server=127.0.0.1:"
                      + QByteArray::number(partner.port()) + "\n");
    site.setReply(completePage, QByteArray("OK\n"));
    ServiceAddresses::setPartnerLabAddress(site.url(QStringLiteral("")));
}

} // namespace orvella::test
