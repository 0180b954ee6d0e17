#pragma once

namespace orvella {

// The composite designer's preferences, one for the whole program: the values the canvas and its
// layers read so far, at their defaults. Any thread (the values are fixed).
class DesignerPreferences
{
public:
    // Output resolution of layered Photoshop files, pixels per inch ("DefaultDPI").
    int getDefaultDPI() const { return 250; }
    // "limit-bounds": moved layers stay inside the canvas.
    bool isLimitBounds() const { return true; }
    // "SnapToGridDefaultValue": the snap grid in pixels; 0 snaps to nothing.
    int getSnapToGridDefaultValue() const { return 0; }
    // Whether a lab user is logged in through the preferences; they have no lab login yet.
    bool isLabLoggedIn() const { return false; }
};

} // namespace orvella
