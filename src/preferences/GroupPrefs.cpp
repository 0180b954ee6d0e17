#include "preferences/GroupPrefs.h"

namespace orvella {

GroupPrefs::GroupPrefs(UserPreferences &dialog)
    : PreferencesSection(dialog)
{
}

QString GroupPrefs::toString() const
{
    return QStringLiteral("Filing / Grouping");
}

} // namespace orvella
