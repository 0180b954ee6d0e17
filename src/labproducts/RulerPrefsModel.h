#pragma once

#include "labproducts/PrefsModel.h"

namespace orvella {

// The designer's ruler, guide and snap preferences ("RulerPrefs").
class RulerPrefsModel : public PrefsModel
{
public:
    static constexpr char ELEMENT[] = "RulerPrefs";
    static constexpr char RULER[] = "Ruler";
    static constexpr char LAYER_GUIDES[] = "LayerGuides";
    static constexpr char CUSTOM_GUIDES[] = "CustomGuides";
    static constexpr char SNAP_TO_GRID[] = "SnapToGrid";
    // The snap tolerance in pixels (int).
    static constexpr char SNAP_TO_GRID_DEFAULT_VALUE[] = "SnapToGridDefaultValue";
    // New canvases get guide lines VALUE from every edge, in inches or in percent (INCHES_SELECTED).
    static constexpr char DEFAULT_GUIDES[] = "DefaultGuides";
    static constexpr char INCHES_SELECTED[] = "InchesSelected";
    static constexpr char VALUE[] = "Value";
    // Moved and sized layers stay inside the canvas.
    static constexpr char LIMIT_BOUNDS[] = "limit-bounds";

    RulerPrefsModel();

    QString getElementName() const override { return QString::fromLatin1(ELEMENT); }

protected:
    void setupDefaults() override;
    bool handleLoad(const pugi::xml_node &root) override;
};

} // namespace orvella
