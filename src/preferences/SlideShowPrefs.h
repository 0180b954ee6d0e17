#pragma once

#include "preferences/PreferencesSection.h"

namespace orvella {

class SlideShowPrefs : public PreferencesSection
{
public:
    explicit SlideShowPrefs(UserPreferences &dialog);

    QString toString() const override;
};

} // namespace orvella
