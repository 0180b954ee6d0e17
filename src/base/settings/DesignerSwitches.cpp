/*
 * Keeps the designer's switches and numbers as text in the system settings, one PreferenceKey for
 * each getter and setter pair. Nothing is held here: each getter asks SystemPreferences and hands
 * it the default, and each setter turns its value into text and passes it to putText. There are
 * two families: the td setters write booleans with upperCaseBooleanText, the others with
 * booleanText. Similar names in the two families stand for different keys, so setting one leaves
 * its namesake unchanged.
 */
#include "base/settings/DesignerSwitches.h"

#include "base/DoubleFormat.h"
#include "base/PlainText.h"
#include "base/settings/PreferenceKeys.h"
#include "base/settings/SystemPreferences.h"

namespace orvella {

bool DesignerSwitches::tdGetDisplayRuler()
{
    return SystemPreferences::getBoolean(PreferenceKey::Ruler, false);
}

// Keep the text helper when editing: the td booleans share upperCaseBooleanText, and booleanText
// belongs to the setters without the prefix.
void DesignerSwitches::tdSetDisplayRuler(bool display)
{
    SystemPreferences::putText(PreferenceKey::Ruler, upperCaseBooleanText(display));
}

bool DesignerSwitches::tdGetDisplayLayerGuides()
{
    return SystemPreferences::getBoolean(PreferenceKey::LayerGuides, false);
}

void DesignerSwitches::tdSetDisplayLayerGuides(bool display)
{
    SystemPreferences::putText(PreferenceKey::LayerGuides, upperCaseBooleanText(display));
}

bool DesignerSwitches::tdGetDisplayCustomGuides()
{
    return SystemPreferences::getBoolean(PreferenceKey::CustomGuides, false);
}

void DesignerSwitches::tdSetDisplayCustomGuides(bool display)
{
    SystemPreferences::putText(PreferenceKey::CustomGuides, upperCaseBooleanText(display));
}

// Not the switch behind getEnableSnapToGrid: with nothing stored this one gives false and that one
// true.
bool DesignerSwitches::tdGetEnableSnapToGrid()
{
    return SystemPreferences::getBoolean(PreferenceKey::SnapToGrid, false);
}

void DesignerSwitches::tdSetEnableSnapToGrid(bool enable)
{
    SystemPreferences::putText(PreferenceKey::SnapToGrid, upperCaseBooleanText(enable));
}

bool DesignerSwitches::tdGetEnableDefaultGuides()
{
    return SystemPreferences::getBoolean(PreferenceKey::DefaultGuides, false);
}

void DesignerSwitches::tdSetEnableDefaultGuides(bool enable)
{
    SystemPreferences::putText(PreferenceKey::DefaultGuides, upperCaseBooleanText(enable));
}

bool DesignerSwitches::tdGetInchesSelected()
{
    return SystemPreferences::getBoolean(PreferenceKey::InchesSelected, false);
}

void DesignerSwitches::tdSetInchesSelected(bool inches)
{
    SystemPreferences::putText(PreferenceKey::InchesSelected, upperCaseBooleanText(inches));
}

bool DesignerSwitches::tdGetAlignmentVerificationTurnedOn()
{
    return SystemPreferences::getBoolean(PreferenceKey::AlignmentVerification, false);
}

void DesignerSwitches::tdSetAlignmentVerificationTurnedOn(bool turnedOn)
{
    SystemPreferences::putText(PreferenceKey::AlignmentVerification, upperCaseBooleanText(turnedOn));
}

// The key is called just Value, so its link to the default guides shows only here and in the
// setter.
double DesignerSwitches::tdGetDefaultGuidesValue()
{
    return SystemPreferences::getDecimal(PreferenceKey::Value, 0.0);
}

void DesignerSwitches::tdSetDefaultGuidesValue(double value)
{
    // QString::number would keep six significant digits by default, turning 1234.5678 into
    // 1234.57.
    SystemPreferences::putText(PreferenceKey::Value, DoubleFormat::toText(value));
}

int DesignerSwitches::tdGetSnapValue()
{
    return SystemPreferences::getInteger(PreferenceKey::SnapToGridDefaultValue, 10);
}

// The number is stored as given, so keeping it in a sensible range is up to the caller.
void DesignerSwitches::tdSetSnapValue(int tolerance)
{
    SystemPreferences::putText(PreferenceKey::SnapToGridDefaultValue, QString::number(tolerance));
}

// Gives 250 until a value has been stored.
int DesignerSwitches::tdGetPhotoshopDPIValue()
{
    return SystemPreferences::getInteger(PreferenceKey::DefaultDpi, 250);
}

void DesignerSwitches::tdSetPhotoshopDPIValue(int dpi)
{
    SystemPreferences::putText(PreferenceKey::DefaultDpi, QString::number(dpi));
}

bool DesignerSwitches::getEnableSnapToGrid()
{
    return SystemPreferences::getBoolean(PreferenceKey::EnableSnapToGrid, true);
}

void DesignerSwitches::setEnableSnapToGrid(bool enable)
{
    SystemPreferences::putText(PreferenceKey::EnableSnapToGrid, booleanText(enable));
}

bool DesignerSwitches::getShowTemplateDesignerTools()
{
    return SystemPreferences::getBoolean(PreferenceKey::ShowTemplateDesignerTools, false);
}

void DesignerSwitches::setShowTemplateDesignerTools(bool show)
{
    SystemPreferences::putText(PreferenceKey::ShowTemplateDesignerTools, booleanText(show));
}

bool DesignerSwitches::getShowRuler()
{
    return SystemPreferences::getBoolean(PreferenceKey::ShowRuler, false);
}

// Writes ShowRuler, while tdGetDisplayRuler reads Ruler, so it does not see this change. The
// custom and layer guide switches below are separate from their td counterparts in the same way.
void DesignerSwitches::setShowRuler(bool show)
{
    SystemPreferences::putText(PreferenceKey::ShowRuler, booleanText(show));
}

bool DesignerSwitches::getShowCustomGuideLines()
{
    return SystemPreferences::getBoolean(PreferenceKey::ShowCustomGuideLines, false);
}

void DesignerSwitches::setShowCustomGuideLines(bool show)
{
    SystemPreferences::putText(PreferenceKey::ShowCustomGuideLines, booleanText(show));
}

bool DesignerSwitches::getShowLayerGuideLines()
{
    return SystemPreferences::getBoolean(PreferenceKey::ShowLayerGuideLines, false);
}

void DesignerSwitches::setShowLayerGuideLines(bool show)
{
    SystemPreferences::putText(PreferenceKey::ShowLayerGuideLines, booleanText(show));
}

// Starts on, as getEnableSnapToGrid does; the other booleans here start off.
bool DesignerSwitches::getInfoAboveAlbumPages()
{
    return SystemPreferences::getBoolean(PreferenceKey::InfoAboveAlbumPages, true);
}

void DesignerSwitches::setInfoAboveAlbumPages(bool above)
{
    SystemPreferences::putText(PreferenceKey::InfoAboveAlbumPages, booleanText(above));
}

} // namespace orvella
