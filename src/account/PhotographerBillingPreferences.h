#pragma once

#include "account/PhotographerCCOrderInfo.h"
#include "base/IoResult.h"

#include <QList>
#include <QMutex>
#include <QString>

#include <memory>

namespace pugi {
class xml_document;
}

namespace orvella {

// The index WebBilling.xml of the orders whose card data was fetched to this computer, in file
// order and then in the order of additions. Saving is serialised per object; records are never
// removed from the file.
class PhotographerBillingPreferences
{
public:
    static constexpr char XML_ROOT[] = "photographer-billing-preferences";

    // Reads the file.
    PhotographerBillingPreferences();

    // Replaces the list with the file's records; a missing file gives none. A file that cannot be
    // parsed is reported on standard error and leaves the records read before.
    void loadPrefs();
    void reloadPreferences();
    // Appends the records of every root element's order-info elements.
    void putInPrefs(const pugi::xml_document &document);
    static QString getPreferencesFile();

    // The first record of that order id; null when none.
    const PhotographerCCOrderInfo *getExistingOrderInfo(const QString &orderId) const;
    // Adds the order id with the current time, unless a record of it exists.
    void addOrderInfo(const QString &orderId);
    void clearAllOrderInfos();
    const QList<PhotographerCCOrderInfo> &getOrderInfos() const { return m_orderInfos; }

    std::unique_ptr<pugi::xml_document> toXml() const;
    // Replaces the file whole; a failure is reported on standard error and returned.
    IoStatus savePreferences();

private:
    QList<PhotographerCCOrderInfo> m_orderInfos;
    QMutex m_saveLock;
};

} // namespace orvella
