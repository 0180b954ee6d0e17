#include "preferences/CompareImagesPrefs.h"

namespace orvella {

CompareImagesPrefs::CompareImagesPrefs(UserPreferences &dialog)
    : PreferencesSection(dialog)
{
}

QString CompareImagesPrefs::toString() const
{
    return QStringLiteral("Compare Images");
}

} // namespace orvella
