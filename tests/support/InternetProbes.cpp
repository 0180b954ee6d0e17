#include "support/InternetProbes.h"

#include "base/settings/SystemPreferences.h"

namespace orvella::test {

void InternetProbes::pointAt(const QString &address)
{
    SystemPreferences::setInternetProbeSearchAddress(address);
    SystemPreferences::setInternetProbeNewsAddress(address);
    SystemPreferences::setInternetProbeTechAddress(address);
}

} // namespace orvella::test
