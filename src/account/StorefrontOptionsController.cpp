/*
 * Fetches the storefront plans into the registration model and takes the photographer's homepage
 * name from typed text to a claimed address. The choices live in the model under fixed keys, which
 * the getters and setters here read and write. Both requests follow one pattern: busy goes up, a
 * background function fills a shared reply object, and a second function on the GUI thread lowers
 * busy and turns the reply into a box, a callback or a propertyChange signal. The address step
 * enters through checkStorefrontInfoInput, which decides whether a name has to be claimed at all.
 */
#include "account/StorefrontOptionsController.h"

#include "account/AccountOutcome.h"
#include "account/AccountTask.h"
#include "base/Console.h"
#include "base/PlainText.h"
#include "base/UiUtils.h"
#include "base/UserDialogs.h"
#include "base/XmlUtils.h"
#include "base/net/WebServices.h"
#include "base/settings/PhotographerAccount.h"
#include "storefront/WebAlbumUtils.h"

#include <QRegularExpression>

#include <pugixml.hpp>

#include <memory>

namespace orvella {
namespace {

const QString kNotAvailableTitle = QStringLiteral("Address Not Available");
const QString kNotAvailableText
    = QStringLiteral("<html>The web address you chose is already used.<p>Please try a different address.");
// The characters a homepage name may not hold, in the order the warning lists them.
const QString kSpecialCharacters = QStringLiteral("!@#$%^&*()_+=~`[]{}|\"':;?/<>.\\");

// The fee field each shown plan's label carries.
QString feeField(const QString &planId)
{
    // Plan "1" is billed per image and the others by month. planLabel makes the same split for its
    // "cents/image" and "/month" wording, so the two must change together.
    return planId == QLatin1String("1") ? QStringLiteral("per_image_fee") : QStringLiteral("monthly_fee");
}

} // namespace

StorefrontOptionsController::StorefrontOptionsController(RegistrationDataModel &model, QObject *parent)
    : QObject(parent)
    , m_model(model)
{}

QString StorefrontOptionsController::getChosenBillingPlan() const
{
    return orEmpty(m_model.getCustomerData(QStringLiteral("ChosenBillingPlan")));
}

QString StorefrontOptionsController::getChosenStorefrontHomepage() const
{
    return orEmpty(m_model.getCustomerData(QStringLiteral("StorefrontHomepageSubdomain")));
}

QString StorefrontOptionsController::getChosenPhotographerWebsite() const
{
    return orEmpty(m_model.getCustomerData(QStringLiteral("WebSite")));
}

void StorefrontOptionsController::setChosenBillingPlan(const QString &planId)
{
    m_model.setCustomerData(QStringLiteral("ChosenBillingPlan"), planId);
}

void StorefrontOptionsController::setChosenStorefrontHomepage(const QString &name)
{
    m_model.setCustomerData(QStringLiteral("StorefrontHomepageSubdomain"), name);
}

void StorefrontOptionsController::setBusy(bool busy)
{
    // The flag changes before the signal goes out, so a slot that calls isBusy sees the new state.
    m_busy = busy;
    Q_EMIT busyChanged(busy);
}

void StorefrontOptionsController::fire(const char *outcome)
{
    Q_EMIT propertyChange(QLatin1String(CHOOSE_STOREFRONT_BILLING_PLAN), QLatin1String(outcome));
}

void StorefrontOptionsController::goBack()
{
    fire(AccountOutcome::GOBACK);
}

void StorefrontOptionsController::cancel()
{
    fire(AccountOutcome::CANCELLED);
}

void StorefrontOptionsController::showConnectionError(const QString &message, const QString &detail)
{
    // When the box answers false the step ends as cancelled; otherwise the screen stays as it is
    // for another attempt.
    if (!AccountOutcome::askConnectionError(m_owner, message, detail))
        cancel();
}

std::optional<RegistrationDataModel::PricingPlans>
StorefrontOptionsController::plansFromProperties(const QMap<QString, QString> &properties)
{
    // Just the exact text "false" refuses the reply; a missing or different value lets the plans
    // through.
    if (properties.value(QLatin1String(WebAlbumUtils::SUCCESS)) == QLatin1String("false"))
        return std::nullopt;
    static const QRegularExpression separators(QStringLiteral("[|*]"));
    RegistrationDataModel::PricingPlans plans;
    for (auto entry = properties.cbegin(); entry != properties.cend(); ++entry) {
        if (entry.key() == QLatin1String(WebAlbumUtils::SUCCESS))
            continue;
        QMap<QString, QString> plan;
        // An entry "plan_name=Basic|monthly_fee=10**enabled=true" yields three items, as the empty
        // part between the two stars is dropped.
        for (const QString &item : entry.value().split(separators, Qt::SkipEmptyParts)) {
            const qsizetype equals = item.indexOf(QLatin1Char('='));
            // Items without a name or a value are skipped: "=x" has its sign at 0, "promotion="
            // has it on the last character. The field is then missing from the plan, and planLabel
            // answers with empty text.
            if (equals <= 0 || equals == item.size() - 1)
                continue;
            plan.insert(item.left(equals), item.mid(equals + 1));
        }
        plans.insert(entry.key(), plan);
    }
    return plans;
}

std::optional<QString>
StorefrontOptionsController::planLabel(const QString &planId,
                                       const RegistrationDataModel::PricingPlans &plans)
{
    const auto found = plans.constFind(planId);
    if (found == plans.cend())
        return QString(QLatin1String(""));
    const QMap<QString, QString> &plan = found.value();
    const QString fee = feeField(planId);
    // All four fields must be present before "enabled" is looked at, so a disabled plan that lacks
    // its fee gives empty text, not none.
    for (const QString &field :
         {QStringLiteral("plan_name"), fee, QStringLiteral("promotion"), QStringLiteral("enabled")}) {
        if (!plan.contains(field))
            return QString(QLatin1String(""));
    }
    if (plan.value(QStringLiteral("enabled")) != QLatin1String("true"))
        return std::nullopt;
    // Plan "1" named Basic with a fee of 20 reads "Basic  (20 cents/image)"; another plan with a
    // fee of 10 ends in "($10/month)". The service's texts are escaped because the label is html.
    QString label = QLatin1String("<html>") + plan.value(QStringLiteral("plan_name")).toHtmlEscaped();
    if (planId == QLatin1String("1"))
        label += QLatin1String("  (") + plan.value(fee).toHtmlEscaped() + QLatin1String(" cents/image)");
    else
        label += QLatin1String("  ($") + plan.value(fee).toHtmlEscaped() + QLatin1String("/month)");
    if (plan.value(QStringLiteral("promotion")) == QLatin1String("true"))
        label += QLatin1String("<font size=3 color=green><strong>  ** Limited Time Promotion! **");
    return label;
}

QString StorefrontOptionsController::proposedAddress() const
{
    const QString chosen = getChosenStorefrontHomepage();
    if (!chosen.isEmpty())
        return chosen;
    const QStringList parts = getChosenPhotographerWebsite().split(QLatin1Char('.'));
    if (parts.size() == 3)
        return parts.at(1);
    if (parts.size() == 2)
        return parts.at(0);
    return QStringLiteral("");
}

QString StorefrontOptionsController::addressProblem(const QString &name, QString *warning)
{
    if (name.isEmpty()) {
        *warning = QStringLiteral("Please enter a Storefont Web Address.");
        return QStringLiteral("Enter Web Address");
    }
    if (name.contains(QLatin1Char(' '))) {
        *warning = QStringLiteral("Your web address cannot contain any spaces.");
        return QStringLiteral("No Spaces");
    }
    // The dot is among the special characters, so a full domain such as "studio.example.com" is
    // refused here.
    for (const QChar c : name) {
        if (!kSpecialCharacters.contains(c))
            continue;
        QString list;
        for (const QChar special : kSpecialCharacters) {
            list += QLatin1Char(' ');
            if (special == QLatin1Char('\\'))
                list += QLatin1String("\\\\");
            else if (special == QLatin1Char('<'))
                list += QLatin1String("&lt;");
            else if (special == QLatin1Char('>'))
                list += QLatin1String("&gt;");
            else
                list += special;
        }
        *warning = QLatin1String(
                       "<html>Your web address cannot contain any of <p>the following characters: <p><p><b>")
                   + list + QLatin1Char(' ');
        return QStringLiteral("No Special Characters");
    }
    // The warning is left untouched on this path, so callers go by the title alone.
    return QString();
}

void StorefrontOptionsController::getAllStorefrontPricingPlans(QObject *context, PlansDone done)
{
    // The context may be deleted while the request runs. The guard is null then and done is not
    // called, though the plans still reach the model.
    QPointer<QObject> guard(context);
    auto reply = std::make_shared<std::optional<IoResult<QMap<QString, QString>>>>();
    setBusy(true);
    AccountTask::run(
        this,
        [reply] {
            pugi::xml_document request;
            pugi::xml_node root = request.append_child("ParentData");
            XmlUtils::createNode(root, QStringLiteral("PlaceholderNode"), QStringLiteral("PlaceholderValue"));
            const IoResult<WebServices::Document> answer
                = WebServices().postDocument(QStringLiteral("get_all_storefront_pricing_plans"), request);
            if (!answer)
                reply->emplace(answer.status());
            else
                reply->emplace(WebServices::xmlPropertiesToMap(*answer.value()));
        },
        [this, reply, guard, done] {
            setBusy(false);
            // Both branches of the background function fill the reply, so value() finds a result
            // here, good or bad.
            const IoResult<QMap<QString, QString>> &properties = reply->value();
            std::optional<RegistrationDataModel::PricingPlans> plans;
            if (!properties) {
                // If this box answers false, the step is cancelled and done is not called;
                // otherwise done runs without plans.
                if (!AccountOutcome::askAfterFailure(
                        m_owner,
                        QStringLiteral("The storefront plans could not be fetched"),
                        properties.status())) {
                    cancel();
                    return;
                }
            } else {
                plans = plansFromProperties(properties.value());
                if (plans)
                    m_model.setAllPricingPlanData(*plans);
            }
            if (guard)
                done(plans);
        });
}

void StorefrontOptionsController::checkStorefrontInfoInput(const QString &addressText, bool homepageOnly)
{
    // The text is kept as typed even if the check below refuses it, so proposedAddress offers it
    // again.
    setChosenStorefrontHomepage(addressText);
    // Plan "4" claims no homepage and finishes straight away, unless the caller is here for the
    // homepage alone.
    if (homepageOnly || getChosenBillingPlan() != QLatin1String(NO_PLAN))
        validateStorefrontAddress(getChosenStorefrontHomepage());
    else
        fire(AccountOutcome::FINISH);
}

void StorefrontOptionsController::validateStorefrontAddress(const QString &typed)
{
    const QString name = typed.trimmed();
    QString warning;
    const QString title = addressProblem(name, &warning);
    if (!title.isNull()) {
        UiUtils::showMessageLater(m_owner, warning, title, UserDialogs::WARNING_MESSAGE);
        return;
    }

    // What the background function found: the availability check failed, the claim request failed,
    // the claim was accepted or refused, or the name is in use. In the last case Owned means this
    // account holds it, and Taken covers the rest.
    enum class Kind { CheckFailed, ClaimFailed, Claimed, ClaimRefused, Owned, Taken };
    struct Reply
    {
        // The starting value serves the first early return below, which sets just the failure.
        Kind kind = Kind::CheckFailed;
        IoStatus failure = IoStatus::success();
    };
    auto reply = std::make_shared<Reply>();
    // Read and captured before the task starts, so the claim and the ownership lookup use the same
    // account.
    const QString accountId = orEmpty(PhotographerAccount::getPhotographerID());
    setBusy(true);
    AccountTask::run(
        this,
        [reply, name, accountId] {
            const IoResult<bool> free = WebAlbumUtils::isEventNameValid(name);
            if (!free) {
                reply->failure = free.status();
                return;
            }
            if (free.value()) {
                const IoResult<QStringList> claim = WebAlbumUtils::createStorefrontHomepage(accountId, name);
                if (!claim) {
                    reply->kind = Kind::ClaimFailed;
                    reply->failure = claim.status();
                } else {
                    const bool accepted
                        = !claim->isEmpty() && claim->first() == QLatin1String(WebAlbumUtils::ACCEPT);
                    reply->kind = accepted ? Kind::Claimed : Kind::ClaimRefused;
                }
                return;
            }
            // A name that is not free may already be this account's own. The reply must be ACCEPT
            // followed by exactly this name; a failed lookup counts as not owned and ends as
            // Taken.
            const IoResult<QStringList> own = WebAlbumUtils::getStorefrontHomepageAddress(accountId);
            const bool owned = own && own->size() > 1 && own->first() == QLatin1String(WebAlbumUtils::ACCEPT)
                               && own->at(1) == name;
            reply->kind = owned ? Kind::Owned : Kind::Taken;
        },
        [this, reply, name] {
            setBusy(false);
            switch (reply->kind) {
            case Kind::CheckFailed:
                if (!AccountOutcome::askAfterFailure(
                        m_owner, QStringLiteral("The homepage check failed"), reply->failure))
                    cancel();
                return;
            case Kind::ClaimFailed:
                setChosenStorefrontHomepage(name);
                Console::log(QStringLiteral("The homepage claim failed: ") + reply->failure.errorMessage());
                showConnectionError(AccountOutcome::messageFor(reply->failure),
                                    QStringLiteral("Error setting storefront address."));
                return;
            case Kind::ClaimRefused:
                setChosenStorefrontHomepage(name);
                [[fallthrough]];
            case Kind::Taken:
                UiUtils::showMessageLater(
                    m_owner, kNotAvailableText, kNotAvailableTitle, UserDialogs::WARNING_MESSAGE);
                return;
            case Kind::Claimed:
                setChosenStorefrontHomepage(name);
                [[fallthrough]];
            case Kind::Owned:
                fire(AccountOutcome::CONTINUE);
                return;
            }
        });
}

} // namespace orvella
