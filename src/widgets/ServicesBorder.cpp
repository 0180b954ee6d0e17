/*
 * Builds the style sheet so that line plus padding stays constant: a padding of 4 gives 2 + 4 or 1
 * + 5, both 6.
 */
#include "widgets/ServicesBorder.h"

namespace orvella {

QString ServicesBorder::styleSheet(bool present, QSize padding)
{
    const int extra = present ? 0 : 1;
    return QStringLiteral("QPushButton { border: %1px solid %2; padding: %3px %4px; }")
        .arg(present ? 2 : 1)
        .arg(present ? QStringLiteral("#0000ff") : QStringLiteral("#808080"))
        .arg(padding.height() + extra)
        .arg(padding.width() + extra);
}

} // namespace orvella
