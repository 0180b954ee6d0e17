/*
 * Builds a host of the local kind, with the Orvella home directory.
 */
#include "client/network/LocalHost.h"

#include "utils/SystemPreferences.h"

namespace orvella {

LocalHost::LocalHost(const QString &hostName)
    : Host(Kind::Local, hostName, SystemPreferences::ORVELLA_HOME_DIRECTORY())
{}

} // namespace orvella
