#include "preferences/ImageEditorPrefs.h"

namespace orvella {

ImageEditorPrefs::ImageEditorPrefs(UserPreferences &dialog)
    : PreferencesSection(dialog)
{
}

QString ImageEditorPrefs::toString() const
{
    return QStringLiteral("Edit / Order");
}

} // namespace orvella
