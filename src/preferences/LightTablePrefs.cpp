#include "preferences/LightTablePrefs.h"

namespace orvella {

LightTablePrefs::LightTablePrefs(UserPreferences &dialog)
    : PreferencesSection(dialog)
{
}

QString LightTablePrefs::toString() const
{
    return QStringLiteral("Light Table");
}

} // namespace orvella
