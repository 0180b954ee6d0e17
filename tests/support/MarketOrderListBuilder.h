/*
 * Turns plain value structs into the XML text of a market-order-list, so that a case changes just
 * the fields it is about. Items handed to add are kept in a list, and xml walks that list,
 * appending to one string through the private helpers. Text goes through encoded, which
 * form-encodes it and passes it on to number; number alone writes attributes, escaping them for
 * XML. Nothing is checked or computed on the way, so contradictory or malformed orders can be
 * built too.
 */
#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

namespace orvella::test {

// A market-order-list document as the storefront service sends it: every text attribute
// form-encoded (blanks as "+", UTF-8 bytes as "%XX"), numbers as they stand. Each order starts
// with a full set of attributes that a case then changes; a null value leaves the attribute out.
class MarketOrderListBuilder
{
public:
    struct Print
    {
        // Null unless set, so a default Print is written without a name attribute.
        QString name;
        QString size = QStringLiteral("4x6");
        QString qty = QStringLiteral("1");
        QString cost = QStringLiteral("2.0");
        QString customSize = QStringLiteral("0");
        // An empty list still writes an empty services element inside the print.
        QStringList services = {};
    };

    struct Address
    {
        // Setting a field to null drops that attribute; setting it to an empty string keeps the
        // attribute with an empty value.
        QString fname = QStringLiteral("Ann");
        QString lname = QStringLiteral("Lee");
        QString address = QStringLiteral("12 Elm St");
        QString city = QStringLiteral("Dayton");
        QString state = QStringLiteral("OH");
        QString zip = QStringLiteral("45402");
        QString phone = QStringLiteral("555-0100");
        QString country = QStringLiteral("US");
        QString email = QStringLiteral("ann@example.com");
    };

    // The amounts are independent strings: the default order has one print at 2.0 but a subtotal
    // of 20.00. A case that compares sums has to set both sides itself.
    struct Item
    {
        QString orderIden = QStringLiteral("57");
        QString orderDate = QStringLiteral("1700000000");
        QString eventIden = QStringLiteral("ev1");
        QString eventHome = QStringLiteral("smith-wedding");
        QString eventName = QStringLiteral("Smith Wedding");
        QString projectIden = QStringLiteral("1700000000001");
        QString catalogIden = QStringLiteral("1");
        QString subtotal = QStringLiteral("20.00");
        QString salestax = QStringLiteral("1.50");
        QString shipping = QStringLiteral("4.00");
        // Without a value the whole bill-info element is left out, unlike an Address of null
        // fields, which writes the element without attributes.
        std::optional<Address> bill = Address();
        // The email of this address is never written; only the billing address carries one.
        std::optional<Address> ship = Address();
        // None: no prints element.
        std::optional<QList<Print>> prints = QList<Print>{Print{QStringLiteral("IMG_1.JPG")}};
        // Services before the first print, which the reader ignores.
        QStringList strayServices = {};
    };

    // The service's form encoding.
    static QString encode(const QString &text)
    {
        // The blank is exempted from percent-encoding and then turned into "+". A plus sign in the
        // text has become "%2B" by then, so the two stay distinct: "a+b c" gives "a%2Bb+c".
        return QString::fromLatin1(QUrl::toPercentEncoding(text, " ")).replace(QLatin1Char(' '), QLatin1Char('+'));
    }

    // Stores a copy, so one Item can be changed and added again; orders with equal numbers are not
    // merged. Returns the builder for chaining.
    MarketOrderListBuilder &add(const Item &item)
    {
        m_items.append(item);
        return *this;
    }

    // Leaves the list untouched, so it can be called again after further orders are added. With no
    // orders it gives an empty root element.
    QByteArray xml() const
    {
        QString text = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<market-order-list>\n");
        for (const Item &item : m_items) {
            text += QStringLiteral("  <market-order-item");
            number(text, "order-iden", item.orderIden);
            number(text, "order-date", item.orderDate);
            encoded(text, "event-iden", item.eventIden);
            encoded(text, "event-home", item.eventHome);
            encoded(text, "event-name", item.eventName);
            encoded(text, "project-iden", item.projectIden);
            encoded(text, "catalog-iden", item.catalogIden);
            number(text, "subtotal", item.subtotal);
            number(text, "salestax", item.salestax);
            number(text, "shipping", item.shipping);
            text += QStringLiteral(">\n");
            if (item.bill)
                address(text, "bill-info", *item.bill, true);
            if (item.ship)
                address(text, "ship-info", *item.ship, false);
            // An empty list differs from none: it writes a prints element with no print in it.
            if (item.prints) {
                text += QStringLiteral("    <prints>\n");
                // Stray services live inside the prints element, so they are silently dropped when
                // prints has no value.
                if (!item.strayServices.isEmpty())
                    services(text, item.strayServices);
                for (const Print &print : *item.prints) {
                    text += QStringLiteral("      <print");
                    encoded(text, "name", print.name);
                    encoded(text, "size", print.size);
                    number(text, "qty", print.qty);
                    number(text, "cost", print.cost);
                    number(text, "custom_size", print.customSize);
                    text += QStringLiteral(">");
                    services(text, print.services);
                    text += QStringLiteral("</print>\n");
                }
                text += QStringLiteral("    </prints>\n");
            }
            text += QStringLiteral("  </market-order-item>\n");
        }
        return (text + QStringLiteral("</market-order-list>\n")).toUtf8();
    }

private:
    static void number(QString &text, const char *name, const QString &value)
    {
        // Escaping keeps a quote or "<" in a raw value from breaking the markup. Name and value
        // are filled in together, so a "%2B" within the value is not taken for a place marker.
        if (!value.isNull())
            text += QStringLiteral(" %1=\"%2\"").arg(QLatin1String(name), value.toHtmlEscaped());
    }
    static void encoded(QString &text, const char *name, const QString &value)
    {
        // Null is tested on the original value, before encoding, so absence is decided by what the
        // case set.
        if (!value.isNull())
            number(text, name, encode(value));
    }
    static void address(QString &text, const char *element, const Address &a, bool withEmail)
    {
        text += QStringLiteral("    <%1").arg(QLatin1String(element));
        encoded(text, "fname", a.fname);
        encoded(text, "lname", a.lname);
        encoded(text, "address", a.address);
        encoded(text, "city", a.city);
        encoded(text, "state", a.state);
        encoded(text, "zip", a.zip);
        encoded(text, "phone", a.phone);
        encoded(text, "country", a.country);
        if (withEmail)
            encoded(text, "email", a.email);
        text += QStringLiteral("/>\n");
    }
    // A null code writes a service element without a code attribute.
    static void services(QString &text, const QStringList &codes)
    {
        text += QStringLiteral("<services>");
        for (const QString &code : codes) {
            text += QStringLiteral("<service");
            encoded(text, "code", code);
            text += QStringLiteral("/>");
        }
        text += QStringLiteral("</services>");
    }

    // Written in the order added.
    QList<Item> m_items;
};

} // namespace orvella::test
