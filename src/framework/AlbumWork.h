#pragma once

namespace orvella {

class BuildAlbum;

// The album builder's work that other views ask for. The shell implements it; with no album
// builder the questions answer none and the changes do nothing. GUI thread.
class AlbumWork
{
public:
    // The album open in the album builder, or none.
    virtual BuildAlbum *openBuildAlbum() const = 0;
    virtual bool albumIsOpen() const = 0;
    // Closes the album open in the album builder.
    virtual void closeOpenAlbum() = 0;
    // A drag that left the light table ends the album strip's page-image drag.
    virtual void endAlbumStripDrag() = 0;

protected:
    ~AlbumWork() = default;
};

} // namespace orvella
