#pragma once

#include "preferences/PreferencesSection.h"

class QCheckBox;

namespace orvella {

class PreferencesColorButton;

// "Compare Images": the compare view's background colour, whether it crops by the first crop mask
// and whether its tools show when it opens.
class CompareImagesPrefs : public PreferencesSection
{
public:
    explicit CompareImagesPrefs(UserPreferences &dialog);

    QString toString() const override;

    PreferencesColorButton *backgroundColorButton() const { return m_background; }
    QCheckBox *cropBox() const { return m_crop; }
    QCheckBox *showToolsBox() const { return m_showTools; }

private:
    PreferencesColorButton *m_background = nullptr;
    QCheckBox *m_crop = nullptr;
    QCheckBox *m_showTools = nullptr;
};

} // namespace orvella
