/*
 * Collects marked, untrashed images from the project into a kept list that has its own order.
 * Reading the images grows that list under the membership lock, while reading the identifiers goes
 * straight to the project. Moves are applied here first and then to All Images, and each group
 * tells its own listeners.
 */
#include "project/group/CompositeImagesGroup.h"

#include "project/ImageProject.h"
#include "image/ImageData.h"

namespace orvella {

CompositeImagesGroup::CompositeImagesGroup(ImageProject *project)
    : ImageGroup(QString::fromLatin1(COMPOSITE_IMAGES_NAME), project)
{}

void CompositeImagesGroup::growKeptList() const
{
    ImageProject *project = getProject();
    if (!project)
        return;
    auto *self = const_cast<CompositeImagesGroup *>(this); // the kept list grows as the project does
    for (const ImagePtr &image : project->getList()) {
        // This runs on every read, so the holdsOwn test keeps an image from being added twice. New
        // images go to the end, which leaves an order set by moveImage intact.
        if (image && image->isCompositeImage() && !image->isTrash() && !holdsOwn(image.get()))
            self->appendOwn(image);
    }
}

ImageGroup::ImageList CompositeImagesGroup::getImageDataList() const
{
    const std::lock_guard lock(membershipLock());
    growKeptList();
    return ownImages();
}

QStringList CompositeImagesGroup::getImageList() const
{
    QStringList ids;
    ImageProject *project = getProject();
    if (!project)
        return ids;
    // Identifiers come in the project's order, not the kept one, and the kept list is not grown
    // here.
    for (const ImagePtr &image : project->getList()) {
        if (image && image->isCompositeImage() && !image->isTrash())
            ids.append(image->getID());
    }
    return ids;
}

void CompositeImagesGroup::moveImage(const ImagePtr &image, const ImagePtr &previous, const ImagePtr &next)
{
    ImageGroup::moveImage(image, previous, next);
    if (ImageProject *project = getProject())
        project->getAllGroup().moveImage(image, previous, next);
}

void CompositeImagesGroup::moveImages(const ImageList &images, const ImagePtr &previous, const ImagePtr &next)
{
    ImageGroup::moveImages(images, previous, next);
    if (ImageProject *project = getProject())
        project->getAllGroup().moveImages(images, previous, next);
}

void CompositeImagesGroup::removeImage(const ImagePtr &image)
{
    removeImages(ImageList{image});
}

void CompositeImagesGroup::orderChanged(Order * /*order*/)
{
    notifyListeners();
}

void CompositeImagesGroup::updated()
{
    notifyListeners();
}

} // namespace orvella
