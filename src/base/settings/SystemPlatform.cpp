/*
 * Answers platform questions by fetching PlatformFacts::current() anew and passing one of its
 * values through. No copy is kept here, so an answer follows whatever facts are current at the
 * moment of the call. isV3 alone consults nothing.
 */
#include "base/settings/SystemPlatform.h"

#include "base/settings/PlatformFacts.h"

namespace orvella {

QString SystemPlatform::getRuntimeVersion()
{
    return PlatformFacts::current().runtimeVersion();
}

QString SystemPlatform::getOS()
{
    return PlatformFacts::current().operatingSystem();
}

QString SystemPlatform::getOSVersion()
{
    return PlatformFacts::current().osVersion();
}

QString SystemPlatform::getProcessor()
{
    return PlatformFacts::current().processor();
}

bool SystemPlatform::isMac()
{
    return PlatformFacts::current().isMac();
}

bool SystemPlatform::isMac102()
{
    return PlatformFacts::current().isMac102();
}

bool SystemPlatform::isMac103()
{
    return PlatformFacts::current().isMac103();
}

bool SystemPlatform::isMac104()
{
    return PlatformFacts::current().isMac104();
}

bool SystemPlatform::isV3()
{
    return false;
}

} // namespace orvella
