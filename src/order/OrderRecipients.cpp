/*
 * Supplies the names of the drop-ship fields as one shared list in a fixed order.
 */
#include "order/OrderRecipients.h"

namespace orvella {

const QStringList &OrderRecipients::FIELDS()
{
    // Built on the first call, which C++ makes thread-safe, and kept until the program ends, so
    // callers may hold the returned reference.
    static const QStringList fields{QStringLiteral("drop-ship-type"),
                                    QStringLiteral("drop-ship-first-name"),
                                    QStringLiteral("drop-ship-last-name"),
                                    QStringLiteral("drop-ship-address-1"),
                                    QStringLiteral("drop-ship-address-2"),
                                    QStringLiteral("drop-ship-city"),
                                    QStringLiteral("drop-ship-state"),
                                    QStringLiteral("drop-ship-zip"),
                                    QStringLiteral("drop-ship-phone"),
                                    QStringLiteral("drop-ship-email")};
    return fields;
}

} // namespace orvella
