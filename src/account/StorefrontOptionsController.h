#pragma once

#include "account/RegistrationDataModel.h"

#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QWidget;

namespace orvella {

// The storefront plan and homepage address: fetches the plans the XML web service offers, checks
// the homepage name and claims it with the storefront service. Outcomes are propertyChange of
// CHOOSE_STOREFRONT_BILLING_PLAN.
//
// GUI thread. The plan fetch and the submission run on background tasks, busy bracketing them;
// warnings and outcomes follow on the GUI thread.
class StorefrontOptionsController : public QObject
{
    Q_OBJECT

public:
    static constexpr char CHOOSE_STOREFRONT_BILLING_PLAN[] = "choose_storefront_billing_plan";
    static constexpr char NO_PLAN[] = "4";

    // The model is not owned and outlives the controller.
    explicit StorefrontOptionsController(RegistrationDataModel &model, QObject *parent = nullptr);

    void setOwner(QWidget *owner) { m_owner = owner; }

    QString getChosenBillingPlan() const;
    QString getChosenStorefrontHomepage() const;
    QString getChosenPhotographerWebsite() const;
    void setChosenBillingPlan(const QString &planId);
    void setChosenStorefrontHomepage(const QString &name);

    using PlansDone = std::function<void(const std::optional<RegistrationDataModel::PricingPlans> &)>;
    // Fetches the plans and stores them in the model; none, nothing stored, when the service said
    // "success" false or the request failed (its box shown first). Then done with them, while the
    // context lives.
    void getAllStorefrontPricingPlans(QObject *context, PlansDone done);
    void checkStorefrontInfoInput(const QString &addressText, bool homepageOnly);
    void goBack();
    void cancel();

    bool isBusy() const { return m_busy; }

    // The plans of a reply's properties: none when "success" is "false"; every other entry a
    // plan of "name=value" items split at each "|" and "*".
    static std::optional<RegistrationDataModel::PricingPlans>
    plansFromProperties(const QMap<QString, QString> &properties);
    // The radio button's label of the plan; none when the plan is not enabled; an empty text when
    // the plan is missing or lacks a field.
    static std::optional<QString> planLabel(const QString &planId,
                                            const RegistrationDataModel::PricingPlans &plans);
    // The first text of the address field: the chosen homepage, else a name taken from the website.
    QString proposedAddress() const;
    // Null when the name may be claimed, else the warning's title; the text goes into the out
    // parameter.
    static QString addressProblem(const QString &name, QString *warning);

Q_SIGNALS:
    void propertyChange(const QString &sender, const QString &outcome);
    void busyChanged(bool busy);

private:
    void setBusy(bool busy);
    void fire(const char *outcome);
    void validateStorefrontAddress(const QString &name);
    void showConnectionError(const QString &message, const QString &detail);

    RegistrationDataModel &m_model;
    QWidget *m_owner = nullptr;
    bool m_busy = false;
};

} // namespace orvella
