/*
 * Holds a project's folder, file version and lab; getPackage() gives null for every id and
 * loadImageNow() false for every record, so callers must handle both.
 */
#include "client/ImageProject.h"

namespace orvella {

ImageProject::ImageProject(const QString &projectDir, double projectFileVersion)
    : m_projectDir(projectDir), m_projectFileVersion(projectFileVersion)
{
}

std::shared_ptr<OrvelLab> ImageProject::getLab() const
{
    return m_lab;
}

void ImageProject::setLab(std::shared_ptr<OrvelLab> lab)
{
    m_lab = std::move(lab);
}

std::shared_ptr<Package> ImageProject::getPackage(const QString &) const
{
    return nullptr;
}

bool ImageProject::loadImageNow(ImageData &)
{
    return false;
}

} // namespace orvella
