#pragma once

#include "base/settings/Host.h"

namespace orvella {

// This computer: its folder is the local data home, the folder Orvella in the user's home folder
// as the platform facts fix it.
class LocalHost : public Host
{
public:
    explicit LocalHost(const QString &hostName);
};

} // namespace orvella
