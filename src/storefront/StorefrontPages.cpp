/*
 * Works on the service's addresses as text: reads a page id from a query, turns an encoded path
 * into a browser address and compares an address with the configured service. The methods share no
 * state and can be called in any order.
 */
#include "storefront/StorefrontPages.h"

#include "storefront/StorefrontCall.h"
#include "storefront/WebAlbumUtils.h"

#include <QRegularExpression>
#include <QStringList>
#include <QUrl>

namespace orvella {

IoResult<int> StorefrontPages::getPageID(const QString &query)
{
    const QString value = WebAlbumUtils::getQueryValues(query).value(QStringLiteral("id"));
    if (value.isEmpty())
        return -1;
    // Without a match ok stays false, and toInt clears it on overflow, so "12a" and "2147483648"
    // fail with the same text.
    static const QRegularExpression decimal(QStringLiteral("^[+-]?[0-9]+$"));
    bool ok = false;
    const int id = decimal.match(value).hasMatch() ? value.toInt(&ok, 10) : 0;
    if (!ok)
        return IoStatus::failure(QLatin1String("NumberFormatException: For input string: \"") + value
                                 + QLatin1Char('"'));
    return id;
}

QString StorefrontPages::getBrowserAddress(const QString &encodedPath)
{
    const QString decoded = StorefrontCall::decode(encodedPath);
    QStringList items = decoded.split(QLatin1String(WebAlbumUtils::SEPARATOR_STAR));
    // Trailing empty items go first: "page|*|" gives "page", and "page|*|id|*|" gives "page?id=",
    // the missing value read as empty.
    while (!items.isEmpty() && items.constLast().isEmpty())
        items.removeLast();
    QString address = items.value(0);
    if (items.size() > 1) {
        address += QLatin1Char('?');
        for (qsizetype i = 1; i < items.size(); i += 2) {
            if (i > 1)
                address += QLatin1Char('&');
            address += items.at(i) + QLatin1Char('=') + items.value(i + 1);
        }
    }
    return address;
}

bool StorefrontPages::isServiceAddress(const QUrl &address)
{
    const QUrl service(WebAlbumUtils::BASE_WEB_ADDRESS());
    return address.isValid() && !address.scheme().isEmpty()
           && address.scheme().compare(service.scheme(), Qt::CaseInsensitive) == 0
           && address.host().compare(service.host(), Qt::CaseInsensitive) == 0
           && address.port(service.scheme() == QLatin1String("http") ? 80 : 443)
                  == service.port(service.scheme() == QLatin1String("http") ? 80 : 443);
}

} // namespace orvella
