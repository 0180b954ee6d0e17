/*
 * Walks the registration manager through its states, from the account form over plan choice and
 * card entry to the end or the direct deposit step, and through the shorter homepage process. A
 * fake storefront supplies the replies and records the requests; a scripted user answers the
 * message boxes. Tests set both up first, open a process, reach the screen they need and then wait
 * on the manager's state, a control or a message, because replies arrive through the event loop.
 * Request counts show what was sent once, sent again or held back, and the close synchronizer
 * shows whether the process has ended.
 */
#include "account/ui/AccountDialogTest.h"

#include "base/settings/PhotographerAccount.h"
#include "base/settings/ServiceAddresses.h"

#include "support/EventWait.h"
#include "support/OutsideTool.h"
#include "support/UiDriver.h"

#include <QDialog>
#include <QLineEdit>
#include <QRadioButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace orvella::test {
namespace {

class RegistrationManagerTest : public AccountDialogTest
{
protected:
    // Keeps the order in which findChildren walks the dialog's child objects, without sorting, so
    // comparing the list also checks the order of the plans. A button without text adds an empty
    // string rather than being skipped.
    QStringList planButtons() const
    {
        QStringList texts;
        for (const QRadioButton *radio : dialog()->findChildren<QRadioButton *>())
            texts.append(radio->text());
        return texts;
    }

    // Finds the button by object name, not by its label, which holds fees from the server.
    // ASSERT_NE leaves only this helper, so after a failure the calling test carries on.
    void choosePlan(const QString &command)
    {
        auto *radio = dialog()->findChild<QRadioButton *>(command);
        ASSERT_NE(radio, nullptr) << command.toStdString();
        click(radio);
    }

    // From the plan screen with the plan chosen and the name typed, to the next screen.
    void submitPlan(const QString &command, const QString &name)
    {
        choosePlan(command);
        // A null QString() means "leave the name alone", which the no-plan choice needs because
        // its name field is disabled. An empty but non-null string would still be typed.
        if (!name.isNull())
            type(dialog(), "storefrontaddress", name);
        clickButton(dialog(), "Next >");
    }

    // Polls until the state's text matches or the wait runs out. The state says nothing about
    // whether the new screen's fields exist yet, so callers that use them wait for those too.
    bool waitForState(const char *state) const
    {
        return waitUntil([&] { return m_manager->state() == QLatin1String(state); });
    }

    // Takes the newest "Error" box, since a test may raise several; gives an empty text when none
    // was shown, so a failed check does not read from an empty list.
    QString lastErrorText() const
    {
        const auto shown = ScriptedUser::current().shownTitled("Error");
        return shown.empty() ? QString() : shown.back().message.text;
    }

    // Sets the reply to the billing setup call. It stays a list of pairs so that tests can leave
    // out "success" or add an error text.
    void registration(const QList<QPair<QString, QString>> &reply)
    {
        store.setXmlServiceReply("setup_initial_storefront_billing_plan", reply);
    }
};

TEST_F(RegistrationManagerTest, BackAndContinueAgainUpdateTheAccountMadeFirst)
{
    offerPlans();
    open(RegistrationManager::FULL_PROCESS_STEP1);
    reachPlanScreen();
    EXPECT_EQ(PhotographerAccount::getPhotographerID(), "42");
    // Counts from the first pass: the account was made and its password sent once.
    EXPECT_EQ(
        store.functionRequests(FakeStorefront::kAlbumReviewPath, "silently_update_photographer_pw").size(),
        1);
    EXPECT_EQ(fieldNamed(dialog(), "storefrontaddress")->text(), "leestudio");

    clickButton(dialog(), "< Back");
    ASSERT_TRUE(waitForState(RegistrationManager::FULL_PROCESS_STEP1));
    // The form must be back before its fields are read, or fieldNamed would give null and the next
    // line would dereference it.
    ASSERT_TRUE(waitUntil([this] { return fieldNamed(dialog(), "City") != nullptr; }));
    EXPECT_EQ(fieldNamed(dialog(), "City")->text(), "Albany");
    EXPECT_EQ(fieldNamed(dialog(), "Password")->echoMode(), QLineEdit::Password);

    // From here the server gives the typed address as the account's own name. The second pass then
    // needs no new lookup, so is_existing_user stays at the one request of the first pass.
    store.setUserName("ann@lee.com");
    clickButton(dialog(), "Continue Orvella Setup >");
    ASSERT_TRUE(waitUntil([this] { return findButton(dialog(), "Next >") != nullptr; }));
    // The account's ID is kept across Back, so continuing again must not make a second account:
    // one create from the first pass, one update from the second, whose parameters start with ID
    // 42.
    EXPECT_EQ(store.functionRequests(FakeStorefront::kAlbumReviewPath, "create_photographer_account_no_email")
                  .size(),
              1);
    const QList<FakeWebServer::Request> updates
        = store.functionRequests(FakeStorefront::kAlbumReviewPath, "update_photographer_account");
    ASSERT_EQ(updates.size(), 1);
    EXPECT_TRUE(
        updates.first().queryValue("parameters").startsWith("42|*|Ann|*|Lee|*|ann@lee.com|*|Lee Studio"));
    EXPECT_EQ(store.functionRequests(FakeStorefront::kAlbumReviewPath, "is_existing_user").size(), 1)
        << "the account's own address counts as free";
}

TEST_F(RegistrationManagerTest, AnAddressInUseCreatesNothingAndSendsNoPassword)
{
    offerPlans();
    open(RegistrationManager::FULL_PROCESS_STEP1);
    store.setAccountCreation("42");
    // Set after the general creation reply so that this refusal is the one given last for the
    // create function.
    store.answer(FakeStorefront::kAlbumReviewPath, "create_photographer_account_no_email", {"user_exists"});
    // Every field is filled and both confirmations match, so the form itself gives no reason to
    // stop and the server's replies alone decide.
    for (const auto &[key, value] : QList<QPair<QString, QString>>{{"FirstName", "Ann"},
                                                                   {"LastName", "Lee"},
                                                                   {"StudioName", "S"},
                                                                   {"PhoneNumber", "2125550100"},
                                                                   {"AddressLine1", "1 Main"},
                                                                   {"City", "A"},
                                                                   {"State", "NY"},
                                                                   {"ZipCode", "1"},
                                                                   {"EmailAddress", "a@b.c"},
                                                                   {"ConfirmedEmailAddress", "a@b.c"},
                                                                   {"Password", "secret1"},
                                                                   {"ConfirmedPassword", "secret1"}})
        type(dialog(), key, value);
    // First barrier: the lookup reports the address as used, and the create request is never sent.
    store.answer(FakeStorefront::kAlbumReviewPath, "is_existing_user", {"true"});
    pressKey(fieldNamed(dialog(), "ConfirmedPassword"), Qt::Key_Return);
    ASSERT_TRUE(waitForShown("Email address used"));
    EXPECT_TRUE(
        store.functionRequests(FakeStorefront::kAlbumReviewPath, "create_photographer_account_no_email")
            .isEmpty());

    // Second barrier: the lookup now says the address is free, but creation still answers
    // user_exists. The form stays usable, so Return is simply pressed again.
    store.answer(FakeStorefront::kAlbumReviewPath, "is_existing_user", {"false"});
    pressKey(fieldNamed(dialog(), "ConfirmedPassword"), Qt::Key_Return);
    ASSERT_TRUE(waitForShown("Error creating account"));
    // The password goes out separately from the account, so a refused creation must stop before
    // it. The state and the empty ID show that nothing of the failed account is kept.
    EXPECT_TRUE(store.functionRequests(FakeStorefront::kAlbumReviewPath, "silently_update_photographer_pw")
                    .isEmpty());
    EXPECT_EQ(m_manager->state(), RegistrationManager::FULL_PROCESS_STEP1);
    EXPECT_EQ(PhotographerAccount::getPhotographerID(), "");
}

TEST_F(RegistrationManagerTest, PlansAreOfferedInTheirOrderWithTheirFees)
{
    offerPlans();
    open(RegistrationManager::FULL_PROCESS_STEP1);
    reachPlanScreen();
    // The third entry is a button with no text and still takes its place in the list; the choice
    // to skip comes last.
    EXPECT_EQ(planButtons(),
              QStringList({"Partner  ($9.95/month)",
                           "Studio  ($19.95/month)",
                           "",
                           "Per Image  (5 cents/image)",
                           "Skip storefront for now"}));
    EXPECT_TRUE(dialog()->findChild<QRadioButton *>("radiopartnership1clicked")->isChecked());

    // The reply reports failure and yet contains a plan entry. Going back and continuing fetches
    // the plans anew, and the Studio entry must not be used: all labels come out blank except the
    // one for skipping, which does not depend on the reply.
    store.setXmlServiceReply("get_all_storefront_pricing_plans",
                             {{"success", "false"}, {"2", "plan_name=Studio"}});
    clickButton(dialog(), "< Back");
    ASSERT_TRUE(waitForState(RegistrationManager::FULL_PROCESS_STEP1));
    store.setUserName("ann@lee.com");
    clickButton(dialog(), "Continue Orvella Setup >");
    ASSERT_TRUE(waitUntil([this] { return findButton(dialog(), "Next >") != nullptr; }));
    EXPECT_EQ(planButtons(), QStringList({"", "", "", "", "", "Skip storefront for now"}));
}

TEST_F(RegistrationManagerTest, TheHomepageNameIsCheckedThenClaimedOrFoundTheAccountsOwn)
{
    offerPlans();
    open(RegistrationManager::FULL_PROCESS_STEP1);
    reachPlanScreen();
    struct Case
    {
        const char *name;
        const char *title;
    };
    // Each name breaks a single rule, a space or a dot, so each title can come from one check
    // only.
    for (const Case &c :
         std::vector<Case>{{"lee studio", "No Spaces"}, {"lee.studio", "No Special Characters"}}) {
        SCOPED_TRACE(c.name);
        submitPlan("radiomonthly1clicked", QLatin1String(c.name));
        ASSERT_TRUE(waitForShown(QLatin1String(c.title)));
    }
    // Both refusals happen in the dialog, before the server is asked about the name.
    EXPECT_TRUE(store.functionRequests(FakeStorefront::kAlbumReviewPath, "validate_event_name").isEmpty());

    // The name is not free and the reply names "someone" as the existing homepage, which differs
    // from "annlee", so the address is refused.
    store.setHomepageChecks(false, "someone", false);
    submitPlan("radiomonthly1clicked", "annlee");
    ASSERT_TRUE(waitForShown("Address Not Available"));

    // Still not free, but now the reply names "annlee" itself, so the name is the account's own
    // and the process moves on. The typed spaces show that the name is trimmed before the
    // comparison.
    store.setHomepageChecks(false, "annlee", false);
    submitPlan("radiomonthly1clicked", " annlee ");
    ASSERT_TRUE(waitForState(RegistrationManager::FULL_PROCESS_STEP3));
    // A name the account already has must not be created a second time.
    EXPECT_TRUE(
        store.functionRequests(FakeStorefront::kStorefrontPath, "create_storefront_homepage").isEmpty());
    const QString texts = shownTexts();
    // The card screen shows the monthly fee, the same $19.95 as in the plan list, next to a
    // separate prorated total.
    EXPECT_TRUE(texts.contains("Total (prorated for ")) << texts.toStdString();
    EXPECT_TRUE(texts.contains("$19.95")) << texts.toStdString();
    EXPECT_TRUE(texts.contains("$9.50")) << texts.toStdString();
}

TEST_F(RegistrationManagerTest, NoPlanAsksNothingAndRegistersAtOnce)
{
    offerPlans();
    registration({{"success", "true"}});
    open(RegistrationManager::FULL_PROCESS_STEP1);
    reachPlanScreen();
    choosePlan("radionoplanclicked");
    // Without a storefront there is no address to ask for, which is also why no name check may
    // reach the server below.
    EXPECT_FALSE(fieldNamed(dialog(), "storefrontaddress")->isEnabled());
    // Skips the card screen: the plan is registered straight from here and the process ends.
    clickButton(dialog(), "Next >");
    ASSERT_TRUE(waitForEnd());
    EXPECT_TRUE(m_manager->isRegistrationCompleted());
    EXPECT_TRUE(store.functionRequests(FakeStorefront::kAlbumReviewPath, "validate_event_name").isEmpty());

    const QList<FakeWebServer::Request> posts = store.server.requests(FakeStorefront::kXmlServicesPath);
    // The plan list is requested over the same path, so the registration is the last post, not the
    // first.
    ASSERT_FALSE(posts.isEmpty());
    QTemporaryDir folder;
    const QString file = folder.filePath("request.xml");
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(posts.last().body);
    // xmllint runs as a separate process, so the data must be flushed to disk before it reads the
    // file. The folder is removed when the test ends.
    out.close();
    const OutsideToolRun plan = runOutsideTool(
        "xmllint", {"--xpath", "string(/CustomerData/CustomerAttribute[@key='ChosenBillingPlan'])", file});
    EXPECT_EQ(plan.output.trimmed(), "4") << plan.output.toStdString();
    // count() prints a number even when nothing matches, so "1" proves that the element is there
    // exactly once.
    const OutsideToolRun key
        = runOutsideTool("xmllint", {"--xpath", "count(/CustomerData/WebServicesSecuirtyKey)", file});
    EXPECT_EQ(key.output.trimmed(), "1") << key.output.toStdString();
}

TEST_F(RegistrationManagerTest, TheCardNumberIsCheckedAndThePlanRegisteredWithNewKeys)
{
    offerPlans();
    store.setHomepageChecks(true, QString(), true);
    store.acceptKeyUploads();
    registration({{"success", "true"}});
    open(RegistrationManager::FULL_PROCESS_STEP1);
    reachPlanScreen();
    submitPlan("radioperimageclicked", "annlee");
    ASSERT_TRUE(waitForState(RegistrationManager::FULL_PROCESS_STEP3));
    const QString texts = shownTexts();
    // A per-image plan has no monthly fee, so its rate is shown and the total to pay now is zero.
    EXPECT_TRUE(texts.contains("<strong>5 cents/image</strong>")) << texts.toStdString();
    EXPECT_TRUE(texts.contains("<strong>$0.00</strong>")) << texts.toStdString();

    // The same title comes up for each bad number. Asking for one more each time, 1 to 4, stops an
    // earlier box from satisfying the wait.
    std::size_t refusals = 0;
    // In turn: 15 digits, 17 digits, 16 digits split by a space, and 16 characters of which one is
    // a hyphen. The last would pass a check of length alone.
    for (const char *number :
         {"411111111111111", "41111111111111111", "4111 111111111111", "4111-11111111111"}) {
        SCOPED_TRACE(number);
        type(dialog(), "cardnumber", QLatin1String(number));
        clickButton(dialog(), "Submit Securely >");
        ASSERT_TRUE(waitForShown("Enter VALID credit card number", ++refusals));
    }
    type(dialog(), "cardnumber", "4111111111111111");
    clickButton(dialog(), "Submit Securely >");
    ASSERT_TRUE(waitForEnd());
    EXPECT_TRUE(m_manager->isRegistrationCompleted());
    // Completing with a paid plan also makes a new key set, so the upload, the clearing and the
    // creation of the homepage are each expected once, in spite of the four refused numbers
    // before.
    EXPECT_TRUE(m_manager->checkIfNewKeysetCreated());
    EXPECT_EQ(store.functionRequests(FakeStorefront::kStorefrontPath, "upload_ppk").size(), 1);
    EXPECT_EQ(store.functionRequests(FakeStorefront::kStorefrontPath, "clear_tdata").size(), 1);
    EXPECT_EQ(store.functionRequests(FakeStorefront::kStorefrontPath, "create_storefront_homepage").size(),
              1);
}

TEST_F(RegistrationManagerTest, TheRegistrationsRefusalsAndPartnershipPlansKeepTheDialogOpen)
{
    offerPlans();
    store.setHomepageChecks(true, QString(), true);
    open(RegistrationManager::FULL_PROCESS_STEP1);
    reachPlanScreen();

    // A reply without "success" is neither acceptance nor refusal: the dialog must become usable
    // again without an error box.
    registration({{"other", "x"}});
    submitPlan("radionoplanclicked", QString());
    // Two posts are needed because the first one fetched the plans; the second is the
    // registration.
    ASSERT_TRUE(
        waitUntil([this] { return store.server.requests(FakeStorefront::kXmlServicesPath).size() >= 2; }));
    // The enabled button shows that the reply has been dealt with. Counting the error boxes sooner
    // could pass merely because the reply had not arrived.
    EXPECT_TRUE(waitUntil([this] {
        return fieldNamed(dialog(), "storefrontaddress") != nullptr && dialog()->isEnabled()
               && findButton(dialog(), "Next >")->isEnabled();
    }));
    EXPECT_EQ(shownCount("Error"), 0u);

    struct Case
    {
        QList<QPair<QString, QString>> reply;
        QString detail;
    };
    // Without an error text the message ends in "Unknown Error". "False" with a capital counts as
    // a refusal too, and the server's text is escaped before it is shown.
    const std::vector<Case> cases
        = {{{{"success", "false"}}, "Unknown Error"},
           {{{"success", "False"}, {"errormessage", "Card <declined>"}}, "Card &lt;declined&gt;"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.detail.toStdString());
        // Boxes from earlier rounds stay in the count, so the wait asks for one more than were
        // there before.
        const std::size_t before = shownCount("Error");
        registration(c.reply);
        // The no-plan choice is still set after a refusal, so clicking again sends the
        // registration once more.
        clickButton(dialog(), "Next >");
        ASSERT_TRUE(waitForShown("Error", before + 1));
        EXPECT_TRUE(lastErrorText().startsWith("<html>There was a problem when trying to setup your"));
        EXPECT_TRUE(lastErrorText().endsWith(c.detail)) << lastErrorText().toStdString();
        EXPECT_FALSE(m_manager->getCloseSynchronizer().isClosed());
    }

    registration({{"success", "true"}});
    submitPlan("radiopartnership1clicked", "annlee");
    ASSERT_TRUE(waitForState(RegistrationManager::FULL_PROCESS_STEP3));
    type(dialog(), "cardnumber", "4111111111111111");
    clickButton(dialog(), "Submit Securely >");
    // For a partnership plan an accepted registration leads on to the payment setup instead of the
    // end, and no keys have been uploaded at this point.
    ASSERT_TRUE(waitForState(RegistrationManager::FULL_PROCESS_DIRECT_DEPOSIT_STEP));
    EXPECT_TRUE(shownTexts().contains("Electronic Payment Setup"));
    EXPECT_TRUE(store.functionRequests(FakeStorefront::kStorefrontPath, "upload_ppk").isEmpty());

    // Index 1 is "Continue", so the attempt to close is turned down and the window must still be
    // visible.
    ScriptedUser::current().answer("Cancel Setup?", choose(1));
    dialog()->close();
    ASSERT_TRUE(waitForShown("Cancel Setup?"));
    EXPECT_EQ(ScriptedUser::current().shownTitled("Cancel Setup?").back().buttons,
              QStringList({"Cancel Setup and Close Program", "Continue"}));
    EXPECT_TRUE(dialog()->isVisible());
}

TEST_F(RegistrationManagerTest, AnUntrustedServiceGivesTheSecureConnectionMessage)
{
    FakeWebServer untrusted(FakeWebServer::Transport::Https);
    ASSERT_TRUE(untrusted.isListening());
    // Points the XML services at a second HTTPS server that the program has no reason to trust.
    // Its URL can be used only once it is listening.
    ServiceAddresses::setXmlWebServicesAddress(untrusted.url(FakeStorefront::kXmlServicesPath));
    ScriptedUser::current().answer("Error", choose(0));
    RegistrationManager &manager = open(RegistrationManager::FULL_PROCESS_STEP1);
    // Called directly, which spares the walk through the form and plan screens; only the
    // connection matters here.
    manager.setupBillingPlan();
    ASSERT_TRUE(waitForShown("Error"));
    EXPECT_TRUE(
        lastErrorText().startsWith("<html>There was a problem with the secure connection to the Orvella"));
    // The connection is given up during the TLS handshake, before any HTTP request, so the server
    // records nothing.
    EXPECT_TRUE(untrusted.requests().isEmpty());
}

TEST_F(RegistrationManagerTest, ClosingTheWindowAsksByState)
{
    struct Case
    {
        const char *process;
        int answer;
        bool ends;
        bool completed;
        const char *firstOption;
    };
    // The first three rows differ only in the answer: 1 keeps the dialog, 0 ends the process, and
    // -1, which is no button's index, must keep the dialog like 1. The last row shows that the
    // first button's text depends on the process. No row counts as completed, even when the
    // process ends.
    const std::vector<Case> cases = {
        {RegistrationManager::FULL_PROCESS_STEP1, 1, false, false, "Skip Storefront Setup for Now"},
        {RegistrationManager::FULL_PROCESS_STEP1, 0, true, false, "Skip Storefront Setup for Now"},
        {RegistrationManager::FULL_PROCESS_STEP1, -1, false, false, "Skip Storefront Setup for Now"},
        {RegistrationManager::PARTIAL_PROCESS_CHOOSE_STOREFRONT_HOMEPAGE, 0, true, false, "Cancel"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.process) + " " + std::to_string(c.answer));
        // A fresh scripted user for each round, so that the wait and front() below see this
        // round's box and not one from before.
        ScriptedUser::install();
        ScriptedUser::current().answer("Cancel Setup?", choose(c.answer));
        RegistrationManager &manager = open(QLatin1String(c.process));
        ASSERT_TRUE(waitUntil([this] { return dialog() && dialog()->isVisible(); }));
        dialog()->close();
        ASSERT_TRUE(waitForShown("Cancel Setup?"));
        EXPECT_EQ(ScriptedUser::current().shownTitled("Cancel Setup?").front().buttons.first(),
                  QLatin1String(c.firstOption));
        // Only rows that end have something to wait for; the others are checked once the question
        // has been shown.
        if (c.ends) {
            ASSERT_TRUE(waitForEnd());
        }
        EXPECT_EQ(manager.getCloseSynchronizer().isClosed(), c.ends);
        EXPECT_EQ(manager.isRegistrationCompleted(), c.completed);
    }
}

TEST_F(RegistrationManagerTest, TheHomepageProcessEndsOnItsSuccessScreen)
{
    PhotographerAccount::setPhotographerID("42");
    store.setHomepageChecks(true, QString(), true);
    RegistrationManager &manager = open(RegistrationManager::PARTIAL_PROCESS_CHOOSE_STOREFRONT_HOMEPAGE);
    ASSERT_TRUE(waitUntil([this] { return dialog() && dialog()->isVisible(); }));
    // This process only picks an address, so the screen offers no plans.
    EXPECT_TRUE(dialog()->findChildren<QRadioButton *>().isEmpty());
    type(dialog(), "storefrontaddress", "annlee");
    clickButton(dialog(), "Save & Close");
    // The short process shares its last state with the full one.
    ASSERT_TRUE(waitForState(RegistrationManager::FULL_PROCESS_STEP4));
    EXPECT_EQ(store.functionRequests(FakeStorefront::kStorefrontPath, "create_storefront_homepage")
                  .last()
                  .queryValue("parameters"),
              "42|*|annlee");
    // Closing before the success screen is built would test the wrong moment, so its OK button is
    // awaited first.
    ASSERT_TRUE(waitUntil([this] { return findButton(dialog(), "OK") != nullptr; }));
    dialog()->close();
    ASSERT_TRUE(waitForEnd());
    EXPECT_TRUE(manager.isRegistrationCompleted());
    // The work is already done on this screen, so closing the window completes the process and
    // must not ask about cancelling.
    EXPECT_EQ(shownCount("Cancel Setup?"), 0u);
}

} // namespace
} // namespace orvella::test
