/*
 * Passes Host the given name and the local data home's path.
 */
#include "base/settings/LocalHost.h"

#include "base/settings/DataHome.h"

namespace orvella {

LocalHost::LocalHost(const QString &hostName)
    : Host(Kind::Local, hostName, DataHome::ORVELLA_HOME_DIRECTORY())
{}

} // namespace orvella
