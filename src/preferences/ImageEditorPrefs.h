#pragma once

#include "preferences/PreferencesSection.h"

namespace orvella {

class ImageEditorPrefs : public PreferencesSection
{
public:
    explicit ImageEditorPrefs(UserPreferences &dialog);

    QString toString() const override;
};

} // namespace orvella
