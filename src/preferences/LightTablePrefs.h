#pragma once

#include "preferences/PreferencesSection.h"

namespace orvella {

class LightTablePrefs : public PreferencesSection
{
public:
    explicit LightTablePrefs(UserPreferences &dialog);

    QString toString() const override;
};

} // namespace orvella
