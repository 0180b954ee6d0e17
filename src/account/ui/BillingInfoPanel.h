#pragma once

#include "account/ui/AccountPanel.h"

class QComboBox;
class QLineEdit;

namespace orvella {

class BillingInfoController;

// The card step: the card's type, number and expiration, the chosen plan's fee and today's
// total. Its inputs start empty on every visit. GUI thread only.
class BillingInfoPanel : public AccountPanel
{
public:
    // The controller is not owned and outlives the panel.
    explicit BillingInfoPanel(BillingInfoController &controller, QWidget *parent = nullptr);

protected:
    void handleCommand(const QString &command) override;

private:
    void buildDisplay();
    QWidget *getBillingPanel();

    BillingInfoController &m_controller;
    QComboBox *m_cardType = nullptr;
    QLineEdit *m_cardNumber = nullptr;
    QComboBox *m_month = nullptr;
    QComboBox *m_year = nullptr;
};

} // namespace orvella
