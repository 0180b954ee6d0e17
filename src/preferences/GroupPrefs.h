#pragma once

#include "preferences/PreferencesSection.h"

namespace orvella {

class GroupPrefs : public PreferencesSection
{
public:
    explicit GroupPrefs(UserPreferences &dialog);

    QString toString() const override;
};

} // namespace orvella
