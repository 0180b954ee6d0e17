#include "preferences/OrderingPrefs.h"

namespace orvella {

OrderingPrefs::OrderingPrefs(UserPreferences &dialog)
    : PreferencesSection(dialog)
{
}

QString OrderingPrefs::toString() const
{
    return QStringLiteral("Ordering Preferences");
}

} // namespace orvella
