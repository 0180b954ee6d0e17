/*
 * Walks the account dialogs through sign-in, password reset, sign-up and homepage choice against a
 * fake store, and saves a picture at each step. One RegistrationManager carries the sign-up from
 * login to payment, so each screen is reached by filling in and leaving the one before it; when a
 * screen does not show, its name is failed and the steps nested behind it are skipped. A second
 * manager then opens straight at the homepage step. The service address and photographer ID are
 * process-wide settings, read before the fake store exists and put back once it is gone.
 */
#include "ScreenshotsAccount.h"

#include "ScreenshotProgram.h"
#include "ScreenshotRun.h"

#include "support/EventWait.h"
#include "support/FakeStorefront.h"
#include "support/UiDriver.h"

#include "account/ui/ExistingUserLoginPanel.h"
#include "account/ui/RegistrationManager.h"
#include "base/settings/PhotographerAccount.h"
#include "base/settings/ServiceAddresses.h"
#include "shell/ImageMain.h"
#include "storefront/ui/WebAlbumManager.h"
#include "widgets/HyperLinkButton.h"

#include <QCoreApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include <memory>

namespace orvella::screenshots {
namespace {

// Several fields may carry the same object name, for instance on pages that are not showing. A
// widget counts as visible only while its parents are too, so a field on a hidden page is passed
// over and the first one showing is returned, or null.
QLineEdit *visibleField(const QWidget *root, const QString &name)
{
    for (QLineEdit *field : root->findChildren<QLineEdit *>(name)) {
        if (field->isVisible())
            return field;
    }
    return nullptr;
}

// The field is looked up once, so it must already be showing when this is called; after that only
// its being enabled is waited for, up to WINDOW_DEADLINE_MS. False means there was no visible
// field or it stayed disabled, and nothing was typed.
bool typeInto(const QWidget *root, const QString &name, const QString &text)
{
    QLineEdit *field = visibleField(root, name);
    if (!field || !test::waitUntil([field] { return field->isEnabled(); }, ScreenshotRun::WINDOW_DEADLINE_MS))
        return false;
    test::typeInto(field, text);
    return true;
}

// Links are searched for as labels, and the cast drops the plain ones. The text must match
// exactly; the first visible match is clicked, and false means nothing was.
bool clickLink(const QWidget *root, const QString &text)
{
    for (QLabel *label : root->findChildren<QLabel *>()) {
        auto *link = dynamic_cast<HyperLinkButton *>(label);
        if (link && link->linkText() == text && link->isVisible()) {
            test::click(link);
            return true;
        }
    }
    return false;
}

// The plans the fake service offers.
void offerPlans(test::FakeStorefront &store)
{
    // The fee's key is a parameter because the plans do not share it: the four monthly plans fill
    // "monthly_fee", while "Pay As You Go" fills "per_image_fee".
    const auto plan
        = [](const QString &name, const QString &feeField, const QString &fee, const QString &promotion) {
              return test::FakeStorefront::planText({{"plan_name", name},
                                                     {feeField, fee},
                                                     {"prorated_fee", "9.98"},
                                                     {"promotion", promotion},
                                                     {"enabled", "true"}});
          };
    // One reply holds the success flag and, beside it, each plan's text under its own number.
    // Number 6, for example, is "Partner Storefront Plus" at 29.95 a month, the one plan whose
    // promotion is "true".
    store.setXmlServiceReply("get_all_storefront_pricing_plans",
                             {{"success", "true"},
                              {"5", plan("Partner Storefront", "monthly_fee", "9.95", "false")},
                              {"6", plan("Partner Storefront Plus", "monthly_fee", "29.95", "true")},
                              {"2", plan("Studio Storefront", "monthly_fee", "19.95", "false")},
                              {"7", plan("Studio Storefront Pro", "monthly_fee", "39.95", "false")},
                              {"1", plan("Pay As You Go", "per_image_fee", "5", "false")}});
}

} // namespace

ScreenshotsAccount::ScreenshotsAccount(ScreenshotRun &run, ImageMain *window)
    : m_run(run)
    , m_window(window)
{}

QStringList ScreenshotsAccount::windowNames()
{
    // The same names are spelled out again in shoot(), in this order; a name changed in one place
    // must be changed in the other.
    return {QStringLiteral("account-login"),
            QStringLiteral("account-reset-password"),
            QStringLiteral("account-change-password"),
            QStringLiteral("account-plan"),
            QStringLiteral("account-card"),
            QStringLiteral("account-payment-setup"),
            QStringLiteral("account-homepage")};
}

void ScreenshotsAccount::shoot()
{
    const QString xmlServices = ServiceAddresses::getXmlWebServicesAddress();
    const QString accountId = PhotographerAccount::getPhotographerID();
    {
        // Declared first in the block, so it is destroyed last: both managers are gone before the
        // server they talk to. Its replies are set up before a manager starts and can ask for
        // them.
        test::FakeStorefront store;
        store.setKeyResetNeeded(false);
        store.setPasswordReset({"success"});
        store.setAccountCreation(QStringLiteral("42"));
        store.setHomepageChecks(true, QString(), true);
        offerPlans(store);
        store.setXmlServiceReply("setup_initial_storefront_billing_plan", {{"success", "true"}});

        WebAlbumManager *webAlbums = m_window->panels().storefront;
        // The pictures are grabs of the main window with the dialogs painted over it, so the tab
        // chosen here is the background of every shot below.
        screenshotSelectTab(m_window->getTabbedPane(), webAlbums->getMainPanel());
        auto manager = std::make_unique<RegistrationManager>(
            m_window, QLatin1String(RegistrationManager::FULL_PROCESS_STEP1));
        manager->start();
        QDialog *dialog = manager->dialog();
        // Pending events run first, so that layout and painting still queued reach the picture.
        // The faults are collected after the save and under the same name, which charges them to
        // the window just shot.
        const auto shot = [&](const QString &name, const QList<QWidget *> &above) {
            QCoreApplication::processEvents();
            m_run.save(name, ScreenshotRun::grabWithWindowsAbove(m_window, above));
            m_run.collectFaults(name);
        };
        // Waits for the state and the button together, since the state may already have changed
        // while the button is missing or still disabled. The button is tested for null before it
        // is asked whether it is enabled. False means the deadline passed.
        const auto dialogAt = [&](const char *state, const QString &button) {
            return test::waitUntil(
                [&] {
                    return manager->state() == QLatin1String(state) && test::findButton(dialog, button)
                           && test::findButton(dialog, button)->isEnabled();
                },
                ScreenshotRun::WINDOW_DEADLINE_MS);
        };

        QString name = QStringLiteral("account-login");
        m_run.begin(name);
        typeInto(dialog, QStringLiteral("username"), QStringLiteral("ann@leestudio.com"));
        shot(name, {dialog});

        name = QStringLiteral("account-reset-password");
        m_run.begin(name);
        clickLink(dialog, QStringLiteral("Forgot your password?"));
        QWidget *reset = test::waitForWindow(QLatin1String(ExistingUserLoginPanel::RESET_PASSWORD_TITLE),
                                             ScreenshotRun::WINDOW_DEADLINE_MS);
        if (!reset) {
            m_run.fail(name, QStringLiteral("no reset window"));
        } else {
            typeInto(reset, QStringLiteral("resetusername"), QStringLiteral("ann@leestudio.com"));
            // Both windows are listed because the grab paints over the main window just what it is
            // given; with the reset window alone, the login dialog behind it would be absent.
            shot(name, {dialog, reset});

            name = QStringLiteral("account-change-password");
            m_run.begin(name);
            test::clickButton(reset, QStringLiteral("Set Password"));
            QWidget *change
                = test::waitForWindow(QLatin1String(ExistingUserLoginPanel::CHANGE_PASSWORD_TITLE),
                                      ScreenshotRun::WINDOW_DEADLINE_MS);
            if (!change) {
                m_run.fail(name, QStringLiteral("no change window"));
            } else {
                shot(name, {dialog, change});
                // The change window is closed, and its going waited for, before the form is typed
                // into the dialog beneath it.
                change->close();
                test::waitForWindowGone(QLatin1String(ExistingUserLoginPanel::CHANGE_PASSWORD_TITLE));
            }
        }

        name = QStringLiteral("account-plan");
        m_run.begin(name);
        // The keys are the object names of the line edits. A list keeps the typing in this order,
        // where a map would sort it by key. The e-mail address and the password each appear twice
        // with equal values, as the confirmation fields have to agree with the first entry.
        const QList<QPair<QString, QString>> form = {{"FirstName", "Ann"},
                                                     {"LastName", "Lee"},
                                                     {"StudioName", "Lee Studio"},
                                                     {"PhoneNumber", "(518) 555-0100"},
                                                     {"AddressLine1", "1 Main St"},
                                                     {"City", "Albany"},
                                                     {"State", "NY"},
                                                     {"ZipCode", "12207"},
                                                     {"WebSite", "www.leestudio.com"},
                                                     {"EmailAddress", "ann@leestudio.com"},
                                                     {"ConfirmedEmailAddress", "ann@leestudio.com"},
                                                     {"Password", "secret1"},
                                                     {"ConfirmedPassword", "secret1"}};
        for (const auto &[key, value] : form)
            typeInto(dialog, key, value);
        test::clickButton(dialog, QStringLiteral("Continue Orvella Setup >"));
        if (!dialogAt(RegistrationManager::FULL_PROCESS_STEP2, QStringLiteral("Next >"))) {
            m_run.fail(name, QStringLiteral("no plan screen"));
        } else {
            shot(name, {dialog});

            name = QStringLiteral("account-card");
            m_run.begin(name);
            // Without this radio button, "Next >" goes on with whatever plan is already chosen.
            if (auto *radio = dialog->findChild<QRadioButton *>(QStringLiteral("radiomonthly1clicked")))
                test::click(radio);
            test::clickButton(dialog, QStringLiteral("Next >"));
            if (!dialogAt(RegistrationManager::FULL_PROCESS_STEP3, QStringLiteral("Submit Securely >"))) {
                m_run.fail(name, QStringLiteral("no card screen"));
            } else {
                typeInto(dialog, QStringLiteral("cardnumber"), QStringLiteral("4111111111111111"));
                shot(name, {dialog});

                name = QStringLiteral("account-payment-setup");
                m_run.begin(name);
                // The payment screen is reached by another plan, so the same dialog goes back from
                // step 3 to step 2, takes the partnership plan and returns to step 3. The card
                // number is typed again there before submitting, which should lead to the direct
                // deposit step.
                test::clickButton(dialog, QStringLiteral("< Back"));
                dialogAt(RegistrationManager::FULL_PROCESS_STEP2, QStringLiteral("Next >"));
                if (auto *radio
                    = dialog->findChild<QRadioButton *>(QStringLiteral("radiopartnership1clicked")))
                    test::click(radio);
                test::clickButton(dialog, QStringLiteral("Next >"));
                dialogAt(RegistrationManager::FULL_PROCESS_STEP3, QStringLiteral("Submit Securely >"));
                typeInto(dialog, QStringLiteral("cardnumber"), QStringLiteral("4111111111111111"));
                test::clickButton(dialog, QStringLiteral("Submit Securely >"));
                // The state alone is polled here; dialogAt would also ask for an enabled button.
                if (!test::waitUntil(
                        [&] {
                            return manager->state()
                                   == QLatin1String(RegistrationManager::FULL_PROCESS_DIRECT_DEPOSIT_STEP);
                        },
                        ScreenshotRun::WINDOW_DEADLINE_MS))
                    m_run.fail(name, QStringLiteral("no payment screen"));
                else
                    shot(name, {dialog});
            }
        }
        // Ends the sign-up before the second manager starts on the same main window. From here on
        // dialogAt must not be called, as it goes through the manager just released, and the
        // dialog pointer belongs to the finished sign-up; shot uses neither and still serves the
        // last picture.
        manager.reset();

        name = QStringLiteral("account-homepage");
        m_run.begin(name);
        auto homepage = std::make_unique<RegistrationManager>(
            m_window, QLatin1String(RegistrationManager::PARTIAL_PROCESS_CHOOSE_STOREFRONT_HOMEPAGE));
        homepage->start();
        // The dialog is asked for again at each poll and tested for null, because it may not exist
        // yet right after start().
        if (!test::waitUntil([&] { return homepage->dialog() && homepage->dialog()->isVisible(); },
                             ScreenshotRun::WINDOW_DEADLINE_MS)) {
            m_run.fail(name, QStringLiteral("no homepage screen"));
        } else {
            typeInto(homepage->dialog(), QStringLiteral("storefrontaddress"), QStringLiteral("leestudio"));
            shot(name, {homepage->dialog()});
        }
    }
    // This stands after the block so that it runs once the fake store has been destroyed; the
    // shots that follow then see the address and ID that were in force before.
    ServiceAddresses::setXmlWebServicesAddress(xmlServices);
    PhotographerAccount::setPhotographerID(accountId);
}

} // namespace orvella::screenshots
