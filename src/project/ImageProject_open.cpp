/*
 * Makes new projects and opens existing ones, leaving the steps themselves to ProjectMaking and
 * turning their outcome into a pointer or an OpenResult. The lookup by project id only finds the
 * folder and then goes through the same opening as a folder given directly. The mismatch warning
 * is one setting shared by all openings, so an opening changes it for its own duration and puts
 * the old value back.
 */
#include "project/ImageProject.h"

#include "base/Console.h"
#include "base/PathContainment.h"
#include "base/TaskbarListener.h"
#include "base/XmlUtils.h"
#include "base/settings/DataHome.h"
#include "image/ImageData.h"
#include "project/ProjectLabBinding.h"
#include "project/ProjectMaking.h"
#include "templates/CompositeUtils.h"

#include <QDir>
#include <QFileInfo>

#include <pugixml.hpp>

#include <exception>
#include <new>

namespace orvella {

void ImageProject::setShowMismatchLabError(bool show)
{
    ProjectLabBinding::setShowMismatchLabError(show);
}

// ---- Creating ----------------------------------------------------------------------------------

std::unique_ptr<ImageProject> ImageProject::createProject(const QString &name)
{
    // The default constructor is private, so std::make_unique could not call it.
    std::unique_ptr<ImageProject> project(new ImageProject());
    if (!ProjectMaking(*project).create(name))
        return nullptr;
    // This edition is never the production edition.
    project->m_createdWithNorlith = false;
    return project;
}

// ---- Opening -------------------------------------------------------------------------------------

ImageProject::OpenResult ImageProject::getProject(const QString &projectFolder, TaskbarListener *progress)
{
    return getProject(projectFolder, progress, true);
}

ImageProject::OpenResult ImageProject::getProject(const QString &projectFolder, TaskbarListener *progress,
                                                  bool showMismatch)
{
    // Remembered so that both the normal path and the out-of-memory path below can restore it.
    // With the setting on and showMismatch false, it is off during open and on again afterwards.
    const bool previous = ProjectLabBinding::getShowMismatchLabError();
    ProjectLabBinding::setShowMismatchLabError(showMismatch);
    OpenResult result;
    std::unique_ptr<ImageProject> project(new ImageProject());
    bool halted = false;
    IoStatus opened = IoStatus::success();
    try {
        opened = ProjectMaking(*project).open(projectFolder, progress, halted);
    } catch (const std::bad_alloc &) {
        // Running out of memory is passed on to the caller instead of becoming a Failed result, so
        // the setting has to be restored before the rethrow.
        ProjectLabBinding::setShowMismatchLabError(previous);
        throw;
    } catch (const std::exception &failure) {
        opened = IoStatus::failure(QString::fromLocal8Bit(failure.what()));
    }
    ProjectLabBinding::setShowMismatchLabError(previous);
    // Asked before halted and opened, so a folder held elsewhere is reported as Locked whatever
    // else the opening returned. On this and the other early returns the unfinished project is
    // destroyed with the local pointer.
    if (const QString holder = project->m_saving->folderLockHolder(); !holder.isEmpty()) {
        result.kind = OpenResult::Kind::Locked;
        result.message = holder;
        return result;
    }
    if (halted) {
        result.kind = OpenResult::Kind::Halted;
        result.message = QString::fromLatin1(HALT_OPEN_PROJECT_TEXT);
        return result;
    }
    if (!opened) {
        Console::log(QStringLiteral(" error loading project ") + opened.errorMessage());
        result.kind = OpenResult::Kind::Failed;
        result.message = opened.errorMessage();
        result.shown = project->m_openingFailureShown;
        return result;
    }
    result.kind = OpenResult::Kind::Opened;
    result.project = std::move(project);
    return result;
}

ImageProject::OpenResult ImageProject::getProject(const ProjectId &projectId, TaskbarListener *progress)
{
    const QDir registry(DataHome::getProjectNameFileDirectory());
    const QDir projects(DataHome::getProjectDirectory());
    // Sorted by name: if two projects carry the same id, the first in that order is opened.
    const QStringList names = registry.entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    if (progress)
        progress->configProgressTick(static_cast<int>(names.size()));
    int done = 0;
    for (const QString &name : names) {
        // Counted before the entry is checked, so skipped entries advance the progress too: with
        // five names and the second unusable, the ticks still run from 1 to 5.
        if (progress)
            progress->updateProgressTick(++done);
        if (!PathContainment::isSafeName(name))
            continue;
        const QString folder = projects.filePath(name);
        if (!QFileInfo(folder).isDir())
            continue;
        IoResult<std::unique_ptr<pugi::xml_document>> document
            = XmlUtils::getDocument(DataHome::getProjectFile(folder));
        if (!document) {
            Console::log(QStringLiteral("THERE WAS AN ERROR OPENING UP A PROJECT FILE ")
                         + document.errorMessage());
            continue;
        }
        const QString id = XmlUtils::getNodeValue(document.value()->document_element(), QStringLiteral("project-id"));
        // The null test matters because QString compares null and empty as equal: without it, an
        // empty wanted id would match a project file that yields a null one.
        if (!id.isNull() && id == projectId.text)
            return getProject(folder, progress, false);
    }
    OpenResult none;
    none.kind = OpenResult::Kind::Failed;
    return none;
}

IoStatus ImageProject::loadComposites()
{
    IoResult<std::vector<std::shared_ptr<ImageData>>> composites = CompositeUtils::getSavedCompositeImageDatas(*this);
    // Returns before the loop, so a failed read marks no record as a composite.
    if (!composites)
        return composites.status();
    for (const auto &record : composites.value())
        record->setIsCompositeImage(true);
    return IoStatus::success();
}

} // namespace orvella
