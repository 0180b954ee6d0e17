#pragma once

#include <QString>

namespace orvella {

// The platform flags and texts of SystemPreferences, which inherits them: a file that branches on
// the platform and reads no setting includes this header alone, and so does not recompile with
// every new setting. Each reads the platform facts of this process.
class SystemPlatform
{
public:
    SystemPlatform() = delete;

    static QString getRuntimeVersion();
    static QString getOS();
    static QString getOSVersion();
    static QString getProcessor();
    // False on Linux: there is no separate Windows flag, Windows being the case that is not a Mac.
    static bool isMac();
    static bool isMac102();
    static bool isMac103();
    static bool isMac104();
    // Always false: no runtime this program runs on is the old one that flag stood for.
    static bool isV3();
};

} // namespace orvella
