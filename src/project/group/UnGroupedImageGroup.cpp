/*
 * Computes which images are in no group instead of storing additions. A read through
 * getImageDataList tests the records of All Images against belongsHere and adjusts a kept list,
 * while getImageList derives ids straight from All Images. Adding therefore changes no membership
 * and at most notifies listeners, who see the result on their next read.
 */
#include "project/group/UnGroupedImageGroup.h"

#include "project/ImageProject.h"
#include "image/ImageData.h"

#include <QSet>

namespace orvella {

UnGroupedImageGroup::UnGroupedImageGroup(ImageProject *project)
    : ImageGroup(QString::fromLatin1(UNGROUPED_NAME), project)
{}

void UnGroupedImageGroup::addImage(const ImagePtr & /*image*/, bool notify, int /*index*/)
{
    if (notify)
        notifyListeners();
}

void UnGroupedImageGroup::addImage(const ImagePtr & /*image*/, bool notify)
{
    if (notify)
        notifyListeners();
}

void UnGroupedImageGroup::addImage(const ImagePtr & /*image*/)
{
    notifyListeners();
}

void UnGroupedImageGroup::addImages(const ImageList & /*images*/)
{
    notifyListeners();
}

// Without a project there are no groups to check, so an untrashed image counts as belonging.
bool UnGroupedImageGroup::belongsHere(const ImageData &image) const
{
    if (image.isTrash())
        return false;
    ImageProject *project = getProject();
    if (!project)
        return true;
    for (const std::shared_ptr<ImageGroup> &group : project->getGroups()) {
        if (group && group->contains(&image))
            return false;
    }
    return true;
}

// With All Images A, B, C and a kept list A, B, where B has just joined a group, B is collected in
// leaving, C is appended, and A, C remain. Without a project the list stays as it was.
void UnGroupedImageGroup::refreshKeptList()
{
    ImageProject *project = getProject();
    if (!project)
        return;
    const std::lock_guard lock(membershipLock());
    const ImageList all = project->getAllGroup().getImageDataList();
    ImageList leaving;
    for (const ImagePtr &image : all) {
        if (!image)
            continue;
        if (!belongsHere(*image)) {
            if (holdsOwn(image.get()))
                leaving.push_back(image);
        } else if (!holdsOwn(image.get())) {
            appendOwn(image);
        }
    }
    removeOwn(leaving);
}

ImageGroup::ImageList UnGroupedImageGroup::getImageDataList() const
{
    // The kept list is a cache of the rule above, brought up to date by every read.
    const std::lock_guard lock(membershipLock());
    // refreshKeptList takes membershipLock again on this thread, so that lock must be re-entrant;
    // holding it here keeps refresh and copy one step.
    const_cast<UnGroupedImageGroup *>(this)->refreshKeptList();
    return ownImages();
}

QStringList UnGroupedImageGroup::getImageList() const
{
    QStringList ids;
    ImageProject *project = getProject();
    if (!project)
        return ids;
    const std::lock_guard lock(membershipLock());
    for (const ImagePtr &image : project->getAllGroup().getImageDataList()) {
        if (image && belongsHere(*image))
            ids.append(image->getID());
    }
    return ids;
}

void UnGroupedImageGroup::moveImage(const ImagePtr &image, const ImagePtr &previous, const ImagePtr &next)
{
    if (ImageProject *project = getProject())
        project->getAllGroup().moveImage(image, previous, next);
}

void UnGroupedImageGroup::removeImage(const ImagePtr &image)
{
    removeImages(ImageList{image});
}

// An image that All Images still holds and that still belongs here is appended again by the next
// getImageDataList.
void UnGroupedImageGroup::removeImages(const ImageList &images)
{
    const std::lock_guard lock(membershipLock());
    removeOwn(images);
}

void UnGroupedImageGroup::updated()
{
    notifyListeners();
}

} // namespace orvella
