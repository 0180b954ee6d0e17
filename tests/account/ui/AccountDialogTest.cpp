#include "account/ui/AccountDialogTest.h"

#include "base/settings/PhotographerAccount.h"
#include "base/settings/SystemPreferences.h"
#include "storefront/WebAlbumPreferences.h"
#include "widgets/HyperLinkButton.h"

#include "support/EventWait.h"
#include "support/UiDriver.h"

#include <QAbstractButton>
#include <QDialog>
#include <QLabel>

#include <gtest/gtest.h>

namespace orvella::test {

void AccountDialogTest::SetUp()
{
    TempHomeTest::SetUp();
    ASSERT_TRUE(store.server.isListening()) << store.server.errorString().toStdString();
    store.server.serveMakerServices();
    credentials = std::make_shared<MemoryCredentialStore>();
    SystemPreferences::setCredentialStore(credentials);
    PhotographerAccount::setPhotographerID(QString(""));
    WebAlbumPreferences::reloadPreferences();
    owner = std::make_unique<QWidget>();
    owner->setWindowTitle(QStringLiteral("Owner"));
    owner->resize(1000, 800);
    owner->show();
}

void AccountDialogTest::TearDown()
{
    m_manager.reset();
    owner.reset();
    PhotographerAccount::setPhotographerID(QString(""));
    EXPECT_EQ(threadWarnings.seen(), 0);
    TempHomeTest::TearDown();
}

RegistrationManager &AccountDialogTest::open(const QString &process)
{
    m_manager = std::make_unique<RegistrationManager>(owner.get(), process);
    m_manager->start();
    return *m_manager;
}

bool AccountDialogTest::waitForEnd() const
{
    return waitUntil([this] { return m_manager->getCloseSynchronizer().isClosed(); });
}

QLineEdit *AccountDialogTest::fieldNamed(const QWidget *root, const QString &name)
{
    for (QLineEdit *field : root->findChildren<QLineEdit *>(name)) {
        if (field->isVisible())
            return field;
    }
    return nullptr;
}

void AccountDialogTest::type(const QWidget *root, const QString &name, const QString &text)
{
    QLineEdit *field = fieldNamed(root, name);
    ASSERT_NE(field, nullptr) << name.toStdString();
    ASSERT_TRUE(waitUntil([field] { return field->isEnabled(); }));
    typeInto(field, text);
}

std::size_t AccountDialogTest::shownCount(const QString &title)
{
    return ScriptedUser::current().shownTitled(title).size();
}

bool AccountDialogTest::waitForShown(const QString &title, std::size_t times)
{
    return waitUntil([&] { return shownCount(title) >= times; });
}

void AccountDialogTest::clickLink(const QWidget *root, const QString &text)
{
    // The link has no meta-object of its own: found among the labels.
    for (QLabel *label : root->findChildren<QLabel *>()) {
        auto *link = dynamic_cast<HyperLinkButton *>(label);
        if (link && link->linkText() == text && link->isVisible()) {
            click(link);
            return;
        }
    }
    ADD_FAILURE() << "no link " << text.toStdString();
}

void AccountDialogTest::offerPlans()
{
    const auto plan
        = [](const QString &name, const QString &feeField, const QString &fee, const QString &enabled) {
              return FakeStorefront::planText({{"plan_name", name},
                                               {feeField, fee},
                                               {"prorated_fee", "9.50"},
                                               {"promotion", "false"},
                                               {"enabled", enabled}});
          };
    store.setXmlServiceReply("get_all_storefront_pricing_plans",
                             {{"success", "true"},
                              {"5", plan("Partner", "monthly_fee", "9.95", "true")},
                              {"6", plan("Partner Plus", "monthly_fee", "29.95", "false")},
                              {"2", plan("Studio", "monthly_fee", "19.95", "true")},
                              {"7", FakeStorefront::planText({{"plan_name", "Odd"}, {"enabled", "true"}})},
                              {"1", plan("Per Image", "per_image_fee", "5", "true")}});
}

void AccountDialogTest::reachPlanScreen()
{
    store.setAccountCreation(QStringLiteral("42"));
    const QList<QPair<QString, QString>> form = {{"FirstName", "Ann"},
                                                 {"LastName", "Lee"},
                                                 {"StudioName", "Lee Studio"},
                                                 {"PhoneNumber", "(212) 555-0100"},
                                                 {"AddressLine1", "1 Main St"},
                                                 {"City", "Albany"},
                                                 {"State", "NY"},
                                                 {"ZipCode", "12207"},
                                                 {"WebSite", "www.leestudio.com"},
                                                 {"EmailAddress", "ann@lee.com"},
                                                 {"ConfirmedEmailAddress", "ann@lee.com"},
                                                 {"Password", "secret1"},
                                                 {"ConfirmedPassword", "secret1"}};
    for (const auto &[key, value] : form)
        type(dialog(), key, value);
    clickButton(dialog(), QStringLiteral("Continue Orvella Setup >"));
    ASSERT_TRUE(waitUntil([this] {
        return m_manager->state() == QLatin1String(RegistrationManager::FULL_PROCESS_STEP2)
               && findButton(dialog(), QStringLiteral("Next >"));
    }));
}

QString AccountDialogTest::shownTexts() const
{
    QStringList texts;
    for (const QLabel *label : dialog()->findChildren<QLabel *>()) {
        if (label->isVisible())
            texts.append(label->text());
    }
    for (const QAbstractButton *button : dialog()->findChildren<QAbstractButton *>()) {
        if (button->isVisible())
            texts.append(shownText(button->text()));
    }
    return texts.join(QLatin1Char('\n'));
}

} // namespace orvella::test
