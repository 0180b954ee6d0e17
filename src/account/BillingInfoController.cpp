/*
 * Reads the chosen plan and its fees out of the shared registration model and writes the card and
 * today's amount back into it. The plan id stored under "ChosenBillingPlan" is the key into the
 * pricing table, so the name and fees are only found once the plan step has filled both. Continue,
 * back and cancel leave as signals under the one sender name.
 */
#include "account/BillingInfoController.h"

#include "account/AccountOutcome.h"
#include "account/RegistrationDataModel.h"
#include "base/PlainText.h"
#include "base/UiUtils.h"
#include "base/UserDialogs.h"

namespace orvella {

BillingInfoController::BillingInfoController(RegistrationDataModel &model, QObject *parent)
    : QObject(parent)
    , m_model(model)
{}

QString BillingInfoController::getBillingPlan() const
{
    const QString plan = m_model.getCustomerData(QStringLiteral("ChosenBillingPlan"));
    return orEmpty(plan);
}

QString BillingInfoController::getTrueSelectedPlanName() const
{
    // An unknown plan id yields an empty row, and a row without a name yields the empty string, so
    // neither needs a check.
    return m_model.getAllPricingPlanData()
        .value(getBillingPlan())
        .value(QStringLiteral("plan_name"), QStringLiteral(""));
}

QStringList BillingInfoController::getTotalAndProratedFee() const
{
    // Held in a local so that the iterator below stays valid until the return.
    const auto plans = m_model.getAllPricingPlanData();
    const auto plan = plans.constFind(getBillingPlan());
    const QString zero = QStringLiteral("0.00");
    // Both fees or neither: a plan with a monthly fee of "30.00" but no prorated one still gives
    // "0.00" twice.
    if (plan == plans.cend() || !plan->contains(QStringLiteral("monthly_fee"))
        || !plan->contains(QStringLiteral("prorated_fee")))
        return {zero, zero};
    return {plan->value(QStringLiteral("monthly_fee")), plan->value(QStringLiteral("prorated_fee"))};
}

void BillingInfoController::setTodaysFee(const QString &amount)
{
    m_model.setCustomerData(QStringLiteral("BillingAmount"), amount);
}

void BillingInfoController::saveAllBillingFields(const Card &card)
{
    m_model.setCustomerData(QStringLiteral("CCCardType"), card.type);
    m_model.setCustomerData(QStringLiteral("CCNum"), card.number);
    m_model.setCustomerData(QStringLiteral("CCExpirationMonth"), card.month);
    m_model.setCustomerData(QStringLiteral("CCExpirationYear"), card.year);
}

bool BillingInfoController::isValidCardNumber(const QString &number)
{
    if (number.size() != 16)
        return false;
    // Compared with the ASCII digits, since QChar::isDigit would also take digits of other
    // scripts. "1234 5678 9012 3456" has already failed above with its 19 characters.
    for (const QChar c : number) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return true;
}

bool BillingInfoController::isMonthlyPlan(const QString &planId)
{
    // Ids are compared as text, so "02" is not plan "2".
    return planId == QLatin1String("2") || planId == QLatin1String("7") || planId == QLatin1String("5")
           || planId == QLatin1String("6");
}

QStringList BillingInfoController::monthChoices()
{
    QStringList months;
    for (int month = 1; month <= 12; ++month)
        months.append(QStringLiteral("%1").arg(month, 2, 10, QLatin1Char('0')));
    return months;
}

QStringList BillingInfoController::yearChoices(const QDate &today)
{
    QStringList years;
    for (int year = today.year(); year <= today.year() + 5; ++year)
        years.append(QString::number(year));
    return years;
}

void BillingInfoController::checkBillingInfoInput(const Card &card)
{
    // Saved before the check, so the model also holds a number that is then refused. A refusal
    // announces no outcome.
    saveAllBillingFields(card);
    if (isValidCardNumber(card.number)) {
        Q_EMIT propertyChange(QLatin1String(CHANGE_CREDIT_CARD), QLatin1String(AccountOutcome::CONTINUE));
        return;
    }
    UiUtils::showMessageLater(
        m_owner,
        QStringLiteral("<html>Please enter a valid credit card number,<p>excluding spaces and "
                       "dashes."),
        QStringLiteral("Enter VALID credit card number"),
        UserDialogs::WARNING_MESSAGE);
}

void BillingInfoController::goBack()
{
    Q_EMIT propertyChange(QLatin1String(CHANGE_CREDIT_CARD), QLatin1String(AccountOutcome::GOBACK));
}

void BillingInfoController::cancel()
{
    Q_EMIT propertyChange(QLatin1String(CHANGE_CREDIT_CARD), QLatin1String(AccountOutcome::CANCELLED));
}

} // namespace orvella
