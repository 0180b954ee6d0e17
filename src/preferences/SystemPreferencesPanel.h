#pragma once

#include "preferences/PreferencesSection.h"

namespace orvella {

// "System": the program's memory limit, kept in the launcher file. Its spinner writes nothing;
// Save & Close rewrites the launcher file when the number changed.
class SystemPreferencesPanel : public PreferencesSection
{
public:
    explicit SystemPreferencesPanel(UserPreferences &dialog);

    QString toString() const override;
};

} // namespace orvella
