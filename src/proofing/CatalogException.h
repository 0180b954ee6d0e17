#pragma once

#include "proofing/DigitalException.h"

namespace orvella {

// Raised when the catalogue archive, or one of its entries, cannot be opened or extracted.
class CatalogException : public DigitalException
{
public:
    explicit CatalogException(const QString &message);
};

} // namespace orvella
