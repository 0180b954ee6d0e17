#pragma once

#include "preferences/PreferencesSection.h"

namespace orvella {

class CompareImagesPrefs : public PreferencesSection
{
public:
    explicit CompareImagesPrefs(UserPreferences &dialog);

    QString toString() const override;
};

} // namespace orvella
