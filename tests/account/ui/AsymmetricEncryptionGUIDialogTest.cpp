#include "account/ui/AsymmetricEncryptionGUIDialog.h"

#include "support/EventWait.h"
#include "support/FakeStorefront.h"
#include "support/LogCapture.h"
#include "support/QtThreadWarnings.h"
#include "support/RecordingPageView.h"
#include "support/ScriptedUser.h"
#include "support/StorefrontReplies.h"
#include "support/TempHomeTest.h"
#include "support/UiDriver.h"

#include "base/WaitClock.h"
#include "base/settings/PhotographerAccount.h"
#include "browser/Browser.h"
#include "storefront/WebAlbumPreferences.h"
#include "storefront/ui/WebAlbumManager.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>

#include <gtest/gtest.h>

namespace orvella::test {
namespace {

// The card-data dialog over a storefront screen whose service page panel shows a recording view,
// against the fake service, with the stored login of account 77; the account dialog is a stand-in.
class AsymmetricEncryptionGUIDialogTest : public TempHomeTest
{
protected:
    static inline const QString kAlbumReview = QStringLiteral("/album_review_api.php");
    static inline const QString kStorefrontApi = QStringLiteral("/storefront_api.php");
    // The digest of "secret".
    static inline const QString kDigest = QStringLiteral("5ebe2294ecd0e0f08eab7690d2a6ee69");
    void SetUp() override
    {
        TempHomeTest::SetUp();
        ASSERT_TRUE(store.server.isListening());
        store.server.serveMakerServices();
        store.serveSiteRoot();
        store.setCurrentEvents(QStringLiteral("1"));
        ASSERT_TRUE(FakeStorefront::storeLogin("77", "me@studio.example", kDigest));
        answer(kAlbumReview, "verify_login", {"decline"});
        answer(kStorefrontApi, "upload_ppk", {"success"});
        answer(kStorefrontApi, "upload_pk", {"success"});

        window.resize(900, 700);
        manager = std::make_unique<WebAlbumManager>(&window);
        manager->setAccountDialog([this](QWidget *, const QRect &, const QString &process) {
            opened.append(process);
            return dialogOutcome;
        });
        manager->setSessionID(QStringLiteral("PHPSESSID=s42"));
        Browser::Options options;
        options.clock = &clock;
        options.makeView = [](Browser &, const QString &) {
            auto *view = new RecordingPageView;
            return Browser::View{view, view};
        };
        panel = std::make_unique<Browser>(
            *manager, QStringLiteral("browser_page_welcome_screen"), QStringList(), options);
        window.show();
    }

    void TearDown() override
    {
        panel.reset();
        manager.reset();
        PhotographerAccount::setPhotographerID(QStringLiteral(""));
        TempHomeTest::TearDown();
    }

    void answer(const QString &path, const char *function, const QStringList &lines)
    {
        store.server.setFunctionReply(path, QString::fromLatin1(function), StorefrontReplies::body(lines));
    }
    QList<FakeWebServer::Request> asked(const QString &path, const char *function) const
    {
        return store.functionRequests(path, QString::fromLatin1(function));
    }

    // Opens the dialog; the script runs once its window shows, and the close box closes the
    // window afterwards when it is still open.
    std::unique_ptr<AsymmetricEncryptionGUIDialog> open(const char *mode,
                                                        const QString &title,
                                                        const std::function<void(QDialog &)> &script,
                                                        const QString &orderId = QString(),
                                                        const QString &record = QString())
    {
        const std::unique_ptr<WindowWatch> watch = whenWindowShows(title, [&](QWidget *shown) {
            auto *dialog = qobject_cast<QDialog *>(shown);
            ASSERT_NE(dialog, nullptr);
            script(*dialog);
            if (dialog->isVisible())
                dialog->close();
        });
        auto dialog = std::make_unique<AsymmetricEncryptionGUIDialog>(
            &window, QString::fromLatin1(mode), orderId, record, &panel->getKit());
        shownWindow = watch->fired();
        return dialog;
    }

    static QWidget *button(const QDialog &dialog, const QString &caption)
    {
        return findByToolTip(&dialog, caption);
    }
    static QLineEdit *field(const QDialog &dialog) { return dialog.findChild<QLineEdit *>(); }
    static void toPasswordScreen(QDialog &dialog)
    {
        click(button(dialog, "I Understand"));
        ASSERT_TRUE(waitUntil([&] { return field(dialog) && field(dialog)->isVisible(); }));
    }
    static bool shown(const char *title)
    {
        return !ScriptedUser::current().shownTitled(QString::fromLatin1(title)).empty();
    }
    static QStringList labels(const QDialog &dialog)
    {
        QStringList texts;
        for (const QLabel *label : dialog.findChildren<QLabel *>()) {
            if (label->isVisible())
                texts.append(label->text());
        }
        return texts;
    }

    FakeStorefront store;
    QWidget window;
    WaitClock clock{WaitClock::Kind::Manual};
    std::unique_ptr<WebAlbumManager> manager;
    std::unique_ptr<Browser> panel;
    QStringList opened;
    AccountDialogOutcome dialogOutcome;
    bool shownWindow = false;
};

TEST_F(AsymmetricEncryptionGUIDialogTest, TheCloseBoxOnEitherScreenOfTheKeySetUpLeavesItIncomplete)
{
    for (const bool onPasswordScreen : {false, true}) {
        SCOPED_TRACE(onPasswordScreen ? "password screen" : "instructions");
        const auto dialog = open("create_key", "Customer Credit Card Setup", [&](QDialog &card) {
            EXPECT_EQ(card.size(), QSize(440, 375));
            EXPECT_TRUE(card.isModal());
            if (onPasswordScreen)
                toPasswordScreen(card);
        });
        EXPECT_TRUE(shownWindow);
        EXPECT_FALSE(dialog->isDialogCompleted());
    }
    EXPECT_TRUE(asked(kAlbumReview, "verify_login").isEmpty());
}

TEST_F(AsymmetricEncryptionGUIDialogTest, ThePasswordCheckOfTheKeySetUpByItsAnswers)
{
    QtThreadWarnings warnings;
    const struct
    {
        const char *name;
        QString accountId;
        QString password;
        bool pressEnter;
        QStringList userIdReply;
        QStringList verifyReply;
        FakeWebServer::Reply privateKeyReply;
        const char *message; // null: none
        bool keysSent;
        bool completed;
    } cases[] = {
        {"an empty password",
         "77",
         "   ",
         false,
         {},
         {"accept"},
         StorefrontReplies::reply({"success"}),
         "Enter Password",
         false,
         false},
        {"an unknown user",
         "",
         "secret",
         false,
         {"decline"},
         {"accept"},
         StorefrontReplies::reply({"success"}),
         "Incorrect Username",
         false,
         false},
        {"a wrong password",
         "77",
         "wrong",
         false,
         {},
         {"decline"},
         StorefrontReplies::reply({"success"}),
         "Incorrect Password",
         false,
         false},
        {"the right password",
         "77",
         " secret ",
         false,
         {},
         {"accept"},
         StorefrontReplies::reply({"success"}),
         nullptr,
         true,
         true},
        {"Enter submits",
         "",
         "secret",
         true,
         {"accept", "77"},
         {"accept"},
         StorefrontReplies::reply({"success"}),
         nullptr,
         true,
         true},
        {"a failed upload",
         "77",
         "secret",
         false,
         {},
         {"accept"},
         FakeWebServer::Reply{500, "down", "text/plain", {}},
         "Encryption Error",
         false,
         false},
    };
    ScriptedUser::current().answer("Incorrect Password", {1, false, QString()});
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedUser::install()->answer("Incorrect Password", {1, false, QString()});
        PhotographerAccount::setPhotographerID(c.accountId);
        answer(kAlbumReview, "get_user_id", c.userIdReply);
        answer(kAlbumReview, "verify_login", c.verifyReply);
        store.server.setFunctionReply(kStorefrontApi, "upload_ppk", c.privateKeyReply);
        const qsizetype checksBefore = asked(kAlbumReview, "verify_login").size();
        const qsizetype keysBefore = asked(kStorefrontApi, "upload_pk").size();
        const qsizetype privateBefore = asked(kStorefrontApi, "upload_ppk").size();
        LogCapture log;
        const auto dialog = open("create_key", "Customer Credit Card Setup", [&](QDialog &card) {
            toPasswordScreen(card);
            typeInto(field(card), c.password);
            if (c.pressEnter)
                pressKey(field(card), Qt::Key_Return);
            else
                click(button(card, "Submit Password"));
            if (c.message) {
                ASSERT_TRUE(waitUntil([&] { return shown(c.message); }));
                ASSERT_TRUE(waitForWindowGone("Please Wait..", 30000));
                EXPECT_TRUE(card.isVisible()) << "the dialog stays for another try";
                EXPECT_EQ(field(card)->text(), c.password) << "the typed text stays";
            } else {
                ASSERT_TRUE(waitUntil([&] { return !card.isVisible(); }));
            }
        });
        EXPECT_EQ(dialog->isDialogCompleted(), c.completed);
        EXPECT_EQ(asked(kAlbumReview, "verify_login").size() > checksBefore,
                  QString(c.name) != "an empty password" && QString(c.name) != "an unknown user");
        EXPECT_EQ(asked(kStorefrontApi, "upload_pk").size() > keysBefore, c.keysSent);
        if (c.keysSent) {
            EXPECT_EQ(asked(kAlbumReview, "verify_login").constLast().queryValue("parameters"),
                      "77|*|" + kDigest)
                << "the trimmed password's digest";
            const FakeWebServer::Request privateKey = asked(kStorefrontApi, "upload_ppk").constLast();
            EXPECT_EQ(privateKey.queryValue("parameters"), "77|*|" + kDigest);
            EXPECT_GT(privateKey.body.size(), 8);
            EXPECT_EQ(asked(kStorefrontApi, "upload_ppk").size(), privateBefore + 1)
                << "the protected key goes first";
        }
        if (QString(c.name) == "a wrong password") {
            const auto question = ScriptedUser::current().shownTitled("Incorrect Password").front();
            EXPECT_EQ(question.buttons, (QStringList{"Send New Password", "Try Again"}));
            EXPECT_EQ(question.message.initialButton, 1);
        }
        EXPECT_EQ(log.text().find("secret"), std::string::npos) << "no password in the log";
        EXPECT_EQ(log.text().find(kDigest.toStdString()), std::string::npos) << "no digest in the log";
    }
    EXPECT_EQ(warnings.seen(), 0);
}

TEST_F(AsymmetricEncryptionGUIDialogTest,
       SendNewPasswordResetsItRunsThePasswordProcessThenMakesKeysAndResetsTheSession)
{
    ScriptedUser::current().answer("Incorrect Password", {0, false, QString()});
    answer(kAlbumReview, "reset_account_password", {"success", "me@studio.example"});
    store.server.setReply("/index_phov.php", QByteArray("done"));
    dialogOutcome.completed = true;
    dialogOutcome.newPassword = QStringLiteral("fresh one");
    const auto dialog = open("create_key", "Customer Credit Card Setup", [&](QDialog &card) {
        toPasswordScreen(card);
        typeInto(field(card), "forgotten");
        click(button(card, "Submit Password"));
        ASSERT_TRUE(waitUntil([&] { return !card.isVisible(); }));
    });
    EXPECT_TRUE(dialog->isDialogCompleted());
    EXPECT_EQ(dialog->getEnteredPassword(), "fresh one");
    ASSERT_TRUE(shown("Password Reset"));
    EXPECT_EQ(ScriptedUser::current().shownTitled("Password Reset").front().message.text,
              "<html>Your password has been reset and emailed to: <p><p>me@studio.example");
    EXPECT_EQ(asked(kAlbumReview, "reset_account_password").constLast().queryValue("parameters"),
              "me@studio.example");
    EXPECT_EQ(opened, QStringList{"partial_process_change_password"});
    EXPECT_EQ(asked(kStorefrontApi, "upload_pk").size(), 1);
    QStringList resets;
    for (const FakeWebServer::Request &request : store.server.requests("/index_phov.php")) {
        if (request.header("User-Agent").isEmpty() && request.query.startsWith("man_reset_pass_"))
            resets.append(QString::fromUtf8(request.query));
    }
    EXPECT_EQ(resets, QStringList{"man_reset_pass_82730=set16594&PHPSESSID=s42"});
}

TEST_F(AsymmetricEncryptionGUIDialogTest, ThePasswordPromptTakesTheTextByEnterOrSubmitAndTheCloseBoxRefusesIt)
{
    const struct
    {
        const char *name;
        int how; // 0 Enter, 1 Submit, 2 close box
        bool completed;
    } cases[] = {{"Enter", 0, true}, {"Submit", 1, true}, {"the close box", 2, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto dialog = open("ask_for_password", "Enter Password", [&](QDialog &card) {
            EXPECT_EQ(card.size(), QSize(440, 315));
            typeInto(field(card), "card pass");
            EXPECT_EQ(field(card)->echoMode(), QLineEdit::Password);
            if (c.how == 0)
                pressKey(field(card), Qt::Key_Return);
            else if (c.how == 1)
                click(button(card, "Submit"));
        });
        EXPECT_EQ(dialog->isDialogCompleted(), c.completed);
        EXPECT_EQ(dialog->getEnteredPassword(), "card pass");
    }
    EXPECT_TRUE(store.server.requests(kAlbumReview).isEmpty()) << "the prompt checks nothing";
}

TEST_F(AsymmetricEncryptionGUIDialogTest, TheBillingDisplayShowsTheRecordAndTheAddressesItHas)
{
    FakeStorefront::OrderAddresses sameName;
    sameName.shippingFirstName = sameName.billingFirstName;
    FakeStorefront::OrderAddresses sameStreet;
    sameStreet.shippingStreet = sameStreet.billingStreet;
    const struct
    {
        const char *name;
        QString record;
        QStringList details;
        bool window;
        bool cvv2;
        bool shipping;
        bool notFound;
    } cases[] = {
        {"three fields",
         "4111111111111111|*|12/2027|*|Brand",
         FakeStorefront::orderShippingBillingLines({}),
         true,
         false,
         true,
         false},
        {"four fields",
         " 4111111111111111|*|12/2027|*|Brand|*|123 ",
         FakeStorefront::orderShippingBillingLines({}),
         true,
         true,
         true,
         false},
        {"the billing first name",
         "4111111111111111|*|12/2027|*|Brand",
         FakeStorefront::orderShippingBillingLines(sameName),
         true,
         false,
         false,
         false},
        {"the billing street",
         "4111111111111111|*|12/2027|*|Brand",
         FakeStorefront::orderShippingBillingLines(sameStreet),
         true,
         false,
         false,
         false},
        {"two fields",
         "4111111111111111|*|12/2027",
         FakeStorefront::orderShippingBillingLines({}),
         true,
         false,
         false,
         true},
        {"thirteen lines",
         "4111111111111111|*|12/2027|*|Brand",
         FakeStorefront::orderShippingBillingLines({}).mid(0, 13),
         false,
         false,
         false,
         true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedUser::install();
        store.setOrderShippingBillingInfo(c.details);
        QStringList texts;
        const auto dialog = open(
            "display_billing_info",
            "Billing Information",
            [&](QDialog &card) { texts = labels(card); },
            QStringLiteral("1001"),
            c.record);
        EXPECT_EQ(shownWindow, c.window);
        if (c.notFound) {
            EXPECT_TRUE(waitUntil([] { return shown("Error"); }));
        }
        if (!c.window)
            continue;
        if (QString(c.name) == "two fields") {
            EXPECT_TRUE(texts.isEmpty()) << texts.join(" | ").toStdString();
            continue;
        }
        EXPECT_TRUE(texts.contains("<html><font size=5><strong>Billing Information"));
        EXPECT_TRUE(texts.contains("<html><font size=4>Brand"));
        EXPECT_TRUE(texts.contains("<html><font size=4>4111111111111111"));
        EXPECT_TRUE(texts.contains("<html><font size=4>12/2027"));
        EXPECT_EQ(texts.contains("<html><font size=4><strong>CVV2: "), c.cvv2);
        EXPECT_EQ(texts.contains("<html><font size=4>123"), c.cvv2);
        EXPECT_TRUE(texts.contains("<html><font size=4>Springfield, IL 62701"));
        EXPECT_TRUE(texts.contains("<html><font size=4>ann@example.com"));
        EXPECT_EQ(texts.contains("<html><font size=4><strong>Shipping Info: "), c.shipping);
        EXPECT_EQ(texts.contains("<html><font size=4>Dayton, OH 45402"), c.shipping);
        EXPECT_EQ(store.functionRequests("/phov_api.php", "get_order_shipping_billing_info")
                      .constLast()
                      .queryValue("parameters"),
                  "1001");
    }
}

TEST_F(AsymmetricEncryptionGUIDialogTest, TheBillingDisplayClosesByEscapeOrItsCloseBox)
{
    store.setOrderShippingBillingInfo(FakeStorefront::orderShippingBillingLines({}));
    const struct
    {
        const char *name;
        std::function<void(QDialog &)> leave;
    } cases[] = {
        {"Escape", [](QDialog &card) { pressKey(card.focusWidget() ? card.focusWidget() : &card, Qt::Key_Escape); }},
        {"the close box", [](QDialog &card) { card.close(); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        bool closed = false;
        open(
            "display_billing_info",
            "Billing Information",
            [&](QDialog &card) {
                c.leave(card);
                closed = !card.isVisible();
            },
            QStringLiteral("1001"),
            QStringLiteral("4111111111111111|*|12/2027|*|Brand"));
        EXPECT_TRUE(shownWindow);
        EXPECT_TRUE(closed);
    }
}

TEST_F(AsymmetricEncryptionGUIDialogTest,
       RecordsSplitAtEveryBarAndStarAndDetailsAreTheTextAfterTheFirstEquals)
{
    EXPECT_EQ(AsymmetricEncryptionGUIDialog::splitRecord(" 4111|*|12/27|*|Visa|*|1*2 "),
              (QStringList{"4111", "12/27", "Visa", "1", "2"}));
    EXPECT_TRUE(AsymmetricEncryptionGUIDialog::splitRecord("|*||*|").isEmpty());
    EXPECT_EQ(AsymmetricEncryptionGUIDialog::getBillingShippingValue("city=a=b"), "a=b");
    EXPECT_EQ(AsymmetricEncryptionGUIDialog::getBillingShippingValue("no value"), "");
}

} // namespace
} // namespace orvella::test
