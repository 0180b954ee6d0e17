#pragma once

#include "preferences/PreferencesSection.h"

namespace orvella {

class QuillExPrefs : public PreferencesSection
{
public:
    explicit QuillExPrefs(UserPreferences &dialog);

    QString toString() const override;

    // True when the dialog may close; false keeps it open (the section has said why).
    bool save();
};

} // namespace orvella
