#include "base/settings/LocalHost.h"

#include "base/settings/SystemPreferences.h"

namespace orvella {

LocalHost::LocalHost(const QString &hostName)
    : Host(Kind::Local, hostName, SystemPreferences::ORVELLA_HOME_DIRECTORY())
{}

} // namespace orvella
