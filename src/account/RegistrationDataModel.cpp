/*
 * Holds the registration answers as text under string keys, with the pricing plans beside them.
 * The answers can be written to XML and read back; the plans are not part of that document.
 */
#include "account/RegistrationDataModel.h"

#include "base/XmlCharacters.h"
#include "base/XmlUtils.h"

#include <pugixml.hpp>

namespace orvella {

RegistrationDataModel::RegistrationDataModel(const pugi::xml_node &element)
{
    loadUserData(element);
}

QString RegistrationDataModel::getCustomerData(const QString &key) const
{
    // An unknown key gives a null string, not an error.
    return m_customerData.value(key);
}

void RegistrationDataModel::setCustomerData(const QString &key, const QString &value)
{
    m_customerData.insert(key, value);
}

void RegistrationDataModel::setAllPricingPlanData(const PricingPlans &plans)
{
    m_pricingPlans = plans;
}

std::unique_ptr<pugi::xml_document> RegistrationDataModel::toXML() const
{
    auto document = std::make_unique<pugi::xml_document>();
    pugi::xml_node root = document->append_child(XML_CUSTOMER_DATA);
    for (auto entry = m_customerData.cbegin(); entry != m_customerData.cend(); ++entry) {
        pugi::xml_node attribute = XmlUtils::createNode(root, QString::fromLatin1(XML_CUSTOMER_ATTRIBUTE),
                                                        entry.value().isNull() ? QStringLiteral("") : entry.value());
        // pugixml copies the value, so the temporary UTF-8 bytes need only last for this
        // statement.
        attribute.append_attribute(XML_KEY).set_value(
            XmlCharacters::xmlCharacters(entry.key()).toUtf8().constData());
    }
    return document;
}

void RegistrationDataModel::loadUserData(const pugi::xml_node &element)
{
    // The leading dot limits the search to descendants of the given element, at any depth. Loading
    // adds to the answers already held and replaces those with the same key.
    for (const pugi::xpath_node found : element.select_nodes(".//CustomerAttribute")) {
        const pugi::xml_node attribute = found.node();
        m_customerData.insert(XmlUtils::toQString(attribute.attribute(XML_KEY).value()),
                              XmlUtils::getNodeValue(attribute));
    }
}

} // namespace orvella
