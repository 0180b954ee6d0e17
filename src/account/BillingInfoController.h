#pragma once

#include <QDate>
#include <QObject>
#include <QString>
#include <QStringList>

class QWidget;

namespace orvella {

class RegistrationDataModel;

// The card step: the chosen plan's name and fees from the plans fetched in the plan step, and the
// check of the card number. Outcomes are propertyChange of CHANGE_CREDIT_CARD. Sends nothing
// itself: the card travels in the billing-plan registration. GUI thread.
class BillingInfoController : public QObject
{
    Q_OBJECT

public:
    static constexpr char CHANGE_CREDIT_CARD[] = "change_credit_card";

    // The four inputs of the screen.
    struct Card
    {
        QString type;
        QString number;
        QString month;
        QString year;
    };

    // The model is not owned and outlives the controller.
    explicit BillingInfoController(RegistrationDataModel &model, QObject *parent = nullptr);

    void setOwner(QWidget *owner) { m_owner = owner; }

    QString getBillingPlan() const;
    QString getTrueSelectedPlanName() const;
    // The chosen plan's monthly and prorated fee; "0.00" for both when the plan or a fee is missing.
    QStringList getTotalAndProratedFee() const;
    void setTodaysFee(const QString &amount);
    void saveAllBillingFields(const Card &card);
    void checkBillingInfoInput(const Card &card);
    void goBack();
    void cancel();

    // Exactly 16 decimal digits.
    static bool isValidCardNumber(const QString &number);
    // Plans whose fee is monthly: their total is prorated.
    static bool isMonthlyPlan(const QString &planId);
    // "01" to "12", and the year of the day and the five after it.
    static QStringList monthChoices();
    static QStringList yearChoices(const QDate &today);

Q_SIGNALS:
    void propertyChange(const QString &sender, const QString &outcome);

private:
    RegistrationDataModel &m_model;
    QWidget *m_owner = nullptr;
};

} // namespace orvella
