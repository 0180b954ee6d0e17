#pragma once

#include "preferences/PreferencesSection.h"

namespace orvella {

class SystemPreferencesPanel : public PreferencesSection
{
public:
    explicit SystemPreferencesPanel(UserPreferences &dialog);

    QString toString() const override;
};

} // namespace orvella
