#pragma once

#include "preferences/PreferencesSection.h"

namespace orvella {

class ProjectionPrefs : public PreferencesSection
{
public:
    explicit ProjectionPrefs(UserPreferences &dialog);

    QString toString() const override;
};

} // namespace orvella
