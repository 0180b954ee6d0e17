#pragma once

#include <QMap>
#include <QString>

#include <memory>

namespace pugi {
class xml_document;
class xml_node;
}

namespace orvella {

// The scratch record of one account dialog: every value typed on its screens by key, and the
// storefront plans the service offered, by plan id. Nothing of it is written to disk.
class RegistrationDataModel
{
public:
    static constexpr char XML_CUSTOMER_DATA[] = "CustomerData";
    static constexpr char XML_CUSTOMER_ATTRIBUTE[] = "CustomerAttribute";
    static constexpr char XML_KEY[] = "key";

    using PricingPlans = QMap<QString, QMap<QString, QString>>;

    RegistrationDataModel() = default;
    // Loads the CustomerAttribute elements below the element.
    explicit RegistrationDataModel(const pugi::xml_node &element);

    // Null when the key was never written.
    QString getCustomerData(const QString &key) const;
    void setCustomerData(const QString &key, const QString &value);

    const PricingPlans &getAllPricingPlanData() const { return m_pricingPlans; }
    void setAllPricingPlanData(const PricingPlans &plans);

    // The request document of the billing-plan set-up: one CustomerAttribute per entry, in key
    // order, a null value as empty text.
    std::unique_ptr<pugi::xml_document> toXML() const;
    // Every CustomerAttribute below the element, its text under its key (no text: null).
    void loadUserData(const pugi::xml_node &element);

private:
    QMap<QString, QString> m_customerData;
    PricingPlans m_pricingPlans;
};

} // namespace orvella
