#include "lighttable/SlideShowFixture.h"

#include "base/settings/SystemPreferences.h"

namespace orvella::test {

void SlideShowFixture::setPref(const char *key, const char *value)
{
    if (value)
        SystemPreferences::putPreference(QLatin1String(key), QLatin1String(value));
    else
        SystemPreferences::removePreference(QLatin1String(key));
}

} // namespace orvella::test
