#pragma once

#include "account/ui/AccountPanel.h"

#include <QMap>
#include <QString>

class QLineEdit;

namespace orvella {

class NewAccountSetupController;
class RegistrationDataModel;

// The new account's side of the account dialog: the address, e-mail and password fields, each
// starting with the model's value, and "Continue Orvella Setup >". GUI thread only.
class NewAccountSetupPanel : public AccountPanel
{
public:
    // The controller and the model are not owned and outlive the panel.
    NewAccountSetupPanel(NewAccountSetupController &controller,
                         RegistrationDataModel &model,
                         QWidget *parent = nullptr);

    // The fields' texts by key.
    QMap<QString, QString> fieldTexts() const;

protected:
    void handleCommand(const QString &command) override;

private:
    void buildDisplay();

    NewAccountSetupController &m_controller;
    RegistrationDataModel &m_model;
    QMap<QString, QLineEdit *> m_fields;
};

} // namespace orvella
