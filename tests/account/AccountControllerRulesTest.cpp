/*
 * Pins down the rules of account registration: the form checks, the plan list and its labels, the
 * web address and the payment choices. Controllers work on a RegistrationDataModel that the test
 * makes and fills, so a case starts from a known state and can look into the model afterwards.
 * Parsers, labels and validators are static and are called without a model.
 */
#include "account/BillingInfoController.h"
#include "account/NewAccountSetupController.h"
#include "account/RegistrationDataModel.h"
#include "account/StorefrontOptionsController.h"

#include "support/FakeStorefront.h"

#include <QDate>

#include <gtest/gtest.h>

namespace orvella {
namespace {

using test::FakeStorefront;

// A new-account form that passes every local check.
QMap<QString, QString> validForm()
{
    return {{"FirstName", "Ann"},
            {"LastName", "Lee"},
            {"StudioName", "Lee Studio"},
            {"PhoneNumber", "(212) 555-0100"},
            {"AddressLine1", "1 Main St"},
            {"City", "Albany"},
            {"State", "NY"},
            {"ZipCode", "12207"},
            {"WebSite", ""},
            {"EmailAddress", "ann@lee.com"},
            {"ConfirmedEmailAddress", "ann@lee.com"},
            {"Password", "secret1"},
            {"ConfirmedPassword", "secret1"}};
}

TEST(NewAccountSetupControllerTest, TheLocalChecksRefuseWithTheirTitlesInOrder)
{
    struct Case
    {
        const char *key;
        QString value;
        QString title; // null: passes
    };
    // The order shows where one value breaks two rules: ann@leecom also differs from the confirmed
    // address, yet the format is reported, and abc12 also differs from the confirmed password, yet
    // the length is. With its blanks that password has seven characters and without them five, so
    // outer blanks do not count towards the length; the padded secret1 shows that they do not
    // count in the comparison either.
    const std::vector<Case> cases = {
        {"WebSite", "", QString()},
        {"FirstName", "", "Enter all fields"},
        {"ConfirmedPassword", "", "Enter all fields"},
        {"PhoneNumber", "(212) 555-010", "Enter VALID phone number"},
        {"PhoneNumber", "(212) 555-0100", QString()},
        {"State", "N.Y.", "Invalid State"},
        {"State", "ny", QString()},
        {"EmailAddress", "ann@leecom", "Enter valid email address"},
        {"EmailAddress", "ann.lee.com", "Enter valid email address"},
        {"ConfirmedEmailAddress", "ann@lee.org", "Mismatched email address"},
        {"Password", " abc12 ", "Must be 6 characters"},
        {"ConfirmedPassword", " secret1 ", QString()},
        {"ConfirmedPassword", "secret2", "Mismatched password"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.key) + "=" + c.value.toStdString());
        RegistrationDataModel model;
        NewAccountSetupController controller(model);
        QMap<QString, QString> form = validForm();
        form.insert(QLatin1String(c.key), c.value);
        controller.saveAllTextfields(form);
        QString warning;
        EXPECT_EQ(controller.localCheck(&warning), c.title);
        // The model keeps the value as typed, outer blanks included, even when the check refuses
        // it.
        EXPECT_EQ(model.getCustomerData(QLatin1String(c.key)), c.value);
    }
}

TEST(StorefrontOptionsControllerTest, PlansAreReadFromTheReplyItems)
{
    // One separator is written ||* instead of |*|, and enabled must still come out as a field of
    // its own. The note has no value after its equals sign and is expected to be left out.
    const QMap<QString, QString> properties
        = {{"success", "true"},
           {"2",
            "plan_name=Monthly|*|monthly_fee=19.95|*|prorated_fee=9.50||*enabled=true|*|promotion=false|*|"
            "note="},
           {"1", FakeStorefront::planText({{"plan_name", "Per Image"}, {"per_image_fee", "5"}})}};
    const std::optional<RegistrationDataModel::PricingPlans> plans
        = StorefrontOptionsController::plansFromProperties(properties);
    ASSERT_TRUE(plans);
    EXPECT_EQ(plans->keys(), QStringList({"1", "2"}));
    const QMap<QString, QString> monthly = plans->value("2");
    EXPECT_EQ(monthly.value("monthly_fee"), "19.95");
    EXPECT_EQ(monthly.value("enabled"), "true");
    EXPECT_FALSE(monthly.contains("note"));
    EXPECT_EQ(plans->value("1").value("plan_name"), "Per Image");

    // A reply marked as failed gives no plans, even though it carries a plan entry.
    EXPECT_FALSE(
        StorefrontOptionsController::plansFromProperties({{"success", "false"}, {"2", "plan_name=x"}}));
}

TEST(StorefrontOptionsControllerTest, PlanLabelsShowTheFeeEnabledPlansOnly)
{
    const auto plan = [](const QString &name,
                         const QString &feeField,
                         const QString &fee,
                         const QString &enabled,
                         const QString &promotion) {
        return QMap<QString, QString>{
            {"plan_name", name}, {feeField, fee}, {"enabled", enabled}, {"promotion", promotion}};
    };
    RegistrationDataModel::PricingPlans plans;
    plans.insert("5", plan("Partner", "monthly_fee", "9.95", "true", "false"));
    plans.insert("6", plan("Partner Plus", "monthly_fee", "29.95", "false", "false"));
    plans.insert("2", plan("Studio", "monthly_fee", "19.95", "true", "true"));
    plans.insert("1", plan("Per Image", "per_image_fee", "5", "true", "false"));
    plans.insert(
        "7",
        QMap<QString, QString>{{"plan_name", "No Fee Field"}, {"enabled", "true"}, {"promotion", "false"}});

    EXPECT_EQ(StorefrontOptionsController::planLabel("5", plans), QString("<html>Partner  ($9.95/month)"));
    // A disabled plan gives nullopt, which differs from the string returned for a plan without a
    // fee or for an unknown id such as 4.
    EXPECT_EQ(StorefrontOptionsController::planLabel("6", plans), std::nullopt);
    EXPECT_EQ(
        StorefrontOptionsController::planLabel("2", plans),
        QString(
            "<html>Studio  ($19.95/month)<font size=3 color=green><strong>  ** Limited Time Promotion! **"));
    // The fee field chooses the wording: monthly_fee is shown as dollars a month, per_image_fee as
    // cents an image.
    EXPECT_EQ(StorefrontOptionsController::planLabel("1", plans),
              QString("<html>Per Image  (5 cents/image)"));
    EXPECT_EQ(StorefrontOptionsController::planLabel("7", plans), QString(""));
    EXPECT_EQ(StorefrontOptionsController::planLabel("4", plans), QString(""));
}

TEST(StorefrontOptionsControllerTest, HomepageNamesPassOnlyWithoutBlanksAndSpecialCharacters)
{
    struct Case
    {
        QString name;
        QString title;
    };
    // A blank has its own title, apart from the special characters. The underscore is refused
    // while the hyphen passes, and a letter outside ASCII such as the last one of café passes too.
    const std::vector<Case> cases = {
        {"", "Enter Web Address"},
        {"my studio", "No Spaces"},
        {"my.studio", "No Special Characters"},
        {"my\\studio", "No Special Characters"},
        {"my\"studio", "No Special Characters"},
        {"my`studio", "No Special Characters"},
        {"my_studio", "No Special Characters"},
        {"my-studio2", QString()},
        {QString::fromUtf8("café"), QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        QString warning;
        EXPECT_EQ(StorefrontOptionsController::addressProblem(c.name, &warning), c.title);
    }
    QString warning;
    StorefrontOptionsController::addressProblem("a&b", &warning);
    // The returned title is short; this longer text goes out through the pointer. It is HTML,
    // hence the entities for the angle brackets, and the four backslashes in the literal are two
    // in the text.
    EXPECT_EQ(warning,
              QString("<html>Your web address cannot contain any of <p>the following characters: <p><p><b>"
                      " ! @ # $ % ^ & * ( ) _ + = ~ ` [ ] { } | \" ' : ; ? / &lt; &gt; . \\\\ "));
}

TEST(StorefrontOptionsControllerTest, TheAddressIsProposedFromTheChosenNameOrTheWebsite)
{
    struct Case
    {
        QString website;
        QString chosen;
        QString proposed;
    };
    const std::vector<Case> cases = {
        {"www.leestudio.com", QString(), "leestudio"},
        {"leestudio.com", QString(), "leestudio"},
        {"a.b.c.d", QString(), ""},
        {QString(), QString(), ""},
        {"www.leestudio.com", "annlee", "annlee"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.website.toStdString());
        RegistrationDataModel model;
        // A null string means the entry is not set at all, which tests a model without it.
        if (!c.website.isNull())
            model.setCustomerData("WebSite", c.website);
        StorefrontOptionsController controller(model);
        if (!c.chosen.isNull())
            controller.setChosenStorefrontHomepage(c.chosen);
        EXPECT_EQ(controller.proposedAddress(), c.proposed);
    }
}

TEST(BillingInfoControllerTest, OnlySixteenDigitsAreACardNumber)
{
    // One digit short, one too many, then a blank and a hyphen in the place of a digit: separators
    // are not stripped before counting.
    for (const char *number :
         {"411111111111111", "41111111111111111", "4111 11111111111", "4111-11111111111", ""})
        EXPECT_FALSE(BillingInfoController::isValidCardNumber(QLatin1String(number))) << number;
    EXPECT_TRUE(BillingInfoController::isValidCardNumber("4111111111111111"));
}

TEST(BillingInfoControllerTest, FeesComeFromTheChosenPlanAndYearsNeverLieInThePast)
{
    RegistrationDataModel model;
    BillingInfoController controller(model);
    // No plan is chosen yet. The controller looks into the model at the time of the call, so the
    // plan set below is seen without making a new controller.
    EXPECT_EQ(controller.getTotalAndProratedFee(), QStringList({"0.00", "0.00"}));
    model.setAllPricingPlanData(
        {{"2", {{"plan_name", "Studio"}, {"monthly_fee", "19.95"}, {"prorated_fee", "9.50"}}}});
    // The choice is the plan's key in the pricing data, not its name.
    model.setCustomerData("ChosenBillingPlan", "2");
    EXPECT_EQ(controller.getTrueSelectedPlanName(), "Studio");
    EXPECT_EQ(controller.getTotalAndProratedFee(), QStringList({"19.95", "9.50"}));

    // The date is passed in, so the result does not hang on the clock. Even on the last day of
    // 2026 that year is still offered, with five more after it.
    EXPECT_EQ(BillingInfoController::yearChoices(QDate(2026, 12, 31)),
              QStringList({"2026", "2027", "2028", "2029", "2030", "2031"}));
    EXPECT_EQ(BillingInfoController::monthChoices().first(), "01");
    EXPECT_EQ(BillingInfoController::monthChoices().last(), "12");
}

} // namespace
} // namespace orvella
