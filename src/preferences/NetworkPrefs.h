#pragma once

#include "preferences/PreferencesSection.h"

namespace orvella {

class NetworkPrefs : public PreferencesSection
{
public:
    explicit NetworkPrefs(UserPreferences &dialog);

    QString toString() const override;
};

} // namespace orvella
