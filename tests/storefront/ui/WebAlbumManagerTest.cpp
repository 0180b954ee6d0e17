/*
 * Drives the storefront screen in a real window against a fake web server, from the home page
 * through login checks, a lost connection and logout to the information pages. The account dialog
 * is replaced by a callback that records the process name and hands back a fixed outcome. Much of
 * the screen's work is done by background tasks, so the tests act, wait for a condition or settle,
 * and check only then. Replies have to be scripted before the click or the showHome call that
 * requests them.
 */
#include "storefront/ui/WebAlbumManager.h"

#include "support/EventWait.h"
#include "support/FakeStorefront.h"
#include "support/LogCapture.h"
#include "support/QtThreadWarnings.h"
#include "support/ScriptedUser.h"
#include "support/StorefrontReplies.h"
#include "support/TempHomeTest.h"
#include "support/UiDriver.h"

#include "base/BackgroundRuns.h"
#include "base/settings/CredentialStore.h"
#include "base/settings/PhotographerAccount.h"
#include "base/settings/SystemPreferences.h"
#include "storefront/WebAlbumPreferences.h"
#include "storefront/ui/InformationPageView.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace orvella::test {
namespace {

// The storefront screen on a shown window against the fake service site, its account dialog a
// stand-in that records the processes it was opened in.
class WebAlbumManagerTest : public TempHomeTest
{
protected:
    static inline const QString kAlbumReview = QStringLiteral("/album_review_api.php");
    static inline const QString kDigest = QStringLiteral("5ebe2294ecd0e0f08eab7690d2a6ee69");
    void SetUp() override
    {
        TempHomeTest::SetUp();
        ASSERT_TRUE(store.server.isListening());
        // The settings were read afresh from the test's home.
        store.server.serveMakerServices();
        store.serveSiteRoot();
        // With two current events the home page has no demo section, unless a test scripts another
        // count.
        store.setCurrentEvents(QStringLiteral("2"));
        window.resize(900, 700);
        manager = std::make_unique<WebAlbumManager>(&window);
        manager->getMainPanel()->resize(900, 700);
        // No test changes dialogOutcome, so the callback returns a default one, which the screen
        // has to treat as a cancelled dialog.
        manager->setAccountDialog([this](QWidget *, const QRect &, const QString &process) {
            opened.append(process);
            return dialogOutcome;
        });
        window.show();
    }

    void TearDown() override
    {
        // Destroyed before the base class tears down the test's home, and while the list that the
        // dialog callback appends to still exists.
        manager.reset();
        TempHomeTest::TearDown();
    }

    QWidget *panel() const { return manager->getMainPanel(); }
    QAbstractButton *homeButton(const QString &text) const { return findButton(panel(), text); }
    // The background tasks asked for so far have handed their results over, and those have run.
    static void settle()
    {
        // A failed assertion leaves only this helper, and the calling test goes on.
        ASSERT_TRUE(BackgroundRuns::waitUntilNoneLeft(30000));
        QCoreApplication::processEvents();
    }
    static void storeLogin(const QString &accountId)
    {
        ASSERT_TRUE(FakeStorefront::storeLogin(accountId, "me@studio.example", kDigest));
    }

    FakeStorefront store;
    QWidget window;
    std::unique_ptr<WebAlbumManager> manager;
    QStringList opened;
    AccountDialogOutcome dialogOutcome;
};

TEST_F(WebAlbumManagerTest, TheHomePageOffersBothServicesWithButtonsOfOneSize)
{
    const QStringList headings{"<html><font size=5><b>Online Storefronts</b>",
                               "<html><font size=4><b>Create and Review Events</b>",
                               "<html><font size=4><b>Online Help & Pricing Options</b>",
                               "<html><font size=5><b>Online Album Review</b>",
                               "<html><font size=4><b>Album Review and Activation</b>"};
    QStringList shown;
    for (const QLabel *label : panel()->findChildren<QLabel *>()) {
        // Only visible labels count, so a heading that exists but is hidden fails the test.
        if (label->isVisible())
            shown.append(label->text());
    }
    for (const QString &heading : headings)
        EXPECT_TRUE(shown.contains(heading)) << heading.toStdString();
    const QStringList buttons{
        "Online Account & Storefront", "Storefront Information", "Album Review", "Album Review Information"};
    for (const QString &text : buttons) {
        // Asserted first, since the checks below use the pointer.
        ASSERT_NE(homeButton(text), nullptr) << text.toStdString();
        // The first button is the measure for all the others.
        EXPECT_EQ(homeButton(text)->size(), homeButton(buttons.first())->size()) << text.toStdString();
        EXPECT_TRUE(homeButton(text)->isEnabled()) << text.toStdString();
    }
}

TEST_F(WebAlbumManagerTest, TheDemoSectionComesOnlyAfterACountOfNoCurrentEvents)
{
    // Only a count that was really read as 0 brings the demo. An empty reply or a failed request
    // must not be mistaken for no events.
    const struct
    {
        const char *name;
        FakeWebServer::Reply reply;
        bool demo;
    } cases[] = {
        {"no events", StorefrontReplies::reply({"0"}), true},
        {"three events", StorefrontReplies::reply({"3"}), false},
        {"an empty reply", StorefrontReplies::reply({""}), false},
        {"a failed request", FakeWebServer::Reply{500, "down", "text/plain", {}}, false},
    };
    PhotographerAccount::setPhotographerID(QStringLiteral("77"));
    // Finishes work that is still under way from the setup, so that its requests do not get
    // counted in the first case.
    settle();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        store.server.setFunctionReply("/phov_api.php", "get_number_current_events", c.reply);
        // Requests pile up over the cases, so a new one is recognised by the number growing past
        // this.
        const qsizetype before = store.functionRequests("/phov_api.php", "get_number_current_events").size();
        manager->showHome();
        // Checked straight after the call, before the event loop has had a chance to deliver the
        // count.
        EXPECT_EQ(findByToolTip(panel(), "FREE Storefront Demo"), nullptr) << "not before the count";
        ASSERT_TRUE(waitUntil([&] {
            return store.functionRequests("/phov_api.php", "get_number_current_events").size() > before;
        }));
        EXPECT_EQ(store.functionRequests("/phov_api.php", "get_number_current_events")
                      .constLast()
                      .queryValue("parameters"),
                  "77");
        // The request reaching the server does not mean that its reply was handled. Three of the
        // cases expect no demo, and an absence proves something only after the result has been
        // processed.
        settle();
        EXPECT_EQ(findByToolTip(panel(), "FREE Storefront Demo") != nullptr, c.demo);
    }

    // Without a stored login the demo asks for the account first.
    store.setCurrentEvents("0");
    // The last case left a failing reply behind, so this count of 0 also shows that the demo can
    // come back after an error.
    manager->showHome();
    ASSERT_TRUE(waitUntil([&] { return findByToolTip(panel(), "FREE Storefront Demo") != nullptr; }));
    click(findByToolTip(panel(), "FREE Storefront Demo"));
    EXPECT_TRUE(waitUntil([&] { return !opened.isEmpty(); }));
    // Lets the tasks started by the click finish before the fixture is torn down.
    settle();
}

TEST_F(WebAlbumManagerTest, ALateCountLeavesAPageShownSinceAlone)
{
    // A count of 0 would add the demo to the home page. The reply is held back for 300 ms, so that
    // the click below changes the page before it arrives.
    store.server.setFunctionReply(
        "/phov_api.php",
        "get_number_current_events",
        FakeWebServer::Reply{200, "0\r\n", "text/plain", {}, -1, false, 0, std::chrono::milliseconds(300)});
    manager->showHome();
    click(homeButton("Storefront Information"));
    // Waits out the delayed reply, so the checks below see the page after the count has come in.
    settle();
    EXPECT_NE(panel()->findChild<QWidget *>("storefrontInformation"), nullptr);
    // The home page's button must not be back, which shows that the late count did not rebuild
    // that page.
    EXPECT_EQ(homeButton("Online Account & Storefront"), nullptr);
}

TEST_F(WebAlbumManagerTest, AnEntryWithoutAValidStoredLoginOpensTheAccountDialogAndItsCancelLeavesTheHomePage)
{
    const struct
    {
        const char *name;
        QString accountId;
        // A list holding one empty text scripts an empty reply, which is not the same as an empty
        // list.
        QStringList verifyReply; // empty: no reply scripted
        bool asked;
    } cases[] = {
        {"a declined login", "77", {"decline"}, true},
        {"an empty reply", "77", {""}, true},
        {"no account id", "", {}, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The callback only appends, so entries of the previous case have to go before this one
        // waits for a new one.
        opened.clear();
        storeLogin(c.accountId);
        if (!c.verifyReply.isEmpty())
            store.server.setFunctionReply(
                kAlbumReview, "verify_login", StorefrontReplies::body(c.verifyReply));
        const qsizetype before = store.functionRequests(kAlbumReview, "verify_login").size();
        click(homeButton("Online Account & Storefront"));
        ASSERT_TRUE(waitUntil([&] { return !opened.isEmpty(); }));
        EXPECT_EQ(opened, QStringList{"full_process_step1"});
        // Without an account id there is nothing to verify, so the dialog has to open without a
        // request. In the other cases the number of requests must grow.
        EXPECT_EQ(store.functionRequests(kAlbumReview, "verify_login").size() > before, c.asked);
        if (c.asked) {
            // The account id and the stored digest travel as one parameter, joined by "|*|".
            EXPECT_EQ(
                store.functionRequests(kAlbumReview, "verify_login").constLast().queryValue("parameters"),
                "77|*|" + kDigest);
        }
        // The entry is over only when the wait window has gone, so the state of the home page is
        // checked after that.
        ASSERT_TRUE(waitForWindowGone("Please Wait..", 30000));
        // A refused login must not leave a browser behind.
        EXPECT_EQ(manager->getBrowser(), nullptr);
        ASSERT_NE(homeButton("Online Account & Storefront"), nullptr);
        EXPECT_TRUE(homeButton("Online Account & Storefront")->isEnabled());
    }
}

TEST_F(WebAlbumManagerTest, WithoutAConnectionTheQuestionComesAndCancelHidesTheScreenWithoutARequest)
{
    storeLogin("77");
    // A failing site root is enough for the screen to take the connection as missing, although the
    // server itself still answers.
    store.server.setReply("/", FakeWebServer::Reply{404, "none", "text/plain", {}});
    // Option 0 is "Cancel", as the order of the buttons checked below shows, while the button
    // preselected for the user is 1, "OK".
    ScriptedUser::current().answer("Unable to Connect to the Internet", {0, false, QString()});
    click(homeButton("Online Account & Storefront"));
    ASSERT_TRUE(waitUntil(
        [] { return !ScriptedUser::current().shownTitled("Unable to Connect to the Internet").empty(); }));
    const auto question = ScriptedUser::current().shownTitled("Unable to Connect to the Internet").front();
    EXPECT_EQ(question.buttons, (QStringList{"Cancel", "OK"}));
    EXPECT_EQ(question.message.initialButton, 1);
    EXPECT_TRUE(question.message.text.endsWith("restart the program."));
    ASSERT_TRUE(waitUntil([&] { return !panel()->isVisible(); }));
    ASSERT_TRUE(waitForWindowGone("Please Wait..", 30000));
    // A login is stored, so the lack of a verify request comes from the failed connection check
    // and not from a missing account.
    EXPECT_TRUE(store.functionRequests(kAlbumReview, "verify_login").isEmpty());
    EXPECT_TRUE(opened.isEmpty());
}

TEST_F(WebAlbumManagerTest, LogoutEmptiesTheStoredLoginAndTheNextEntryAsksForOne)
{
    storeLogin("77");
    const std::shared_ptr<CredentialStore> credentials = SystemPreferences::getCredentialStore();
    // Makes sure that the digest is in the credential store at first, otherwise its absence after
    // the logout would prove nothing.
    ASSERT_EQ(credentials->readPassword(WebAlbumPreferences::credentialKey()), kDigest);
    manager->logoutUser();
    EXPECT_EQ(PhotographerAccount::getPhotographerID(), "");
    EXPECT_EQ(manager->getAccountId(), "");
    // The entry itself has to be gone, an empty password in its place would not do.
    EXPECT_FALSE(credentials->readPassword(WebAlbumPreferences::credentialKey()).has_value());
    // Reloaded so that the empty name and password are those of the saved settings and not only of
    // the values in memory.
    WebAlbumPreferences::reloadPreferences();
    EXPECT_EQ(WebAlbumPreferences::getUserName(), "");
    EXPECT_EQ(WebAlbumPreferences::getUserPassword(), "");

    click(homeButton("Online Account & Storefront"));
    ASSERT_TRUE(waitUntil([&] { return !opened.isEmpty(); }));
    // With the account id emptied by the logout, the dialog opens at once, as in the case without
    // an account id above.
    EXPECT_TRUE(store.functionRequests(kAlbumReview, "verify_login").isEmpty());
}

TEST_F(WebAlbumManagerTest, AnInformationPageShowsTheMakersPageAndFetchesNothingItNames)
{
    // Created first so that it watches the whole test. Its count is checked at the very end.
    QtThreadWarnings warnings;
    // The page names a picture on the server, a local file and a link to another page, so that
    // loading or following them would have something to act on.
    store.server.setReply(
        "/website2/ovph_files/online_storefront_overview.html",
        QByteArray("<html><body><h1>How storefronts work</h1><img src=\"/picture.png\">"
                   "<img src=\"file:///etc/passwd\"><a href=\"/next.html\">Next</a></body></html>"));
    click(homeButton("Storefront Information"));
    InformationPageView *view = panel()->findChild<InformationPageView *>();
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(waitUntil([&] { return view->toPlainText().contains("How storefronts work"); }));
    EXPECT_TRUE(view->isReadOnly());
    // Clicks in the middle of the cursor's rectangle at the found word "Next", so the click lands
    // on the link as a user's would.
    QTest::mouseClick(
        view->viewport(), Qt::LeftButton, {}, view->cursorRect(view->document()->find("Next")).center());
    QCoreApplication::processEvents();
    // Neither the picture nor the link's target may have been requested, and the text must still
    // be that of the first page.
    EXPECT_EQ(store.server.requests("/picture.png").size() + store.server.requests("/next.html").size(), 0);
    EXPECT_TRUE(view->toPlainText().contains("How storefronts work"));

    QList<QAbstractButton *> backs;
    for (QAbstractButton *button : panel()->findChildren<QAbstractButton *>()) {
        // The buttons are recognised by their accessible name, and hidden ones are left out.
        if (button->isVisible() && button->accessibleName() == "< Back")
            backs.append(button);
    }
    ASSERT_EQ(backs.size(), 2) << "above and below the page";
    click(backs.constLast());
    ASSERT_TRUE(waitUntil([&] { return homeButton("Storefront Information") != nullptr; }));

    // This test scripts a page only for the storefront information, so the album review
    // information has to end in the error text.
    click(homeButton("Album Review Information"));
    ASSERT_TRUE(waitUntil([&] {
        for (const QLabel *shown : panel()->findChildren<QLabel *>()) {
            // Only the beginning of the text is compared, so whatever follows it may change
            // without breaking the test.
            if (shown->isVisible()
                && shown->text().startsWith(
                    "<html><strong><font size=+1><br>There was a problem connecting to the "
                    "Internet to load the Album Review Overview. <br><br>"))
                return true;
        }
        return false;
    }));
    EXPECT_EQ(warnings.seen(), 0);
}

} // namespace
} // namespace orvella::test
