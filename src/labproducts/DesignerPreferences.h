#pragma once

#include <atomic>

namespace orvella {

// The composite designer's preferences, one for the whole program: the values the canvas and its
// layers read so far, starting at their defaults. Any thread: each value is read and set alone.
class DesignerPreferences
{
public:
    // Output resolution of layered Photoshop files, pixels per inch ("DefaultDPI").
    int getDefaultDPI() const { return 250; }
    // "limit-bounds": moved layers stay inside the canvas.
    bool isLimitBounds() const { return m_limitBounds; }
    void setLimitBounds(bool limit) { m_limitBounds = limit; }
    // "SnapToGridDefaultValue": the snap grid in pixels; 0 snaps to nothing.
    int getSnapToGridDefaultValue() const { return m_snapToGrid; }
    void setSnapToGridDefaultValue(int pixels) { m_snapToGrid = pixels; }
    // Whether a lab user is logged in through the preferences; false until one logs in.
    bool isLabLoggedIn() const { return m_labLoggedIn; }
    void setLabLoggedIn(bool loggedIn) { m_labLoggedIn = loggedIn; }

private:
    std::atomic<bool> m_limitBounds{true};
    std::atomic<int> m_snapToGrid{0};
    std::atomic<bool> m_labLoggedIn{false};
};

} // namespace orvella
