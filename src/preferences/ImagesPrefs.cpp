#include "preferences/ImagesPrefs.h"

namespace orvella {

ImagesPrefs::ImagesPrefs(UserPreferences &dialog)
    : PreferencesSection(dialog)
{
}

QString ImagesPrefs::toString() const
{
    return QStringLiteral("Images");
}

} // namespace orvella
