/*
 * Keeps one chooser for the whole process behind a mutex; install replaces it and choose runs a
 * copy.
 */
#include "project/ConversionLabChooser.h"

#include <mutex>

namespace orvella {

namespace {

std::mutex &conversionLabChooserMutex()
{
    static std::mutex mutex;
    return mutex;
}

ConversionLabChooser::Chooser &conversionLabChooserInstalled()
{
    static ConversionLabChooser::Chooser chooser;
    return chooser;
}

} // namespace

void ConversionLabChooser::install(Chooser chooser)
{
    std::lock_guard lock(conversionLabChooserMutex());
    conversionLabChooserInstalled() = std::move(chooser);
}

bool ConversionLabChooser::choose(const QString &projectName)
{
    Chooser chooser;
    {
        // Only the copying is locked. The call itself lasts until a window closes, and holding the
        // mutex that long would block every install and choose meanwhile.
        std::lock_guard lock(conversionLabChooserMutex());
        chooser = conversionLabChooserInstalled();
    }
    if (!chooser)
        return false;
    chooser(projectName);
    return true;
}

} // namespace orvella
