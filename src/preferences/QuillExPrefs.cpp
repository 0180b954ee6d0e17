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

std::optional<IoStatus> QuillExPrefs::save()
{
    return IoStatus::success();
}

} // namespace orvella
