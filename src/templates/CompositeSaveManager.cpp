#include "templates/CompositeSaveManager.h"

namespace orvella {

CompositeSaveManager &CompositeSaveManager::getSaveManager()
{
    static CompositeSaveManager manager;
    return manager;
}

void CompositeSaveManager::incrementSavedFiles()
{
    const int saved = ++m_savedFiles;
    std::function<void(int)> listener;
    {
        std::lock_guard lock(m_listenerMutex);
        listener = m_listener;
    }
    if (listener)
        listener(saved);
}

void CompositeSaveManager::setSavedFilesListener(std::function<void(int)> listener)
{
    std::lock_guard lock(m_listenerMutex);
    m_listener = std::move(listener);
}

} // namespace orvella
