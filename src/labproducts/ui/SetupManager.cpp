/*
 * Passes one string to the group box and the label member.
 */
#include "labproducts/ui/SetupManager.h"

namespace orvella {

SetupManager::SetupManager(const QString &panelString)
    : QGroupBox(panelString)
    , m_panelString(panelString)
{}

} // namespace orvella
