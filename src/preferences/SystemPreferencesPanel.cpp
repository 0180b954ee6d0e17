#include "preferences/SystemPreferencesPanel.h"

namespace orvella {

SystemPreferencesPanel::SystemPreferencesPanel(UserPreferences &dialog)
    : PreferencesSection(dialog)
{
}

QString SystemPreferencesPanel::toString() const
{
    return QStringLiteral("System");
}

} // namespace orvella
