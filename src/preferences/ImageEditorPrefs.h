#pragma once

#include "preferences/PreferencesSection.h"

namespace orvella {

// "Edit / Order": the Edit/Order screen's defaults: the crop masks' aspect ratio, which images it
// steps through, what happens to crop masks when the aspect ratio changes, which mask is selected
// first, and two layout switches, which have Save & Close rebuild the screen's crop panel.
class ImageEditorPrefs : public PreferencesSection
{
public:
    explicit ImageEditorPrefs(UserPreferences &dialog);

    QString toString() const override;
};

} // namespace orvella
