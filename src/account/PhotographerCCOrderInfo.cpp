/*
 * Holds one order's id and fetch time, converts them to and from an XML element, and finds the
 * card-data file named after the id.
 */
#include "account/PhotographerCCOrderInfo.h"

#include "base/PathContainment.h"
#include "base/XmlUtils.h"
#include "base/settings/DataHome.h"

#include <QDir>
#include <QFileInfo>

#include <pugixml.hpp>

namespace orvella {

PhotographerCCOrderInfo::PhotographerCCOrderInfo(const QString &orderId, const QString &timestamp)
    : m_orderId(orderId)
    , m_timestamp(timestamp)
{}

PhotographerCCOrderInfo::PhotographerCCOrderInfo(const pugi::xml_node &element)
{
    const QString orderId = XmlUtils::getNodeValue(element, QString::fromLatin1(XML_OID));
    const QString timestamp = XmlUtils::getNodeValue(element, QString::fromLatin1(XML_ENC_TIMESTAMP));
    // Both values or neither: an element with oid "1042" but no timestamp leaves both members
    // null.
    if (!orderId.isEmpty() && !timestamp.isEmpty()) {
        m_orderId = orderId;
        m_timestamp = timestamp;
    }
}

bool PhotographerCCOrderInfo::matches(const QString &orderId) const
{
    // Without the first test, a record without values would match an empty order id.
    return !m_orderId.isEmpty() && m_orderId == orderId;
}

void PhotographerCCOrderInfo::appendXml(pugi::xml_node parent) const
{
    pugi::xml_node element = parent.append_child(XML_ORDER_INFO);
    // The element is already appended, so a record lacking either value is still written, as an
    // empty element.
    if (m_orderId.isEmpty() || m_timestamp.isEmpty())
        return;
    XmlUtils::createNode(element, QString::fromLatin1(XML_OID), m_orderId);
    XmlUtils::createNode(element, QString::fromLatin1(XML_ENC_TIMESTAMP), m_timestamp);
}

bool PhotographerCCOrderInfo::getHasValidCyphertextFile() const
{
    const QString name = m_orderId + QLatin1String(CYPHERTEXT_EXTENSION);
    // The id may come from the XML file and becomes part of a path, so the name is checked before
    // the path is built.
    if (m_orderId.isEmpty() || !PathContainment::isSafeName(name))
        return false;
    const QFileInfo file(QDir(DataHome::getWebBillingCDataDir()).filePath(name));
    return file.isFile() && file.size() > 0;
}

} // namespace orvella
