/*
 * Carries one message twice, as UTF-8 for what() and unchanged for getMessage.
 */
#include "proofing/DigitalException.h"

namespace orvella {

DigitalException::DigitalException(const QString &message)
    : std::runtime_error(message.toStdString())
    , m_message(message)
{}

const QString &DigitalException::requireValue(const QString &value, const char *name)
{
    if (value.isNull())
        throw DigitalException(QLatin1String(name) + QLatin1String(" is null"));
    // This is the caller's own reference, so copy it before a temporary argument dies.
    return value;
}

} // namespace orvella
