#pragma once

namespace orvella {

class AlbumMain;
class AlbumMat;

// The open album's large page views: one side, or a whole spread, as page clones sized to the room
// there is, in the full-screen album designer's page panel or, while the designer is not open, in
// a plain "Album Full Screen" window. The album strip is a document without widgets; these are its
// full-screen operations, kept by the album builder for whichever album is open. GUI thread.
class BuildAlbumFullScreen
{
public:
    explicit BuildAlbumFullScreen(AlbumMain &albumMain);
    ~BuildAlbumFullScreen();
    BuildAlbumFullScreen(const BuildAlbumFullScreen &) = delete;
    BuildAlbumFullScreen &operator=(const BuildAlbumFullScreen &) = delete;

    // Empties the current view; with create a new view for the designer's page panel.
    void newAlbumFullScreenSetup(bool create);
    // Forgets the view and its container and empties the full-screen map.
    void closeMatFullScreen();
    // The side, alone or with its spread partner, in the designer (opened first when it is not).
    void showMatFullScreen(AlbumMat &side, bool bothSides);
    // showMatFullScreen again with the last side and flag.
    void rebuildMatFullScreen();
    // In the designer while it is open, else in a plain window of its own.
    void showMatFullScreenNonDesigner(AlbumMat &side, bool bothSides);

private:
    AlbumMain &m_albumMain;
};

} // namespace orvella
