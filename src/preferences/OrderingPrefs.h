#pragma once

#include "preferences/PreferencesSection.h"

namespace orvella {

class OrderingPrefs : public PreferencesSection
{
public:
    explicit OrderingPrefs(UserPreferences &dialog);

    QString toString() const override;
};

} // namespace orvella
