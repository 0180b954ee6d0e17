#include "preferences/SlideShowPrefs.h"

namespace orvella {

SlideShowPrefs::SlideShowPrefs(UserPreferences &dialog)
    : PreferencesSection(dialog)
{
}

QString SlideShowPrefs::toString() const
{
    return QStringLiteral("SlideShow");
}

} // namespace orvella
