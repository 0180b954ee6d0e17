#pragma once

#include "account/ui/RegistrationManager.h"

#include "support/FakeStorefront.h"
#include "support/MemoryCredentialStore.h"
#include "support/QtThreadWarnings.h"
#include "support/ScriptedUser.h"
#include "support/TempHomeTest.h"

#include <QLineEdit>
#include <QWidget>

#include <memory>

namespace orvella::test {

// The account dialog over an owner window, against the fake storefront and XML services, with a
// credential store of the test's own and no account id.
class AccountDialogTest : public TempHomeTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Starts the process; its first screen shows (the password process shows none).
    RegistrationManager &open(const QString &process);
    QDialog *dialog() const { return m_manager ? m_manager->dialog() : nullptr; }
    bool waitForEnd() const;

    // The visible field of this object name below the root.
    static QLineEdit *fieldNamed(const QWidget *root, const QString &name);
    void type(const QWidget *root, const QString &name, const QString &text);
    // Waits until a message of the title has been shown this often.
    static bool waitForShown(const QString &title, std::size_t times = 1);
    static std::size_t shownCount(const QString &title);
    // The scripted reply that picks the option.
    static ScriptedUser::Reply choose(int option)
    {
        ScriptedUser::Reply reply;
        reply.option = option;
        return reply;
    }
    // Clicks the link of this text below the root.
    static void clickLink(const QWidget *root, const QString &text);
    // Fills the new-account form validly and continues; the plan screen is up afterwards.
    void reachPlanScreen();
    // The plans the fake offers: 5, 2 and 1 shown, 6 disabled, 7 without its fee.
    void offerPlans();
    // The text a user reads in the dialog's labels and buttons.
    QString shownTexts() const;

    FakeStorefront store;
    std::shared_ptr<MemoryCredentialStore> credentials;
    std::unique_ptr<QWidget> owner;
    std::unique_ptr<RegistrationManager> m_manager;
    QtThreadWarnings threadWarnings;
};

} // namespace orvella::test
