#pragma once

#include "base/settings/Host.h"

namespace orvella {

// Another computer of the local network: its name and the folder, relative to that computer's
// shares, that holds its data home.
class RemoteHost : public Host
{
public:
    RemoteHost(const QString &hostName, const QString &hostFolder);
};

} // namespace orvella
