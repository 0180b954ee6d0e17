/*
 * Hands one address to three static setters of ServiceAddresses, keeping that header out of the
 * tests that call it.
 */
#include "support/InternetProbes.h"

#include "base/settings/ServiceAddresses.h"

namespace orvella::test {

void InternetProbes::pointAt(const QString &address)
{
    ServiceAddresses::setInternetProbeSearchAddress(address);
    ServiceAddresses::setInternetProbeNewsAddress(address);
    ServiceAddresses::setInternetProbeTechAddress(address);
}

} // namespace orvella::test
