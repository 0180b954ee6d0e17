#pragma once

#include <QString>

#include <optional>

class QScreen;

namespace orvella {

// How wide a message's text stands in the program's message boxes and questions alike: a text
// within half the screen stands as it is; a wider one wraps at half the screen, unless it breaks
// its own lines and its longest line stays within two thirds of the screen (a wrap just before
// its own break would leave a word alone on a line). Touches no widget.
class MessageTextWidth
{
public:
    MessageTextWidth() = delete;

    // Whether the text sets its own line breaks (a line feed, a paragraph or a break tag).
    static bool breaksOwnLines(const QString &text);
    // The width to wrap the text at, given its width unwrapped; none when it stands unwrapped.
    // Without a screen nothing wraps.
    static std::optional<int> wrapWidth(int naturalWidth, const QString &text, const QScreen *screen);
};

} // namespace orvella
