#pragma once

#include "preferences/PreferencesSection.h"

namespace orvella {

// "Images": the size and quality of the low-resolution proxies, and what import does with the
// images (Exif rotation, resolution warnings). The proxy size and quality are committed only by
// Save & Close; the rest is written at once.
class ImagesPrefs : public PreferencesSection
{
public:
    explicit ImagesPrefs(UserPreferences &dialog);

    QString toString() const override;
};

} // namespace orvella
