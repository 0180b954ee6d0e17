#include "preferences/OtherPrefs.h"

namespace orvella {

OtherPrefs::OtherPrefs(UserPreferences &dialog)
    : PreferencesSection(dialog)
{
}

QString OtherPrefs::toString() const
{
    return QStringLiteral("Other Preferences");
}

} // namespace orvella
