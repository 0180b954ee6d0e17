#include "preferences/QuillExPrefs.h"

namespace orvella {

QuillExPrefs::QuillExPrefs(UserPreferences &dialog)
    : PreferencesSection(dialog)
{
}

QString QuillExPrefs::toString() const
{
    return QStringLiteral("Quill Ex Integration");
}

bool QuillExPrefs::save()
{
    return true;
}

} // namespace orvella
