/*
 * Turns a record's identifier and names into file paths below its project folder. Each path getter
 * picks a folder through DataHome and a base name from the record, and hands both to pathIn, where
 * the name check is made and the path is put together. Nothing is stored, so a path follows the
 * record's present names.
 */
#include "image/ImageFileNames.h"

#include "base/AppState.h"
#include "base/PathContainment.h"
#include "base/settings/DataHome.h"
#include "image/ImageData.h"
#include "project/ImageProject.h"
#include "project/ProjectLink.h"

#include <QFile>

namespace orvella {

ImageFileNames::ImageFileNames(const ImageData &record)
    : m_record(record)
{}

const QString &ImageFileNames::projectFolder() const
{
    return m_record.m_projectFolder;
}

double ImageFileNames::projectFileVersion() const
{
    // The link goes first because the project AppState holds need not be the record's own.
    if (m_record.m_projectLink)
        return m_record.m_projectLink->getProjectFileVersion();
    const ImageProject *project = AppState::getProject();
    return project ? project->getProjectFileVersion() : ImageProject::CURRENT_PROJECT_FILE_VERSION;
}

bool ImageFileNames::isLegacyProject() const
{
    return projectFileVersion() < ImageData::RECORD_FILE_VERSION;
}

bool ImageFileNames::isFileNameIdentifier(const QString &identifier)
{
    return PathContainment::isSafeName(identifier);
}

bool ImageFileNames::hasFileNames() const
{
    return isFileNameIdentifier(m_record.getID());
}

QString ImageFileNames::pathIn(const QString &folder, const QString &base, const QString &suffix) const
{
    // A null folder is refused too: joined with a name it would give "/name", a path at the root
    // of the file system.
    if (folder.isNull() || !hasFileNames() || !PathContainment::isSafeName(base))
        return QString();
    return folder + QLatin1Char('/') + base + suffix;
}

QString ImageFileNames::thumbFile() const
{
    return pathIn(DataHome::getThumbsDir(projectFolder()), m_record.getID());
}

QString ImageFileNames::lowResFile() const
{
    return pathIn(DataHome::getLowResDir(projectFolder()), m_record.getID());
}

QString ImageFileNames::dataFile() const
{
    return pathIn(DataHome::getImageDataDir(projectFolder()),
                  m_record.getImageNameForSavingFiles(),
                  QStringLiteral(".xml"));
}

QString ImageFileNames::highResSizeFile() const
{
    return pathIn(DataHome::getHighResSizeDir(projectFolder()), m_record.getImageNameNoExt());
}

QString ImageFileNames::highResOriginalSizeFile() const
{
    return pathIn(DataHome::getHighResSizeDir(projectFolder()),
                  m_record.getImageNameNoExt(),
                  QStringLiteral("_org_size"));
}

QString ImageFileNames::eventFile() const
{
    return pathIn(DataHome::getEventDir(projectFolder()), m_record.getImageNameNoExt());
}

QString ImageFileNames::cropSetSaveFile() const
{
    return pathIn(DataHome::getCropSetDir(projectFolder()), m_record.getImageNameForSavingFiles());
}

QString ImageFileNames::cropSetFile() const
{
    // Reading falls back to the shorter name only when the saving name's file is absent. The
    // fallback is returned without looking for it on disk, so a caller must still expect no file
    // there.
    const QString file = cropSetSaveFile();
    if (!file.isNull() && QFile::exists(file))
        return file;
    return pathIn(DataHome::getCropSetDir(projectFolder()), m_record.getImageNameNoExt());
}

} // namespace orvella
