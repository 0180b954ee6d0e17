#pragma once

#include "preferences/PreferencesSection.h"

class QCheckBox;
class QComboBox;
class QRadioButton;

namespace orvella {

class PreferencesColorButton;

// "Light Table": thumbnail names, the order images are imported in, the table's colours and the
// thumbnails' shadow. The name boxes also ask Save & Close to redraw the light table's thumbnails.
class LightTablePrefs : public PreferencesSection
{
public:
    explicit LightTablePrefs(UserPreferences &dialog);

    QString toString() const override;

    QCheckBox *printNameBox() const { return m_printName; }
    QCheckBox *toolTipNameBox() const { return m_toolTipName; }
    QComboBox *sortByList() const { return m_sortBy; }
    QRadioButton *ascendingButton() const { return m_ascending; }
    QRadioButton *descendingButton() const { return m_descending; }
    PreferencesColorButton *backgroundColorButton() const { return m_background; }
    PreferencesColorButton *textColorButton() const { return m_text; }
    QCheckBox *thumbShadowBox() const { return m_thumbShadow; }

private:
    QWidget *buildSortPanel();
    QWidget *buildColorPanel();

    QCheckBox *m_printName = nullptr;
    QCheckBox *m_toolTipName = nullptr;
    QComboBox *m_sortBy = nullptr;
    QRadioButton *m_ascending = nullptr;
    QRadioButton *m_descending = nullptr;
    PreferencesColorButton *m_background = nullptr;
    PreferencesColorButton *m_text = nullptr;
    QCheckBox *m_thumbShadow = nullptr;
};

} // namespace orvella
