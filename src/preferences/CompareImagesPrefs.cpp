/*
 * Builds the preferences page for the compare view. Each control takes its starting value from
 * ViewerPreferences and is tied to the matching setter, so a change is stored at once and the page
 * needs no save step.
 */
#include "preferences/CompareImagesPrefs.h"

#include "base/settings/ViewerPreferences.h"
#include "framework/TableLayout.h"
#include "preferences/PreferencesColorButton.h"

#include <QCheckBox>
#include <QLabel>

namespace orvella {

CompareImagesPrefs::CompareImagesPrefs(UserPreferences &dialog)
    : PreferencesSection(dialog)
{
    const double line = TableLayout::PREFERRED;
    TableLayout *grid = buildPanel(QStringLiteral("Compare Images Preferences"), {5, 60, TableLayout::FILL, 5},
                                   {5, 5, line, 10, line, 10, line, TableLayout::FILL});

    // The button is given both the current colour and the setter, so no signal is connected here.
    m_background = new PreferencesColorButton(QStringLiteral("choosebackgroundcolor"),
                                              QStringLiteral("Choose a background color"),
                                              ViewerPreferences::getCompareImagesBackgroundColor(),
                                              &ViewerPreferences::setCompareImagesBackgroundColor);
    grid->addWidget(m_background, QStringLiteral("1,2"));
    auto *label = new QLabel(QStringLiteral("Compare Images background color"));
    label->setIndent(8);
    grid->addWidget(label, QStringLiteral("2,2,l,c"));

    m_crop = new QCheckBox(QStringLiteral("Crop images using the first Crop Mask"));
    m_crop->setObjectName(QStringLiteral("FirstCropMask"));
    // Set before the signal is connected; toggled also fires on changes made by code, so the other
    // order could write the loaded value straight back.
    m_crop->setChecked(ViewerPreferences::getCompareCropImage());
    connect(m_crop, &QCheckBox::toggled, this, [](bool on) { ViewerPreferences::setCompareCropImage(on); });
    grid->addWidget(m_crop, QStringLiteral("1,4,3,4"));

    // Made without a text because a check box shows HTML tags literally; withText below supplies
    // the formatted caption.
    m_showTools = new QCheckBox;
    m_showTools->setObjectName(QStringLiteral("showtools"));
    m_showTools->setChecked(ViewerPreferences::getCompareImagesShowToolsToStart());
    // Reacts to toggled, so a change made by code is stored just like a click.
    connect(m_showTools, &QCheckBox::toggled, this, [](bool on) {
        ViewerPreferences::setCompareImagesShowToolsToStart(on);
    });
    grid->addWidget(withText(m_showTools, QStringLiteral("<html>Show tools when first viewing Compare Images (TAB "
                                                         "toggle the tools on and off)")),
                    QStringLiteral("1,6,3,6"));
}

QString CompareImagesPrefs::toString() const
{
    return QStringLiteral("Compare Images");
}

} // namespace orvella
