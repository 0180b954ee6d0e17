#include "preferences/ProjectionPrefs.h"

namespace orvella {

ProjectionPrefs::ProjectionPrefs(UserPreferences &dialog)
    : PreferencesSection(dialog)
{
}

QString ProjectionPrefs::toString() const
{
    return QStringLiteral("Projection");
}

} // namespace orvella
