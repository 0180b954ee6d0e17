/*
 * A Preferences section that builds its controls in its constructor and keeps no pointers to them.
 */
#pragma once

#include "preferences/PreferencesSection.h"

namespace orvella {

class OtherPrefs : public PreferencesSection
{
public:
    explicit OtherPrefs(UserPreferences &dialog);

    QString toString() const override;
};

} // namespace orvella
