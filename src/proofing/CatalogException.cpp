/*
 * Hands the message unchanged to DigitalException, which carries it.
 */
#include "proofing/CatalogException.h"

namespace orvella {

CatalogException::CatalogException(const QString &message)
    : DigitalException(message)
{}

} // namespace orvella
