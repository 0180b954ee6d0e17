#include "project/group/AlbumGroup.h"

namespace orvella {

AlbumGroup::AlbumGroup(const QString &name, ImageProject *project)
    : ImageGroup(name, project)
{}

AlbumGroup::AlbumGroup(const pugi::xml_node &root, ImageProject *project)
    : ImageGroup(project)
{
    // Read here, not by the base, so that this group's rule keeps repeated identifiers.
    readGroupDocument(root);
}

bool AlbumGroup::isImageValid(const ImagePtr &image, int /*index*/) const
{
    return image != nullptr;
}

} // namespace orvella
