/*
 * Holds the program-wide values in one lazily made struct behind static accessors. One mutex
 * guards the lab with its texts, the project, the editor's image and the projection flag; the two
 * atomics are read without it. Getters return copies, so a lab or image a caller has received
 * stays alive when another thread replaces it.
 */
#include "base/AppState.h"

#include "base/settings/ProjectionPreferences.h"

#include <atomic>
#include <mutex>
#include <optional>

namespace orvella {

namespace {

struct State
{
    // Not recursive: code holding it must not call an accessor that locks it again.
    std::mutex mutex;
    std::shared_ptr<OrvelLab> lab;
    QString labID;
    QString labName;
    ImageProject *project = nullptr;
    std::weak_ptr<ImageData> editorImage;
    std::optional<bool> projectionIntegrated;
    std::atomic<bool> productionEdition{false};
    std::atomic<QWidget *> dialogParent{nullptr};
};

State &appState()
{
    // Made on first use, which C++ guarantees happens once even when threads race to it.
    static State instance;
    return instance;
}

} // namespace

std::shared_ptr<OrvelLab> AppState::getLab()
{
    std::lock_guard lock(appState().mutex);
    return appState().lab;
}

void AppState::setLab(std::shared_ptr<OrvelLab> lab, const QString &labID, const QString &labName)
{
    std::lock_guard lock(appState().mutex);
    // Tested before the move below empties lab; afterwards every lab would look absent and lose
    // its id and name.
    const bool none = !lab;
    // If this drops the last reference to the previous lab, its destructor runs under the lock and
    // must not call back into AppState.
    appState().lab = std::move(lab);
    appState().labID = none ? QString() : labID;
    appState().labName = none ? QString() : labName;
}

QString AppState::getLabID()
{
    std::lock_guard lock(appState().mutex);
    return appState().labID;
}

QString AppState::getLabName()
{
    std::lock_guard lock(appState().mutex);
    return appState().labName;
}

ImageProject *AppState::getProject()
{
    std::lock_guard lock(appState().mutex);
    return appState().project;
}

void AppState::setProject(ImageProject *project)
{
    std::lock_guard lock(appState().mutex);
    appState().project = project;
}

std::shared_ptr<ImageData> AppState::getEditorImage()
{
    std::lock_guard lock(appState().mutex);
    return appState().editorImage.lock();
}

void AppState::setEditorImage(const std::shared_ptr<ImageData> &image)
{
    std::lock_guard lock(appState().mutex);
    appState().editorImage = image;
}

bool AppState::isProjectionIntegrated()
{
    {
        std::lock_guard lock(appState().mutex);
        if (appState().projectionIntegrated)
            return *appState().projectionIntegrated;
    }
    // Asked outside the lock: the projection store reads its file and its own settings.
    const bool integrated = ProjectionPreferences::isProjectionIntegrated();
    std::lock_guard lock(appState().mutex);
    // Two threads can both find the flag unset and ask the store. The first to get here decides:
    // if it stored true, a second that read false still returns true.
    if (!appState().projectionIntegrated)
        appState().projectionIntegrated = integrated;
    return *appState().projectionIntegrated;
}

bool AppState::isProductionEdition()
{
    return appState().productionEdition.load();
}

void AppState::setProductionEditionForTests(bool production)
{
    appState().productionEdition.store(production);
}

QWidget *AppState::getDialogParent()
{
    return appState().dialogParent.load();
}

void AppState::setDialogParent(QWidget *window)
{
    appState().dialogParent.store(window);
}

void AppState::resetForTests()
{
    // The dialog parent is not reset here and keeps its value.
    std::lock_guard lock(appState().mutex);
    appState().lab.reset();
    appState().labID.clear();
    appState().labName.clear();
    appState().project = nullptr;
    appState().editorImage.reset();
    appState().projectionIntegrated.reset();
    appState().productionEdition.store(false);
}

} // namespace orvella
