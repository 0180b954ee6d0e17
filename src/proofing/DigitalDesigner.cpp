/*
 * Defines the virtual destructor through which a concrete tool can be deleted by base pointer.
 */
#include "proofing/DigitalDesigner.h"

namespace orvella {

DigitalDesigner::~DigitalDesigner() = default;

} // namespace orvella
