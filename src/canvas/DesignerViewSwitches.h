#pragma once

#include <QString>

namespace orvella {

// The switches of a composite designer that its menus and tool bar set and its canvases read:
// the rulers, the layer guides and custom guide lines shown, snapping to the grid, nudging, the
// print size that marks a new crop mask, and whether its canvases ignore their pop-up commands.
// Off screen they keep their defaults, which is what a rendering needs.
//
// Threads: as its designer.
class DesignerViewSwitches
{
public:
    bool isRulerShowing() const { return m_rulerShowing; }
    void setRulerShowing(bool showing) { m_rulerShowing = showing; }
    bool areLayerGuidesEnabled() const { return m_layerGuides; }
    void setLayerGuidesEnabled(bool enabled) { m_layerGuides = enabled; }
    bool areCustomGuidesEnabled() const { return m_customGuides; }
    void setCustomGuidesEnabled(bool enabled) { m_customGuides = enabled; }
    bool isSnapToGridEnabled() const { return m_snapToGrid; }
    void setSnapToGridEnabled(bool enabled) { m_snapToGrid = enabled; }
    // In nudge mode a layer follows a third of the mouse's move.
    bool isNudgeMode() const { return m_nudgeMode; }
    void setNudgeMode(bool nudge) { m_nudgeMode = nudge; }
    // The print size a new crop mask of an image area is marked with; null for none.
    const QString &getPrintSizeMarker() const { return m_printSizeMarker; }
    void setPrintSizeMarker(const QString &imageSizeId) { m_printSizeMarker = imageSizeId; }
    // Every canvas the designer shows from now on ignores its pop-up's commands (the lab products').
    bool areCanvasActionsIgnored() const { return m_canvasActionsIgnored; }
    void setCanvasActionsIgnored(bool ignored) { m_canvasActionsIgnored = ignored; }

private:
    bool m_rulerShowing = false;
    bool m_layerGuides = false;
    bool m_customGuides = false;
    bool m_snapToGrid = false;
    bool m_nudgeMode = false;
    QString m_printSizeMarker;
    bool m_canvasActionsIgnored = false;
};

} // namespace orvella
