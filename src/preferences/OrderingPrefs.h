#pragma once

#include "preferences/PreferencesSection.h"

class QRadioButton;

namespace orvella {

// "Ordering Preferences": how the lab is asked to sequence the ordered images. A choice is stored
// at once as sort-option-currently-selected and has Save & Close rebuild the invoicing panel.
class OrderingPrefs : public PreferencesSection
{
public:
    static constexpr char SORT_ALPHA_NUMERIC[] = "sort_images_alpha_numeric";

    explicit OrderingPrefs(UserPreferences &dialog);

    QString toString() const override;

private:
    QRadioButton *addOption(const QString &text, const QString &action);
};

} // namespace orvella
