#pragma once

#include "project/group/ImageGroup.h"

namespace orvella {

// The group of one album of the album builder, "Album - " + the album's name. Every image is
// valid, so the same image may be held more than once (each place in the album is an entry).
// Threads as ImageGroup.
class AlbumGroup : public ImageGroup
{
public:
    static constexpr char NAME_PREFIX[] = "Album - ";

    AlbumGroup(const QString &name, ImageProject *project);
    // From the group document (see ImageGroup), keeping repeated identifiers.
    AlbumGroup(const pugi::xml_node &root, ImageProject *project);

    bool isImageValid(const ImagePtr &image, int index) const override;
};

} // namespace orvella
