#pragma once

#include "account/RegistrationDataModel.h"
#include "framework/CloseSynchronizer.h"

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QString>

#include <memory>

class QDialog;
class QWidget;

namespace orvella {

class BillingInfoController;
class ExistingUserLoginController;
class ExistingUserLoginPanel;
class NewAccountSetupController;
class StorefrontOptionsController;

// The modal dialog "Photographer Registration" through which the photographer reaches the online
// account, running one of three processes: the full set-up (login, or a new account with its
// plan, homepage, card and plan registration), the password change alone, or the homepage alone.
// The controllers announce their outcomes through propertyChange, which moves between screens.
//
// The process ends (completed or not) by releasing the close synchronizer exactly once; the dialog
// is then gone. GUI thread only; the plan registration runs on a background task.
class RegistrationManager : public QObject
{
public:
    static constexpr char TITLE[] = "Photographer Registration";
    static constexpr char FULL_PROCESS_STEP1[] = "full_process_step1";
    static constexpr char FULL_PROCESS_STEP2[] = "full_process_step2";
    static constexpr char FULL_PROCESS_STEP3[] = "full_process_step3";
    static constexpr char FULL_PROCESS_DIRECT_DEPOSIT_STEP[] = "full_process_direct_deposit_step";
    static constexpr char FULL_PROCESS_STEP4[] = "full_process_step4";
    static constexpr char PARTIAL_PROCESS_CHANGE_PASSWORD[] = "partial_process_change_password";
    static constexpr char PARTIAL_PROCESS_CHOOSE_STOREFRONT_HOMEPAGE[]
        = "partial_process_choose_storefront_homepage";

    // The owner window (not owned) parents the dialog and its boxes; every screen is centred over
    // the bounds. Nothing shows before start.
    RegistrationManager(QWidget *owner, const QRect &ownerBounds, const QString &process);
    RegistrationManager(QWidget *owner, const QString &process);
    ~RegistrationManager() override;

    // Shows the process's first screen and returns at once.
    void start();
    // Runs the process over the owner, centred over the bounds, and returns once it has ended: the
    // way the program opens the dialog. Its flags and passwords are then read from the returned
    // object.
    static std::unique_ptr<RegistrationManager> showRegistration(QWidget *owner,
                                                                 const QRect &ownerBounds,
                                                                 const QString &process);

    bool isRegistrationCompleted() const { return m_completed; }
    bool checkIfNewKeysetCreated() const { return m_newKeysetCreated; }
    void setNewKeysetCreated(bool created) { m_newKeysetCreated = created; }
    CloseSynchronizer &getCloseSynchronizer() { return m_closeSynchronizer; }
    const QString &state() const { return m_state; }
    // Null once the process has ended.
    QDialog *dialog() const { return m_dialog; }

    // Null when absent or empty.
    QString getOldPassword() const;
    QString getNewPassword() const;
    QString getChangedUserPassword() const;

    void propertyChange(const QString &sender, const QString &outcome);
    // The window's close box: the closing question of the state.
    void cancel();
    void cancelAndExit();
    void close();
    // The connection-error box over the owner; any answer but "Try Again" ends the program.
    void showConnectionError(const QString &message, const QString &detail);

    void createAccountOrLogin();
    void setupStorefrontOptions();
    void setupCreditCardInformation();
    void displayElectronicDepositDialog();
    void displayHomepageSetupSuccessMessage();
    void changePasswordStandalone();
    void chooseStorefrontHomepageStandalone();
    void setupBillingPlan();

private:
    ExistingUserLoginController &loginController();
    void showScreen(const QString &state, QWidget *content);
    void showStorefrontOptions(const QString &state, bool homepageOnly);
    void endProcess(bool completed);
    void setBusy(bool busy);

    QPointer<QWidget> m_owner;
    QRect m_ownerBounds;
    QString m_process;
    QString m_state;
    RegistrationDataModel m_model;
    CloseSynchronizer m_closeSynchronizer;
    QPointer<QDialog> m_dialog;
    QPointer<QWidget> m_content;
    QPointer<ExistingUserLoginPanel> m_loginPanel;
    std::unique_ptr<NewAccountSetupController> m_newAccountController;
    std::unique_ptr<StorefrontOptionsController> m_storefrontController;
    std::unique_ptr<BillingInfoController> m_billingController;
    std::unique_ptr<ExistingUserLoginController> m_loginController;
    bool m_completed = false;
    bool m_newKeysetCreated = false;
    bool m_passwordChanged = false;
    QString m_changedUserPassword; // kept when the process ends
    bool m_ended = false;
};

} // namespace orvella
