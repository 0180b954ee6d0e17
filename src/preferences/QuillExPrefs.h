#pragma once

#include "base/IoResult.h"
#include "preferences/PreferencesSection.h"

#include <optional>

namespace orvella {

class QuillExPrefs : public PreferencesSection
{
public:
    explicit QuillExPrefs(UserPreferences &dialog);

    QString toString() const override;

    // Nothing when the section refuses (it has said why) and the dialog stays open; else how
    // writing the Quill Ex settings went (success too when they needed no writing).
    std::optional<IoStatus> save();
};

} // namespace orvella
