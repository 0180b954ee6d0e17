#include "base/AppState.h"

#include "base/settings/ProjectionPreferences.h"

#include <atomic>
#include <mutex>
#include <optional>

namespace orvella {

namespace {

struct State
{
    std::mutex mutex;
    std::shared_ptr<OrvelLab> lab;
    QString labID;
    QString labName;
    ImageProject *project = nullptr;
    std::optional<bool> projectionIntegrated;
    std::atomic<QWidget *> dialogParent{nullptr};
};

State &state()
{
    static State instance;
    return instance;
}

} // namespace

std::shared_ptr<OrvelLab> AppState::getLab()
{
    std::lock_guard lock(state().mutex);
    return state().lab;
}

void AppState::setLab(std::shared_ptr<OrvelLab> lab, const QString &labID, const QString &labName)
{
    std::lock_guard lock(state().mutex);
    const bool none = !lab;
    state().lab = std::move(lab);
    state().labID = none ? QString() : labID;
    state().labName = none ? QString() : labName;
}

QString AppState::getLabID()
{
    std::lock_guard lock(state().mutex);
    return state().labID;
}

QString AppState::getLabName()
{
    std::lock_guard lock(state().mutex);
    return state().labName;
}

ImageProject *AppState::getProject()
{
    std::lock_guard lock(state().mutex);
    return state().project;
}

void AppState::setProject(ImageProject *project)
{
    std::lock_guard lock(state().mutex);
    state().project = project;
}

bool AppState::isProjectionIntegrated()
{
    {
        std::lock_guard lock(state().mutex);
        if (state().projectionIntegrated)
            return *state().projectionIntegrated;
    }
    // Asked outside the lock: the projection store reads its file and its own settings.
    const bool integrated = ProjectionPreferences::isProjectionIntegrated();
    std::lock_guard lock(state().mutex);
    if (!state().projectionIntegrated)
        state().projectionIntegrated = integrated;
    return *state().projectionIntegrated;
}

QWidget *AppState::getDialogParent()
{
    return state().dialogParent.load();
}

void AppState::setDialogParent(QWidget *window)
{
    state().dialogParent.store(window);
}

void AppState::resetForTests()
{
    std::lock_guard lock(state().mutex);
    state().lab.reset();
    state().labID.clear();
    state().labName.clear();
    state().project = nullptr;
    state().projectionIntegrated.reset();
}

} // namespace orvella
