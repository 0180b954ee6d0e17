#include "proofing/StudioProject.h"

#include "base/Console.h"
#include "base/settings/DataHome.h"
#include "image/ImageData.h"
#include "image/ImageDimensions.h"
#include "project/ImageProject.h"

#include <QDir>
#include <QFileInfo>

namespace orvella {

StudioProject::StudioProject(ImageProject &project)
    : m_project(&project)
{
    setProjectName(project.getProjectName());
    setProjectIden(project.getProjectID());
    setProjectFolder(project.getProjectDir());
    setProjectFile(DataHome::getProjectFile(project.getProjectDir()));
    setRemoteProject(DataHome::isCurrentHostRemote());
    if (isRemoteProject())
        setLocalFolder(
            QDir(DataHome::SYSTEM_PROJECTS_PATH()).filePath(QStringLiteral("remote.") + getProjectIden()));
}

StudioProject::StudioProject(const QString &projectFolder, const QString &projectFile)
{
    setProjectFolder(projectFolder);
    setProjectFile(projectFile);
}

StudioProject::~StudioProject() = default;

bool StudioProject::loadLegacyProject()
{
    if (m_project)
        return true;
    ImageProject::OpenResult opened = ImageProject::getProject(getProjectFolder(), nullptr);
    if (!opened) {
        Console::errorLog(QStringLiteral(" error loading project ") + getProjectFolder() + QLatin1Char(' ')
                          + opened.message);
        return false;
    }
    m_loaded = std::move(opened.project);
    m_project = m_loaded.get();
    return true;
}

QStringList StudioProject::getAllImageNames() const
{
    return m_project ? m_project->getAllImageNames() : QStringList();
}

std::shared_ptr<ImageData> StudioProject::getImageDataByIden(const QString &iden) const
{
    return m_project ? m_project->getImageData(iden) : nullptr;
}

std::shared_ptr<ImageData> StudioProject::getImageDataByName(const QString &name) const
{
    if (!m_project)
        return nullptr;
    for (const std::shared_ptr<ImageData> &image : m_project->getList()) {
        if (image && image->getName() == name)
            return image;
    }
    return nullptr;
}

bool StudioProject::isImageToBeLocated(const ImageData &image) const
{
    return !isRemoteProject() && !image.originalFileExists();
}

bool StudioProject::isImageToBeRemoted(const ImageData &image) const
{
    return isRemoteProject() && !image.originalFileExists();
}

bool StudioProject::isImageToBeRotated(const ImageData &image) const
{
    if (!image.originalFileExists())
        return false;
    const std::optional<QSize> actual = ImageDimensions::getImageDimensions(image.getOriginalFile());
    return actual && *actual != image.getHighResOriginalSize();
}

} // namespace orvella
