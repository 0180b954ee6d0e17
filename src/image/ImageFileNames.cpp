#include "image/ImageFileNames.h"

#include "base/PathContainment.h"
#include "base/settings/DataHome.h"
#include "image/ImageData.h"

#include <QFile>

namespace orvella {

ImageFileNames::ImageFileNames(const ImageData &record, const QString &projectFolder)
    : m_record(record)
    , m_projectFolder(projectFolder)
{}

bool ImageFileNames::isLegacyProject() const
{
    return m_record.getProjectFileVersion() < ImageData::RECORD_FILE_VERSION;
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
    if (folder.isNull() || !hasFileNames() || !PathContainment::isSafeName(base))
        return QString();
    return folder + QLatin1Char('/') + base + suffix;
}

QString ImageFileNames::thumbFile() const
{
    return pathIn(DataHome::getThumbsDir(m_projectFolder), m_record.getID());
}

QString ImageFileNames::lowResFile() const
{
    return pathIn(DataHome::getLowResDir(m_projectFolder), m_record.getID());
}

QString ImageFileNames::dataFile() const
{
    return pathIn(DataHome::getImageDataDir(m_projectFolder),
                  m_record.getImageNameForSavingFiles(),
                  QStringLiteral(".xml"));
}

QString ImageFileNames::highResSizeFile() const
{
    return pathIn(DataHome::getHighResSizeDir(m_projectFolder), m_record.getImageNameNoExt());
}

QString ImageFileNames::highResOriginalSizeFile() const
{
    return pathIn(DataHome::getHighResSizeDir(m_projectFolder),
                  m_record.getImageNameNoExt(),
                  QStringLiteral("_org_size"));
}

QString ImageFileNames::eventFile() const
{
    return pathIn(DataHome::getEventDir(m_projectFolder), m_record.getImageNameNoExt());
}

QString ImageFileNames::cropSetSaveFile() const
{
    return pathIn(DataHome::getCropSetDir(m_projectFolder), m_record.getImageNameForSavingFiles());
}

QString ImageFileNames::cropSetFile() const
{
    const QString file = cropSetSaveFile();
    if (!file.isNull() && QFile::exists(file))
        return file;
    return pathIn(DataHome::getCropSetDir(m_projectFolder), m_record.getImageNameNoExt());
}

} // namespace orvella
