#pragma once

#include <QString>

#include <memory>

namespace orvella::test {

class RealInput;
class WindowWatch;
class XServerView;

// What the person met in a message window answered by RealMessage.
struct RealMessageSeen
{
    QString text;         // the texts of its labels
    bool painted = false; // the screen showed it as it paints
    bool clicked = false; // the pointer's click on its button answered it
};

// Answers the next window of the title, as the program's own messages show with QtUserDialogs
// installed, by a click of the pointer on its button, and notes what it showed. The click waits
// until the window manager manages the window and the program takes input in it: the top of the
// modal windows, so that of two messages shown at once the upper one is answered first. A message
// the click does not take away is closed (seen.clicked false). The watch must live until the
// window has gone; a modal message with no watch blocks the road.
std::unique_ptr<WindowWatch> answerRealMessage(RealInput &input,
                                               const XServerView &screen,
                                               const QString &title,
                                               const QString &button,
                                               int deadlineMs,
                                               RealMessageSeen &seen);

} // namespace orvella::test
