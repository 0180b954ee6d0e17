/*
 * Drives the account process as a chain of screens in one modal dialog. The process name picks the
 * first screen; after that the controllers report a sender and an outcome to propertyChange, which
 * decides the next screen, the plan registration or the end. m_state names the current step and
 * decides what the close box asks in cancel. The process ends through endProcess, which works
 * once: it keeps the results, lets go of the controllers and the dialog, and then releases whoever
 * waits in showRegistration. The getters still answer after that, from the manager or its model.
 */
#include "account/ui/RegistrationManager.h"

#include "account/AccountOutcome.h"
#include "account/AccountTask.h"
#include "account/BillingInfoController.h"
#include "account/ExistingUserLoginController.h"
#include "account/NewAccountSetupController.h"
#include "account/StorefrontKeyService.h"
#include "account/StorefrontOptionsController.h"
#include "account/ui/AccountPanel.h"
#include "account/ui/BillingInfoPanel.h"
#include "account/ui/ExistingUserLoginPanel.h"
#include "account/ui/NewAccountSetupPanel.h"
#include "account/ui/StorefrontOptionsPanel.h"
#include "base/Console.h"
#include "base/PlainText.h"
#include "base/Question.h"
#include "base/UiUtils.h"
#include "base/UserDialogs.h"
#include "base/crypto/AsymmetricEncryptionUtils.h"
#include "base/net/WebServices.h"
#include "base/settings/PhotographerAccount.h"
#include "base/settings/ServiceAddresses.h"
#include "framework/MainWindowServices.h"
#include "framework/TableLayout.h"
#include "storefront/WebAlbumPreferences.h"
#include "storefront/WebAlbumUtils.h"
#include "widgets/HyperLinkButton.h"

#include <QCloseEvent>
#include <QDialog>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

#include <pugixml.hpp>

#include <optional>

namespace orvella {
namespace {

const QString kRegistrationProblem = QStringLiteral(
    "<html>There was a problem when trying to setup your <p>registration information for your storefront "
    "account.<p><p>");
const QString kCardProcessingProblem
    = QStringLiteral("Could not setup credit card processing for your customers. Please<p>contact Orvella.");

// The dialog's close box asks the manager; Escape does nothing.
class RegistrationDialog final : public QDialog
{
public:
    RegistrationDialog(QWidget *owner, RegistrationManager &manager)
        : QDialog(owner)
        , m_manager(manager)
    {}

    // QDialog calls this for Escape. The base version would hide the dialog while the process
    // still ran and showRegistration still waited.
    void reject() override {}

protected:
    void closeEvent(QCloseEvent *event) override
    {
        event->ignore();
        m_manager.cancel();
    }

private:
    RegistrationManager &m_manager;
};

// A screen of a text and one command, told to the callback.
class MessageScreen final : public AccountPanel
{
public:
    MessageScreen(std::function<void()> command, QWidget *parent)
        : AccountPanel(parent)
        , m_command(std::move(command))
    {}

protected:
    void handleCommand(const QString &) override { m_command(); }

private:
    std::function<void()> m_command;
};

// Plans 1, 2 and 7 need card-data keys, which setupBillingPlan makes after the plan is registered.
// An empty plan matches neither this test nor the next.
bool isStudioProcessedPlan(const QString &plan)
{
    return plan == QLatin1String("1") || plan == QLatin1String("2") || plan == QLatin1String("7");
}

// Plans 5 and 6 lead to the electronic payment screen once registered, instead of ending at once.
bool isPartnershipPlan(const QString &plan)
{
    return plan == QLatin1String("5") || plan == QLatin1String("6");
}

} // namespace

RegistrationManager::RegistrationManager(QWidget *owner, const QRect &ownerBounds, const QString &process)
    : m_owner(owner)
    , m_ownerBounds(ownerBounds)
    , m_process(process)
    , m_state(process)
{
    const QString id = PhotographerAccount::getPhotographerID();
    if (!id.isEmpty())
        m_model.setCustomerData(QStringLiteral("PhotographerID"), id);
    // Three controllers are made up front; the login controller waits until loginController is
    // called, so it may be null, as in the homepage process.
    m_newAccountController = std::make_unique<NewAccountSetupController>(m_model);
    m_storefrontController = std::make_unique<StorefrontOptionsController>(m_model);
    m_billingController = std::make_unique<BillingInfoController>(m_model);
    connect(m_newAccountController.get(),
            &NewAccountSetupController::propertyChange,
            this,
            &RegistrationManager::propertyChange);
    connect(m_storefrontController.get(),
            &StorefrontOptionsController::propertyChange,
            this,
            &RegistrationManager::propertyChange);
    connect(m_billingController.get(),
            &BillingInfoController::propertyChange,
            this,
            &RegistrationManager::propertyChange);

    auto *dialog = new RegistrationDialog(owner, *this);
    m_dialog = dialog;
    dialog->setWindowTitle(QLatin1String(TITLE));
    dialog->setModal(true);
    // showScreen casts the dialog's layout to TableLayout and puts each screen in cell 0,0, so
    // this one-cell layout must be in place first.
    new TableLayout({TableLayout::FILL}, {TableLayout::FILL}, dialog);
    m_newAccountController->setOwner(dialog);
    m_storefrontController->setOwner(dialog);
    m_billingController->setOwner(dialog);
}

// Without an owner the bounds are an invalid QRect, which showScreen takes as a sign to use the
// screen's free area.
RegistrationManager::RegistrationManager(QWidget *owner, const QString &process)
    : RegistrationManager(owner, owner ? owner->frameGeometry() : QRect(), process)
{}

RegistrationManager::~RegistrationManager()
{
    // Deleted before the members, since the dialog refers to this manager and its panels refer to
    // the controllers and the model. The pointer is null if the dialog has already gone, and
    // deleting null does nothing.
    delete m_dialog.data();
}

void RegistrationManager::start()
{
    if (m_process == QLatin1String(PARTIAL_PROCESS_CHANGE_PASSWORD))
        changePasswordStandalone();
    else if (m_process == QLatin1String(PARTIAL_PROCESS_CHOOSE_STOREFRONT_HOMEPAGE))
        chooseStorefrontHomepageStandalone();
    else
        createAccountOrLogin();
}

std::unique_ptr<RegistrationManager> RegistrationManager::showRegistration(QWidget *owner,
                                                                           const QRect &ownerBounds,
                                                                           const QString &process)
{
    auto manager = std::make_unique<RegistrationManager>(owner, ownerBounds, process);
    manager->start();
    // Returns when endProcess closes the synchronizer, so the caller gets a finished manager whose
    // getters hold the results.
    manager->getCloseSynchronizer().waitForClose();
    return manager;
}

ExistingUserLoginController &RegistrationManager::loginController()
{
    // Made on first use and then kept, so going back to the first screen reuses it and does not
    // connect propertyChange twice.
    if (!m_loginController) {
        m_loginController = std::make_unique<ExistingUserLoginController>(m_model);
        connect(m_loginController.get(),
                &ExistingUserLoginController::propertyChange,
                this,
                &RegistrationManager::propertyChange);
    }
    const bool passwordProcess = m_process == QLatin1String(PARTIAL_PROCESS_CHANGE_PASSWORD);
    m_loginController->setOwner(passwordProcess ? m_owner.data() : m_dialog.data());
    return *m_loginController;
}

QString RegistrationManager::getOldPassword() const
{
    const QString password = m_model.getCustomerData(QStringLiteral("ChangePWCurrentPassword"));
    // An empty value is turned into a null string, so isNull and isEmpty give callers the same
    // answer.
    return password.isEmpty() ? QString() : password;
}

QString RegistrationManager::getNewPassword() const
{
    const QString password = m_model.getCustomerData(QStringLiteral("ChangePWNewPassword1"));
    return password.isEmpty() ? QString() : password;
}

QString RegistrationManager::getChangedUserPassword() const
{
    // After the end the login panel goes with the dialog, so the copy taken in endProcess answers.
    // Before that, a null string is given while no login panel exists.
    if (m_ended)
        return m_changedUserPassword;
    return m_loginPanel ? m_loginPanel->changedUserPassword() : QString();
}

// Swaps the dialog's content for a new screen and records its state. It takes over content in all
// cases: the dialog's layout adopts it, or it is deleted here.
void RegistrationManager::showScreen(const QString &state, QWidget *content)
{
    // A screen can arrive after the end, for instance when the pricing plans are answered late; it
    // has no parent yet and would leak otherwise.
    if (m_ended || !m_dialog) {
        delete content;
        return;
    }
    m_state = state;
    if (m_content) {
        // The old screen may hold the button whose click led here, so it is hidden now and deleted
        // once the event loop runs again.
        m_content->hide();
        m_content->deleteLater();
    }
    m_content = content;
    static_cast<TableLayout *>(m_dialog->layout())->addWidget(content, QStringLiteral("0,0"));
    content->show();
    m_dialog->adjustSize();
    const QRect bounds = m_ownerBounds.isValid() ? m_ownerBounds : m_dialog->screen()->availableGeometry();
    m_dialog->move(UiUtils::getLocationRelativeTo(m_dialog->size(), bounds));
    m_dialog->show();
}

void RegistrationManager::createAccountOrLogin()
{
    // Also the target of going back from the plan step: both panels are built anew and read their
    // starting values again, while the controllers stay.
    auto *content = new QWidget;
    auto *layout = new TableLayout({TableLayout::PREFERRED, 3, TableLayout::PREFERRED},
                                   {10, TableLayout::PREFERRED, TableLayout::FILL},
                                   content);
    auto *newAccount = new NewAccountSetupPanel(*m_newAccountController, m_model, content);
    auto *login = new ExistingUserLoginPanel(m_dialog, loginController(), m_model, false, content);
    m_loginPanel = login;
    auto *separator = new QFrame(content);
    separator->setFrameShape(QFrame::VLine);
    separator->setFrameShadow(QFrame::Sunken);
    layout->addWidget(login, QStringLiteral("0,1"));
    layout->addWidget(separator, QStringLiteral("1,0,1,2"));
    layout->addWidget(newAccount, QStringLiteral("2,1"));
    showScreen(QLatin1String(FULL_PROCESS_STEP1), content);
}

void RegistrationManager::showStorefrontOptions(const QString &state, bool homepageOnly)
{
    if (homepageOnly) {
        showScreen(state, new StorefrontOptionsPanel(*m_storefrontController, true, std::nullopt));
        return;
    }
    // The current screen stays up, marked busy, until the plans are answered. A missing list is
    // passed on as an empty optional and the screen opens anyway.
    setBusy(true);
    m_storefrontController->getAllStorefrontPricingPlans(
        this, [this, state](const std::optional<RegistrationDataModel::PricingPlans> &plans) {
            setBusy(false);
            showScreen(state, new StorefrontOptionsPanel(*m_storefrontController, false, plans));
        });
}

void RegistrationManager::setupStorefrontOptions()
{
    showStorefrontOptions(QLatin1String(FULL_PROCESS_STEP2), false);
}

void RegistrationManager::chooseStorefrontHomepageStandalone()
{
    showStorefrontOptions(QLatin1String(PARTIAL_PROCESS_CHOOSE_STOREFRONT_HOMEPAGE), true);
}

void RegistrationManager::setupCreditCardInformation()
{
    showScreen(QLatin1String(FULL_PROCESS_STEP3), new BillingInfoPanel(*m_billingController));
}

void RegistrationManager::displayElectronicDepositDialog()
{
    // The form link's command ends the process as completed. Until then the close box finds the
    // direct-deposit state, and cancel offers to quit the program rather than to skip.
    auto *screen = new MessageScreen([this] { endProcess(true); }, nullptr);
    auto *layout = new TableLayout(
        {15, TableLayout::PREFERRED, 15},
        {15, TableLayout::PREFERRED, 10, TableLayout::PREFERRED, 15, TableLayout::PREFERRED, 15},
        screen);
    layout->addWidget(
        AccountPanel::label(QStringLiteral("<html><font size=5><strong>Electronic Payment Setup"), screen),
        QStringLiteral("1,1,c,c"));
    layout->addWidget(
        AccountPanel::label(
            QStringLiteral(
                "<html><font size=3>Before you will be able to receive your storefront sales revenue "
                "from<p>Orvella, you are required to sign up for electronic payment. This allows<p>your "
                "money to be quickly and easily deposited into your bank account.<p><p>To sign up, first "
                "click on the link below. This will open your browser, with<p>the electronic payment form "
                "displayed on the page. Please print this form,<p>fill it out, and fax it to Orvella (the "
                "fax number is on the form)."),
            screen),
        QStringLiteral("1,3"));
    HyperLinkButton *form
        = screen->link(QStringLiteral("&gt;&gt; Print Electronic Payment Form &lt;&lt;"),
                       ServiceAddresses::getMakerSiteAddress()
                           + QLatin1String("website2/ovph_link_forwarder.php?p=electronic_deposit_form"),
                       QStringLiteral("electronicpaymentform"),
                       screen);
    form->setExtraHtmlTagString(QStringLiteral("<font size=3><b>"));
    layout->addWidget(form, QStringLiteral("1,5,c,c"));
    showScreen(QLatin1String(FULL_PROCESS_DIRECT_DEPOSIT_STEP), screen);
}

void RegistrationManager::displayHomepageSetupSuccessMessage()
{
    auto *screen = new MessageScreen([this] { endProcess(true); }, nullptr);
    auto *layout
        = new TableLayout({15, TableLayout::PREFERRED, 15}, {15, TableLayout::PREFERRED, 15, 30, 15}, screen);
    layout->addWidget(
        AccountPanel::label(QStringLiteral("<html>Your storefront homepage has been setup successfully."),
                            screen),
        QStringLiteral("1,1"));
    layout->addWidget(screen->button(QStringLiteral("OK"), QStringLiteral("ok"), screen),
                      QStringLiteral("1,3,c,c"));
    // Step 4 counts as finished, so closing this screen by its close box completes the process
    // without a question, just as OK does.
    showScreen(QLatin1String(FULL_PROCESS_STEP4), screen);
}

void RegistrationManager::changePasswordStandalone()
{
    m_state = QLatin1String(PARTIAL_PROCESS_CHANGE_PASSWORD);
    // The panel shows nothing itself; it lives, hidden, in the dialog that is never shown.
    auto *panel = new ExistingUserLoginPanel(m_owner, loginController(), m_model, true, m_dialog);
    panel->hide();
    m_loginPanel = panel;
    connect(panel, &ExistingUserLoginPanel::changePasswordProcessEnded, this, [this] {
        if (m_ended)
            return;
        // Read before endProcess, which releases the login controller and leaves the pointer null.
        m_newKeysetCreated = m_loginController->getDidWeResetKey();
        // Completed is true only if propertyChange has already seen the password change succeed;
        // closing the window without that ends as not completed.
        endProcess(m_passwordChanged);
    });
}

void RegistrationManager::propertyChange(const QString &sender, const QString &outcome)
{
    if (m_ended)
        return;
    // Sender and outcome must match together, since the same outcome, such as CONTINUE, means a
    // different next step for each controller.
    const auto is = [&](const char *name, const char *value) {
        return sender == QLatin1String(name) && outcome == QLatin1String(value);
    };
    using AO = AccountOutcome;
    if (is(NewAccountSetupController::NEW_ACCOUNT_SETUP, AO::CONTINUE)) {
        setupStorefrontOptions();
    } else if (is(ExistingUserLoginController::EXISTING_USER_LOGIN, AO::CONTINUE)) {
        if (m_loginController->getDidWeResetKey())
            setNewKeysetCreated(true);
        m_state = QLatin1String(FULL_PROCESS_STEP4);
        endProcess(true);
    } else if (is(StorefrontOptionsController::CHOOSE_STOREFRONT_BILLING_PLAN, AO::CONTINUE)) {
        if (m_process == QLatin1String(PARTIAL_PROCESS_CHOOSE_STOREFRONT_HOMEPAGE))
            displayHomepageSetupSuccessMessage();
        else
            setupCreditCardInformation();
    } else if (is(StorefrontOptionsController::CHOOSE_STOREFRONT_BILLING_PLAN, AO::FINISH)
               || is(BillingInfoController::CHANGE_CREDIT_CARD, AO::CONTINUE)) {
        setupBillingPlan();
    } else if (is(StorefrontOptionsController::CHOOSE_STOREFRONT_BILLING_PLAN, AO::GOBACK)) {
        createAccountOrLogin();
    } else if (is(BillingInfoController::CHANGE_CREDIT_CARD, AO::GOBACK)) {
        setupStorefrontOptions();
    } else if (is(ExistingUserLoginController::CHANGE_USER_PASSWORD, AO::CONTINUE)) {
        m_passwordChanged = true;
        const bool alone = m_process == QLatin1String(PARTIAL_PROCESS_CHANGE_PASSWORD);
        UiUtils::showMessageLater(
            alone ? m_owner.data() : m_dialog.data(),
            alone ? QStringLiteral("<html>Your password has been changed successfully.")
                  : QStringLiteral("<html>Your password has been changed successfully. Please "
                                   "continue<p>by logging in with your new information."),
            QStringLiteral("Password Changed"),
            UserDialogs::INFORMATION_MESSAGE);
    } else if (outcome == QLatin1String(AO::CANCELLED)) {
        // Tested last and for any sender: a cancelled outcome that no branch above takes ends the
        // process and quits the program.
        cancelAndExit();
    }
}

void RegistrationManager::cancel()
{
    if (m_ended)
        return;
    // Everything is set up by now, so closing counts as completed and nothing is asked.
    if (m_state == QLatin1String(FULL_PROCESS_STEP4)) {
        endProcess(true);
        return;
    }
    QString text;
    QStringList buttons;
    // End stops a partial process, Skip leaves the storefront for later but keeps the program
    // running, and Exit quits the program too.
    enum class Effect { End, Skip, Exit } effect;
    if (m_state == QLatin1String(PARTIAL_PROCESS_CHANGE_PASSWORD)
        || m_state == QLatin1String(PARTIAL_PROCESS_CHOOSE_STOREFRONT_HOMEPAGE)) {
        text = QStringLiteral("<html>Are you sure you want to cancel?");
        buttons = {QStringLiteral("Cancel"), QStringLiteral("Continue")};
        effect = Effect::End;
    } else if (m_state == QLatin1String(FULL_PROCESS_DIRECT_DEPOSIT_STEP)) {
        text = QStringLiteral(
            "<html>Are you sure you want to cancel the storefront setup? You must fill out the "
            "electronic<p>payment form in order to receive your commissions from Orvella. If you would like "
            "to quit<p>the process and close the program, click 'Cancel Setup and Close'. Otherwise, "
            "select<p>'Continue' to return to the setup.");
        buttons = {QStringLiteral("Cancel Setup and Close Program"), QStringLiteral("Continue")};
        effect = Effect::Exit;
    } else {
        text = QStringLiteral(
            "<html>Are you sure you want to cancel the storefront setup? You will not be able to<p>use the "
            "storefronts until this is completed. If you choose not to use the Orvella<p>Storefronts, click "
            "'Skip Storefront Setup for Now'. Otherwise, select 'Continue' to<p>return to the setup.");
        buttons = {QStringLiteral("Skip Storefront Setup for Now"), QStringLiteral("Continue")};
        effect = Effect::Skip;
    }
    // In all three button lists option 0 leaves and option 1 continues, with Continue as the
    // default.
    const IoResult<UserDialogs::Answer> answer = Question(m_dialog, QStringLiteral("Cancel Setup?"), text)
                                                     .kind(UserDialogs::WARNING_MESSAGE)
                                                     .buttons(buttons)
                                                     .defaultButton(1)
                                                     .ask();
    // A failed question counts as Continue. The ended flag is tested again because the process may
    // have ended while the box was open.
    if (!answer || answer.value().option != 0 || m_ended)
        return;
    switch (effect) {
    case Effect::End:
        endProcess(false);
        break;
    case Effect::Skip:
        endProcess(m_completed);
        break;
    case Effect::Exit:
        cancelAndExit();
        break;
    }
}

void RegistrationManager::cancelAndExit()
{
    endProcess(false);
    MainWindowServices::systemExit();
}

void RegistrationManager::close()
{
    if (m_dialog) {
        // Hidden at once, but deleted later: the call may come from the dialog's own closeEvent or
        // from a panel inside it.
        m_dialog->hide();
        m_dialog->deleteLater();
    }
}

void RegistrationManager::endProcess(bool completed)
{
    if (m_ended)
        return;
    // Set first, so that calls made during the teardown return at the check above and the first
    // result stands.
    m_ended = true;
    m_completed = completed;
    // The panels go with the dialog.
    if (m_loginPanel)
        m_changedUserPassword = m_loginPanel->changedUserPassword();
    // The controllers may be the senders of this call, and requests of theirs may still run:
    // they go once the call is over, and their outcomes with them.
    for (QObject *controller : std::initializer_list<QObject *>{m_newAccountController.release(),
                                                                m_storefrontController.release(),
                                                                m_billingController.release(),
                                                                m_loginController.release()}) {
        // release has handed over ownership, so deleteLater is what frees each controller. The
        // login controller may never have been made.
        if (controller) {
            controller->disconnect(this);
            controller->deleteLater();
        }
    }
    close();
    // Last, so whoever waits wakes to a manager whose results are all in place.
    m_closeSynchronizer.close();
}

void RegistrationManager::showConnectionError(const QString &message, const QString &detail)
{
    if (!AccountOutcome::askConnectionError(m_owner, message, detail))
        cancelAndExit();
}

void RegistrationManager::setBusy(bool busy)
{
    if (m_content)
        AccountPanel::showBusy(m_content, busy);
}

// Registers the chosen plan, then makes card-data keys if the plan needs them. The first function
// given to AccountTask does the requests and fills Reply; the second turns its kind into a
// message, a new screen or the end. For plan 7 with a key created the flow is Registered,
// new-keyset flag true, step 4, end. For plan 5 no key is made and the payment screen follows.
void RegistrationManager::setupBillingPlan()
{
    // Failed means the request itself did not succeed, NoAnswer an answer without a success entry,
    // Refused a success entry other than true. KeyFailed and KeyNotMade come after the plan was
    // registered.
    enum class Kind { Failed, NoAnswer, Refused, KeyFailed, KeyNotMade, Registered };
    struct Reply
    {
        Kind kind = Kind::Failed;
        IoStatus failure = IoStatus::success();
        QString detail;
        bool keysetCreated = false;
    };
    auto reply = std::make_shared<Reply>();
    // The request, the plan and the password are taken out of the model beforehand, so the task
    // works on its own data and later changes to the model do not reach it.
    const std::shared_ptr<pugi::xml_document> request(m_model.toXML());
    const QString plan = orEmpty(m_model.getCustomerData(QStringLiteral("ChosenBillingPlan")));
    const QString password = orEmpty(m_model.getCustomerData(QStringLiteral("Password")));
    setBusy(true);
    AccountTask::run(
        this,
        [reply, request, plan, password] {
            const IoResult<WebServices::Document> answer = WebServices().postDocument(
                QStringLiteral("setup_initial_storefront_billing_plan"), *request);
            if (!answer) {
                reply->failure = answer.status();
                return;
            }
            const QMap<QString, QString> properties = WebServices::xmlPropertiesToMap(*answer.value());
            if (!properties.contains(QLatin1String(WebAlbumUtils::SUCCESS))) {
                reply->kind = Kind::NoAnswer;
                return;
            }
            // Case is ignored, so TRUE passes; any other text, such as 1 or an empty value, counts
            // as a refusal.
            if (properties.value(QLatin1String(WebAlbumUtils::SUCCESS))
                    .compare(QLatin1String("true"), Qt::CaseInsensitive)
                != 0) {
                reply->kind = Kind::Refused;
                const QString message = properties.value(QStringLiteral("errormessage"));
                // The server's text goes into an HTML message, so it is escaped here.
                reply->detail = message.isEmpty() ? QStringLiteral("Unknown Error") : message.toHtmlEscaped();
                return;
            }
            // Set before the key work: a plan without keys leaves with this value, and the steps
            // below overwrite it if no key comes about.
            reply->kind = Kind::Registered;
            if (!isStudioProcessedPlan(plan))
                return;
            StorefrontKeyService service;
            const IoResult<bool> created = AsymmetricEncryptionUtils::createKey(service, password, QString());
            if (!created) {
                reply->kind = Kind::KeyFailed;
                reply->failure = created.status();
                return;
            }
            const IoResult<bool> cleared
                = WebAlbumUtils::clearExistingOnlineCyphertext(service.accountId(), service.storedDigest());
            if (!cleared)
                Console::log(QStringLiteral("The card data kept online could not be cleared: ")
                             + cleared.errorMessage());
            reply->keysetCreated = created.value();
            // An answer of false is no error, yet no key was made; it gets its own kind because
            // there is no failure status to show.
            if (!created.value())
                reply->kind = Kind::KeyNotMade;
        },
        [this, reply, plan] {
            // Released first, so the screen is usable again if a branch below returns to it.
            setBusy(false);
            switch (reply->kind) {
            case Kind::Failed:
                if (!AccountOutcome::askAfterFailure(
                        m_owner, QStringLiteral("The plan registration failed"), reply->failure))
                    cancelAndExit();
                return;
            case Kind::NoAnswer:
                return;
            case Kind::Refused:
                showConnectionError(kRegistrationProblem, reply->detail);
                return;
            case Kind::KeyFailed:
                setNewKeysetCreated(false);
                // The user may get two questions here; a quit at the first must return, or the
                // second would appear after the process has ended.
                if (!AccountOutcome::askAfterFailure(
                        m_owner,
                        QStringLiteral("The card-data keys could not be made"),
                        reply->failure,
                        QString::fromLatin1(AccountOutcome::PASSWORD_PROCESSING_TEXT))) {
                    cancelAndExit();
                    return;
                }
                showConnectionError(kRegistrationProblem, kCardProcessingProblem);
                return;
            case Kind::KeyNotMade:
                setNewKeysetCreated(false);
                showConnectionError(kRegistrationProblem, kCardProcessingProblem);
                return;
            case Kind::Registered:
                break;
            }
            if (isStudioProcessedPlan(plan))
                setNewKeysetCreated(reply->keysetCreated);
            if (isPartnershipPlan(plan)) {
                displayElectronicDepositDialog();
                return;
            }
            m_state = QLatin1String(FULL_PROCESS_STEP4);
            endProcess(true);
        });
}

} // namespace orvella
