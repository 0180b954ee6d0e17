#include "templates/CompositeSaveManager.h"

namespace orvella {

CompositeSaveManager &CompositeSaveManager::getSaveManager()
{
    static CompositeSaveManager manager;
    return manager;
}

} // namespace orvella
