#pragma once

namespace orvella {

// What marks a composite designer window: the album light table inside one highlights the images
// used in a composite. No window carries the mark yet.
class FlushAlbumDesigner
{
public:
    virtual ~FlushAlbumDesigner() = default;
};

} // namespace orvella
