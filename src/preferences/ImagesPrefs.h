#pragma once

#include "preferences/PreferencesSection.h"

namespace orvella {

class ImagesPrefs : public PreferencesSection
{
public:
    explicit ImagesPrefs(UserPreferences &dialog);

    QString toString() const override;
};

} // namespace orvella
