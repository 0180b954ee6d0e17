/*
 * Writes one preference for a slide show test, or takes it out when the value is null.
 */
#include "lighttable/SlideShowFixture.h"

#include "base/settings/PreferencesFile.h"

namespace orvella::test {

void SlideShowFixture::setPref(const char *key, const char *value)
{
    if (value)
        PreferencesFile::putPreference(QLatin1String(key), QLatin1String(value));
    else
        PreferencesFile::removePreference(QLatin1String(key));
}

} // namespace orvella::test
