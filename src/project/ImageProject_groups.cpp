/*
 * Passes the project's group calls on to m_groupRegistry, which does the work, so no lock is taken
 * here and results come back as the registry gives them. The getters that return a pointer hand it
 * on untested, while the three that return a reference need the built-in groups to exist. A change
 * in how groups are kept or announced therefore belongs in the registry, not in these forwards.
 */
#include "project/ImageProject.h"

#include "project/ProjectGroups.h"

namespace orvella {

bool ImageProject::addGroup(const std::shared_ptr<ImageGroup> &group, bool save)
{
    return m_groupRegistry->addGroup(group, save);
}

void ImageProject::addGroup(const QString &name)
{
    m_groupRegistry->addGroup(name);
}

void ImageProject::addRankedGroup(const std::shared_ptr<RankedImageGroup> &group, bool save)
{
    m_groupRegistry->addRankedGroup(group, save);
}

bool ImageProject::deleteGroup(const std::shared_ptr<ImageGroup> &group)
{
    // The caller's shared pointer keeps the group alive for the whole call, even once the registry
    // has let go of its own. An empty one arrives as null.
    return m_groupRegistry->deleteGroup(group.get());
}

bool ImageProject::deleteGroup(ImageGroup *group)
{
    return m_groupRegistry->deleteGroup(group);
}

ImageGroup *ImageProject::getGroupObjectByName(const QString &name) const
{
    return m_groupRegistry->getGroupObjectByName(name);
}

std::vector<std::shared_ptr<ImageGroup>> ImageProject::getGroups() const
{
    return m_groupRegistry->getGroups();
}

std::vector<ImageGroup *> ImageProject::getLightTableGroups() const
{
    return m_groupRegistry->getLightTableGroups();
}

std::vector<std::shared_ptr<RankedImageGroup>> ImageProject::getRankedImageGroups() const
{
    return m_groupRegistry->getRankedImageGroups();
}

ImageGroup &ImageProject::getAllGroup()
{
    // Dereferenced without a test, as are the Trash and Ungrouped below: not for a bare project
    // made with Groups::None. toXmlOnly tests the registry's pointers before it calls this.
    return *m_groupRegistry->allImages();
}

TrashGroup &ImageProject::getTrash()
{
    return *m_groupRegistry->trash();
}

UnGroupedImageGroup &ImageProject::getUngroupedImageGroup()
{
    return *m_groupRegistry->ungrouped();
}

CompositeImagesGroup *ImageProject::getCompositeImagesGroup() const
{
    return m_groupRegistry->getCompositeImagesGroup();
}

OrderedImagesGroup *ImageProject::getOrderedImagesGroup() const
{
    return m_groupRegistry->getOrderedImagesGroup();
}

ImageGroup *ImageProject::getCurrentGroup() const
{
    return m_groupRegistry->getCurrentGroup();
}

void ImageProject::setCurrentGroup(ImageGroup *group)
{
    m_groupRegistry->setCurrentGroup(group);
}

void ImageProject::groupUpdated()
{
    m_groupRegistry->groupUpdated();
}

void ImageProject::addListener(ImageGroupListChanged *listener)
{
    m_groupRegistry->addListener(listener);
}

void ImageProject::removeListener(ImageGroupListChanged *listener)
{
    m_groupRegistry->removeListener(listener);
}

void ImageProject::notifyListeners()
{
    m_groupRegistry->notifyListeners();
}

QString ImageProject::getLastAccessedGroup()
{
    return m_groupRegistry->getLastAccessedGroup();
}

void ImageProject::setLastAccessedGroup(const QString &name)
{
    m_groupRegistry->setLastAccessedGroup(name);
}

void ImageProject::saveGroup(ImageGroup &group)
{
    m_groupRegistry->writeGroupFile(group);
}

} // namespace orvella
