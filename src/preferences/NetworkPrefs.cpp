#include "preferences/NetworkPrefs.h"

namespace orvella {

NetworkPrefs::NetworkPrefs(UserPreferences &dialog)
    : PreferencesSection(dialog)
{
}

QString NetworkPrefs::toString() const
{
    return QStringLiteral("Networking");
}

} // namespace orvella
