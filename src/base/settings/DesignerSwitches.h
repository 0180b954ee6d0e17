#pragma once

namespace orvella {

// The composite designer's defaults: the seven td switches store "TRUE" or "FALSE".
//
// Each accessor loads the settings store (SystemPreferences) first. Getters give the key's default
// when it is absent and when a number does not parse; no setter writes the file unless marked
// "Saves". Kept apart from the store so that a new setting recompiles only the files of its area.
class DesignerSwitches
{
public:
    DesignerSwitches() = delete;

    static bool tdGetDisplayRuler();
    static void tdSetDisplayRuler(bool display);
    static bool tdGetDisplayLayerGuides();
    static void tdSetDisplayLayerGuides(bool display);
    static bool tdGetDisplayCustomGuides();
    static void tdSetDisplayCustomGuides(bool display);
    static bool tdGetEnableSnapToGrid();
    static void tdSetEnableSnapToGrid(bool enable);
    static bool tdGetEnableDefaultGuides();
    static void tdSetEnableDefaultGuides(bool enable);
    static bool tdGetInchesSelected();
    static void tdSetInchesSelected(bool inches);
    static bool tdGetAlignmentVerificationTurnedOn();
    static void tdSetAlignmentVerificationTurnedOn(bool turnedOn);
    static double tdGetDefaultGuidesValue();
    static void tdSetDefaultGuidesValue(double value);
    static int tdGetSnapValue();
    static void tdSetSnapValue(int tolerance);
    static int tdGetPhotoshopDPIValue();
    static void tdSetPhotoshopDPIValue(int dpi);
    // Switches the designer windows record themselves.
    static bool getEnableSnapToGrid();
    static void setEnableSnapToGrid(bool enable);
    static bool getShowTemplateDesignerTools();
    static void setShowTemplateDesignerTools(bool show);
    static bool getShowRuler();
    static void setShowRuler(bool show);
    static bool getShowCustomGuideLines();
    static void setShowCustomGuideLines(bool show);
    static bool getShowLayerGuideLines();
    static void setShowLayerGuideLines(bool show);
    static bool getInfoAboveAlbumPages();
    static void setInfoAboveAlbumPages(bool above);
};

} // namespace orvella
