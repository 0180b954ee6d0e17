#pragma once

#include "account/RegistrationDataModel.h"
#include "account/ui/AccountPanel.h"

#include <QList>
#include <QString>

#include <optional>

class QButtonGroup;
class QLineEdit;
class QRadioButton;

namespace orvella {

class StorefrontOptionsController;

// The storefront plan and homepage screen: the plans fetched before it was built (none in
// homepage-only mode), "Skip storefront for now", and the homepage address with its example.
// GUI thread only.
class StorefrontOptionsPanel : public AccountPanel
{
public:
    // The controller is not owned and outlives the panel. Without plans every plan's button is
    // shown with an empty label.
    StorefrontOptionsPanel(StorefrontOptionsController &controller,
                           bool homepageOnly,
                           const std::optional<RegistrationDataModel::PricingPlans> &plans,
                           QWidget *parent = nullptr);

    // The first storefront domain: the storefront site's host without "www.".
    static QString storefrontDomain();

protected:
    void handleCommand(const QString &command) override;

private:
    void buildDisplay(const std::optional<RegistrationDataModel::PricingPlans> &plans);
    QWidget *getBillingAndHomepagePanel(const std::optional<RegistrationDataModel::PricingPlans> &plans);
    QWidget *planSection(const std::optional<RegistrationDataModel::PricingPlans> &plans, QWidget *parent);
    QWidget *addressSection(QWidget *parent);
    void setAddressEnabled(bool enabled);

    StorefrontOptionsController &m_controller;
    bool m_homepageOnly;
    QLineEdit *m_address = nullptr;
    // The plan buttons in the screen's order, "Skip storefront for now" last, with their plans.
    QList<QPair<QRadioButton *, QString>> m_radios;
};

} // namespace orvella
