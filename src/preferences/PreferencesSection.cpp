#include "preferences/PreferencesSection.h"

namespace orvella {

PreferencesSection::PreferencesSection(UserPreferences &dialog)
    : m_dialog(dialog)
{
}

} // namespace orvella
