/*
 * Decides from the unwrapped width, the text's own breaks and the screen's available width whether
 * a message wraps.
 */
#include "framework/MessageTextWidth.h"

#include <QScreen>

namespace orvella {

bool MessageTextWidth::breaksOwnLines(const QString &text)
{
    return text.contains(QLatin1Char('\n')) || text.contains(QLatin1String("<p"), Qt::CaseInsensitive)
           || text.contains(QLatin1String("<br"), Qt::CaseInsensitive);
}

std::optional<int> MessageTextWidth::wrapWidth(int naturalWidth, const QString &text, const QScreen *screen)
{
    if (!screen)
        return std::nullopt;
    const int available = screen->availableGeometry().width();
    // With 1920 pixels available, a text of 1100 wraps at 960, but stands unwrapped up to 1280 if
    // it breaks its own lines.
    if (naturalWidth <= available / 2 || (breaksOwnLines(text) && naturalWidth <= available * 2 / 3))
        return std::nullopt;
    return available / 2;
}

} // namespace orvella
