/*
 * Builds a host of kind Remote, handing name and folder to Host.
 */
#include "base/settings/RemoteHost.h"

namespace orvella {

RemoteHost::RemoteHost(const QString &hostName, const QString &hostFolder)
    : Host(Kind::Remote, hostName, hostFolder)
{}

} // namespace orvella
