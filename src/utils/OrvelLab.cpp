/*
 * Stores the lab's id and name as given, null included.
 */
#include "utils/OrvelLab.h"

namespace orvella {

OrvelLab::OrvelLab(const QString &labId, const QString &labName)
    : m_labId(labId)
    , m_labName(labName)
{}

} // namespace orvella
