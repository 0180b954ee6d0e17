#include "FuzzProcess.h"

#include "account/StorefrontOptionsController.h"
#include "base/net/WebServices.h"

#include <cstddef>
#include <cstdint>

using namespace orvella;

// The XML web service's reply with the storefront plans, read as the account setup reads it: its
// properties into plans, and the label of every plan the reply holds (the label of any other plan
// is empty at once).
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::FuzzProcess::home();
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const IoResult<WebServices::Document> reply
        = WebServices::parseReply(bytes, QStringLiteral("https://services.invalid/xml.php?function=plans"));
    if (!reply)
        return 0;
    const std::optional<RegistrationDataModel::PricingPlans> plans
        = StorefrontOptionsController::plansFromProperties(WebServices::xmlPropertiesToMap(*reply.value()));
    if (plans) {
        for (const QString &planId : plans->keys())
            (void)StorefrontOptionsController::planLabel(planId, *plans);
    }
    fuzz::FuzzProcess::settle();
    return 0;
}
