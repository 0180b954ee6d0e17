#pragma once

#include "albumdesigner/AlbumLightTable.h"

class QMouseEvent;

namespace orvella {

// The strip's mouse: the light table's press and release selection rules, the pop-up on the
// platform's trigger (on a Mac Alt or Meta with a press, or a Control press held 400 ms), and a
// double click opening the compare view. GUI thread.
class AlbumLightTable::MyMouseListener
{
public:
    static constexpr int PRESS_AND_HOLD_MS = 400;

    explicit MyMouseListener(AlbumLightTable &table);

    void mousePressed(QMouseEvent &event);
    void mouseReleased(QMouseEvent &event);
    void mouseDoubleClicked(QMouseEvent &event);

    // From a press until the next release.
    bool isPressed() const { return m_pressed; }

private:
    AlbumLightTable &m_table;
    bool m_pressed = false;
};

} // namespace orvella
